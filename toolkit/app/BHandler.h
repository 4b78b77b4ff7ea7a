// A named receiver of messages; loopers hand it the messages meant for it.
#pragma once

#include <string>

#include "toolkit/support/SupportDefs.h"

class BLooper;
class BMessage;

class BHandler {
public:
  explicit BHandler(const char* name = nullptr);
  virtual ~BHandler();

  BHandler(const BHandler&) = delete;
  BHandler& operator=(const BHandler&) = delete;

  // The default passes the message to the next handler (a view's parent, then its window),
  // or drops it when there is none.
  virtual void MessageReceived(BMessage* message);

  const char* Name() const { return fName.c_str(); }
  void SetName(const char* name);

  // The looper this handler belongs to: a window for its views, the looper for itself.
  BLooper* Looper() const { return fLooper; }

  BHandler* NextHandler() const { return fNextHandler; }
  void SetNextHandler(BHandler* handler) { fNextHandler = handler; }

protected:
  void SetLooper(BLooper* looper) { fLooper = looper; }

private:
  std::string fName;
  BLooper* fLooper = nullptr;
  BHandler* fNextHandler = nullptr;
};
