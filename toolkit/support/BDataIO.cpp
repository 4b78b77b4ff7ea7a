// Sequential and positioned stream defaults, and the loops over short transfers.
#include "toolkit/support/BDataIO.h"

// Completes short transfers and gives positioned streams their sequential calls. The Exactly loops
// repeat the virtual Read or Write until the size is reached, a negative status comes back, or a
// call moves 0 bytes, which ends the loop as a partial transfer. BPositionIO builds Read and Write
// from Position, ReadAt or WriteAt, and Seek.
BDataIO::~BDataIO() = default;

status_t BDataIO::ReadExactly(void* buffer, size_t size, size_t* bytesRead) {
  size_t done = 0;
  status_t status = B_OK;
  while (done < size) {
    ssize_t n = Read(static_cast<char*>(buffer) + done, size - done);
    if (n < 0) {
      status = status_t(n);
      break;
    }
    if (n == 0) {
      status = B_PARTIAL_READ;
      break;
    }
    done += size_t(n);
  }
  if (bytesRead != nullptr) *bytesRead = done;
  return status;
}

status_t BDataIO::WriteExactly(const void* buffer, size_t size, size_t* bytesWritten) {
  size_t done = 0;
  status_t status = B_OK;
  while (done < size) {
    ssize_t n = Write(static_cast<const char*>(buffer) + done, size - done);
    if (n < 0) {
      status = status_t(n);
      break;
    }
    if (n == 0) {
      status = B_PARTIAL_WRITE;
      break;
    }
    done += size_t(n);
  }
  if (bytesWritten != nullptr) *bytesWritten = done;
  return status;
}

ssize_t BPositionIO::Read(void* buffer, size_t size) {
  off_t position = Position();
  if (position < 0) return ssize_t(position);
  ssize_t n = ReadAt(position, buffer, size);
  // Moves on by the bytes really transferred, not by those asked for; after an error or at the end
  // the position stays.
  if (n > 0) Seek(position + n, SEEK_SET);
  return n;
}

ssize_t BPositionIO::Write(const void* buffer, size_t size) {
  off_t position = Position();
  if (position < 0) return ssize_t(position);
  ssize_t n = WriteAt(position, buffer, size);
  if (n > 0) Seek(position + n, SEEK_SET);
  return n;
}

status_t BPositionIO::SetSize(off_t) { return B_ERROR; }

status_t BPositionIO::GetSize(off_t* size) const {
  if (size == nullptr) return B_BAD_VALUE;
  // Seek is not const, yet the position is put back below, even when seeking to the end fails.
  auto* self = const_cast<BPositionIO*>(this);
  off_t here = Position();
  if (here < 0) return status_t(here);
  off_t end = self->Seek(0, SEEK_END);
  self->Seek(here, SEEK_SET);
  if (end < 0) return status_t(end);
  *size = end;
  return B_OK;
}
