// Giving back the memory of Xlib's event queue after a burst from the X server.
#include "toolkit/display/xlib/XEventMemory.h"

#include <X11/Xlibint.h>
#include <dlfcn.h>
#include <malloc.h>

void GiveBackXEventMemory(void* display) {
  if (display == nullptr) return;
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (xlib == nullptr) return;
  using LockFunction = void (*)(Display*);
  auto lock = reinterpret_cast<LockFunction>(dlsym(xlib, "XLockDisplay"));
  auto unlock = reinterpret_cast<LockFunction>(dlsym(xlib, "XUnlockDisplay"));
  auto* connection = static_cast<Display*>(display);
  if (lock != nullptr && unlock != nullptr) {
    lock(connection);
    // Xlib makes each entry with malloc and takes a new one whenever this list is empty.
    for (_XQEvent* entry = connection->qfree; entry != nullptr;) {
      _XQEvent* next = entry->next;
      free(entry);
      entry = next;
    }
    connection->qfree = nullptr;
    unlock(connection);
  }
  dlclose(xlib);  // SDL holds the library
  malloc_trim(0);
}
