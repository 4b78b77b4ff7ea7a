// Test support: file modes that bind root too, for tests of files the game may not touch.
#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

// File modes bind root too while this lives: the calling thread gives up the capabilities
// that pass over them, and so does every thread it starts meanwhile (the application's).
class ModesBindRoot {
public:
  ModesBindRoot() {
    if (syscall(SYS_capget, &fHeader, fSaved) != 0) return;
    __user_cap_data_struct reduced[2] = {fSaved[0], fSaved[1]};
    reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH);
    fChanged = syscall(SYS_capset, &fHeader, reduced) == 0;
  }
  ~ModesBindRoot() {
    if (fChanged) syscall(SYS_capset, &fHeader, fSaved);
  }
  // True when `path` is out of reach for `flags` now.
  static bool Denied(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags | O_NONBLOCK);
    if (fd >= 0) close(fd);
    return fd < 0;
  }

private:
  __user_cap_header_struct fHeader{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct fSaved[2] = {};
  bool fChanged = false;
};
