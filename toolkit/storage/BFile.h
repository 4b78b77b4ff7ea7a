// A file opened by path with the kit's open modes; reads and writes at its position or anywhere.
#pragma once

#include "toolkit/support/BDataIO.h"
#include "toolkit/storage/StorageDefs.h"

struct entry_ref;

// Open modes (StorageDefs.h) over open(2):
//   B_CREATE_FILE     creates a missing file, empty; an existing one is opened as it is
//   B_FAIL_IF_EXISTS  creates the file and fails with B_FILE_EXISTS if it is there
//   B_ERASE_FILE      truncates to 0 bytes; needs write access (B_BAD_VALUE otherwise)
//   B_OPEN_AT_END     every write appends
// Without B_ERASE_FILE nothing is truncated: a write from the start replaces bytes and leaves
// the rest. Links are followed; a directory is never opened (B_IS_A_DIRECTORY), nor anything
// else that is not a plain file, such as a FIFO or a device (B_NOT_ALLOWED, at once: the open
// never waits for a FIFO's other end).
//   B_REFUSE_LINKS    the name must lead to this file alone: a symbolic link in its place, or
//                     a file that has other names too (hard links), is B_NOT_ALLOWED and is
//                     neither created, written nor truncated through
// Failures that have no status of their own keep their errno (StatusFromErrno.h).
class BFile : public BPositionIO {
public:
  BFile();
  BFile(const char* path, uint32 openMode);
  BFile(const entry_ref* ref, uint32 openMode);
  BFile(const BFile&) = delete;
  BFile& operator=(const BFile&) = delete;
  ~BFile() override;

  status_t SetTo(const char* path, uint32 openMode);
  status_t SetTo(const entry_ref* ref, uint32 openMode);
  void Unset();  // closes; InitCheck is B_NO_INIT afterwards
  status_t InitCheck() const { return fStatus; }

  bool IsReadable() const;
  bool IsWritable() const;

  // Read and Write use the file's own position. Writes loop until everything is written
  // and return the count, or a status if nothing could be written.
  ssize_t Read(void* buffer, size_t size) override;
  ssize_t Write(const void* buffer, size_t size) override;
  ssize_t ReadAt(off_t position, void* buffer, size_t size) override;
  ssize_t WriteAt(off_t position, const void* buffer, size_t size) override;
  off_t Seek(off_t position, uint32 seekMode) override;
  off_t Position() const override;
  status_t SetSize(off_t size) override;
  status_t GetSize(off_t* size) const override;

  // Waits until the written data is on the disk.
  status_t Sync();
  // An exclusive advisory lock (flock) on the open file, waited for `milliseconds` at most
  // (B_BUSY once they are over: someone else holds it); it goes with Unlock or when the file
  // is closed. Another program's lock is not seen unless it uses flock too.
  status_t Lock(int milliseconds);
  status_t Unlock();
  // True while `path` names this open file itself, not a link to it nor a file put there since.
  bool IsAt(const char* path) const;

  // Puts `size` bytes at `path`, whole or not at all: they go to a new file in the same
  // directory, with the old file's permissions, which is flushed to the disk and renamed over
  // `path`; then the directory is flushed. Whatever stood at `path` (a link too) is replaced
  // and never written through; on failure it stays as it was and the new file is removed. A
  // plain file at `path` that may not be written is left alone (B_PERMISSION_DENIED). New
  // files that a process now gone left there, dying between the write and the rename, are
  // removed first.
  static status_t Replace(const char* path, const void* data, size_t size);

private:
  int fFd = -1;
  uint32 fMode = 0;
  status_t fStatus = B_NO_INIT;
};
