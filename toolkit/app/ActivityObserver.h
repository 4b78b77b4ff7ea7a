// The one hook through which the kit tells whoever watches when its loopers and display have work.
#pragma once

// A source of work (a looper, the headless display's queue of input) is busy while it has
// work queued or in hand that can go on: a looper that waits for another window, or has no
// thread yet, is not. Each source reports each change once, in order, from the thread that
// makes it and under the source's own lock; a source that goes away busy says so first.
// The program sets no observer; the test harness sets one before its application starts,
// and waits on it until nothing is busy.
class ActivityObserver {
public:
  virtual ~ActivityObserver() = default;
  // Called with the source's lock held: it must not call back into the kit.
  virtual void BusyChanged(const void* source, bool busy) = 0;

  // Set once, before the sources it should hear of start; it stays for the process.
  static void Set(ActivityObserver* observer);
  static ActivityObserver* Get();
};

// What a source keeps to report its changes: Update() with its state of now, under its lock.
class ActivityReport {
public:
  void Update(const void* source, bool busy);
  bool Busy() const { return fReported; }

private:
  bool fReported = false;
};
