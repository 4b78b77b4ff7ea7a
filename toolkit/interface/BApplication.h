// The application object: its loop on the main thread routes display events to the windows.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "toolkit/app/AppInfo.h"
#include "toolkit/app/BLooper.h"

class BWindow;
class DisplayBackend;

// One per process, reachable as be_app. Run() loops on the calling thread (the main thread):
// it handles the application's messages and waits on the display backend for input, which it
// posts to the window concerned. A window that quits itself is deleted on this thread, so a
// pointer taken from WindowAt() here stays valid until the application handles its next
// message (unless another thread makes that window quit meanwhile: it deletes it itself).
class BApplication : public BLooper {
public:
  // Exits the process with status 1 (after one line on standard error) when no display can
  // be opened.
  explicit BApplication(const char* signature);
  ~BApplication() override;

  // Calls ReadyToRun() once the loop runs; returns once the application has quit, when every
  // window's thread has ended and every window has been deleted: the shown ones first, then
  // those never shown (which no window's thread can still be building by then; a thread of
  // the program's own must not be building one either).
  virtual thread_id Run();
  virtual void ReadyToRun();
  // From the main thread: the loop ends after the current message. From another thread: as
  // if the application handled a quit.
  void Quit() override;
  void DispatchMessage(BMessage* message, BHandler* handler) override;

  // Windows count from their first Show(): until then they may be under construction on
  // another thread. Windows that are quitting are neither counted nor returned.
  int32 CountWindows() const;
  BWindow* WindowAt(int32 index) const;

  // `ref` is the running executable; the signature is the one given to the constructor.
  status_t GetAppInfo(app_info* info) const;
  const char* Signature() const { return fSignature.c_str(); }

  DisplayBackend* Backend() const { return fBackend; }

protected:
  void WakeLoop() override;

private:
  friend class BWindow;
  // Posted by a window's thread when it has ended after a Quit from that thread.
  static constexpr uint32 kMsgReapWindows = ZvFourCC("_RWN");

  void AddWindow(BWindow* window);
  void RemoveWindow(BWindow* window);
  // Posts an input or close-box message to the window that owns this backend id, if any;
  // input for a window behind an open modal window is dropped.
  void RouteToWindow(int32 backendId, const BMessage& message);
  // Ends the windows whose threads left their loop after a Quit from that thread.
  void ReapWindows();
  // What QuitAllWindows does next: quit a window, end one that quit itself, wait for another
  // thread to finish with one, or nothing, as none is left.
  enum EndStep { kQuitIt, kEndIt, kWaitForIt, kDone };
  BWindow* NextToEnd(EndStep* step) const;
  void QuitAllWindows();
  static bool Counted(const BWindow* window);
  void DrainQueue();

  std::string fSignature;
  DisplayBackend* fBackend = nullptr;
  mutable std::mutex fWindowsMutex;
  std::vector<BWindow*> fWindows;  // in the order they were made
  bool fReadyToRunCalled = false;
};

extern BApplication* be_app;
