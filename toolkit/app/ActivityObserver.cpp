// The one hook through which the kit tells whoever watches when its loopers and display have work.
#include "toolkit/app/ActivityObserver.h"

#include <atomic>

namespace {

std::atomic<ActivityObserver*> sObserver{nullptr};

}  // namespace

void ActivityObserver::Set(ActivityObserver* observer) { sObserver.store(observer); }

ActivityObserver* ActivityObserver::Get() { return sObserver.load(); }

void ActivityReport::Update(const void* source, bool busy) {
  if (busy == fReported) return;
  // A source heard of as busy is heard of when it is done; one nobody heard of stays unheard.
  ActivityObserver* observer = ActivityObserver::Get();
  if (observer == nullptr) return;
  fReported = busy;
  observer->BusyChanged(source, busy);
}
