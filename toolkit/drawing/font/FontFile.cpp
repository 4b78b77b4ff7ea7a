// Font files opened so that they cannot block, and read a piece at a time for FreeType.
#include "toolkit/drawing/font/FontFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "toolkit/storage/PlainFile.h"

FT_Stream FontFile::Open(const char* path) {
  Close(&fStream);
  // A cache or a configuration may name anything: a FIFO there must not stop the start.
  int fd;
  struct stat info;
  if (OpenPlainFile(path, O_RDONLY, 0, &fd, &info) != B_OK) return nullptr;
  fStream = FT_StreamRec();
  fStream.size = static_cast<unsigned long>(info.st_size);
  fStream.descriptor.value = fd;
  fStream.read = Read;
  fStream.close = Close;
  return &fStream;
}

unsigned long FontFile::Read(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                             unsigned long count) {
  const int fd = int(stream->descriptor.value);
  if (count == 0) return offset <= stream->size ? 0 : 1;  // a seek: non-zero is an error
  unsigned long done = 0;
  while (done < count) {
    const ssize_t got = pread(fd, buffer + done, count - done, off_t(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<unsigned long>(got);
  }
  return done;
}

void FontFile::Close(FT_Stream stream) {
  if (stream->read != nullptr && stream->descriptor.value >= 0)
    close(int(stream->descriptor.value));
  stream->descriptor.value = -1;
  stream->read = nullptr;
}
