// Byte streams: BDataIO reads and writes in sequence, BPositionIO also at any offset.
#pragma once

#include <cstdio>  // SEEK_SET, SEEK_CUR, SEEK_END

#include "toolkit/support/SupportDefs.h"

// Returned by the *Exactly helpers when the stream ends before the whole buffer moved.
enum : status_t {
  B_PARTIAL_READ = B_GENERAL_ERROR_BASE + 0x7101,
  B_PARTIAL_WRITE = B_GENERAL_ERROR_BASE + 0x7102,
};

class BDataIO {
public:
  virtual ~BDataIO();

  // Both return the bytes moved (0 at the end of the data for Read) or a negative status.
  // Either may move fewer bytes than asked.
  virtual ssize_t Read(void* buffer, size_t size) = 0;
  virtual ssize_t Write(const void* buffer, size_t size) = 0;

  // Loop until the whole buffer has moved. The count argument, when given, receives the
  // bytes moved, on failure too.
  status_t ReadExactly(void* buffer, size_t size, size_t* bytesRead = nullptr);
  status_t WriteExactly(const void* buffer, size_t size, size_t* bytesWritten = nullptr);
};

class BPositionIO : public BDataIO {
public:
  // Read and Write go through ReadAt and WriteAt at Position() and advance it.
  ssize_t Read(void* buffer, size_t size) override;
  ssize_t Write(const void* buffer, size_t size) override;

  virtual ssize_t ReadAt(off_t position, void* buffer, size_t size) = 0;
  virtual ssize_t WriteAt(off_t position, const void* buffer, size_t size) = 0;
  // seekMode is SEEK_SET, SEEK_CUR or SEEK_END; returns the new position or a negative status.
  virtual off_t Seek(off_t position, uint32 seekMode) = 0;
  virtual off_t Position() const = 0;
  virtual status_t SetSize(off_t size);
  // The default measures by seeking to the end and back.
  virtual status_t GetSize(off_t* size) const;
};
