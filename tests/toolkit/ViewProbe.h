// Views and a window for the kit's tests: they log what the window asks of them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "toolkit/app/BMessage.h"
#include "toolkit/interface/BView.h"
#include "toolkit/interface/BWindow.h"

// A line per hook call, such as "draw A" or "down B 1,2"; written on the window's thread and
// read by tests once everything is idle.
using HookLog = std::vector<std::string>;

class ProbeView : public BView {
public:
  ProbeView(BRect frame, const char* name, rgb_color color, HookLog* log = nullptr)
      : BView(frame, name, B_FOLLOW_NONE, B_WILL_DRAW), fColor(color), fLog(log) {}

  void AttachedToWindow() override { SetViewColor(fColor); }
  void Draw(BRect) override {
    ++fDraws;
    Note("draw");
    if (fOnDraw) fOnDraw(this);
  }
  void DrawOverlay() override {
    if (fOnOverlay) fOnOverlay(this);
  }
  void MouseDown(BPoint where) override { Note("down", where); }
  void MouseUp(BPoint where) override { Note("up", where); }
  void MouseMoved(BPoint where, uint32 transit, const BMessage*) override {
    static const char* const kTransit[] = {"entered", "inside", "exited", "outside"};
    Note(kTransit[transit], where);
  }
  void KeyDown(const char* bytes, int32) override { Note(std::string("key ") + bytes); }

  int fDraws = 0;
  std::function<void(ProbeView*)> fOnDraw;
  std::function<void(ProbeView*)> fOnOverlay;

private:
  void Note(const std::string& what) {
    if (fLog) fLog->push_back(what + " " + Name());
  }
  void Note(const std::string& what, BPoint where) {
    Note(what);
    if (fLog)
      fLog->back() += " " + std::to_string(int(where.x)) + "," + std::to_string(int(where.y));
  }

  rgb_color fColor;
  HookLog* fLog;
};

// A window that logs the codes it receives.
class ProbeWindow : public BWindow {
public:
  ProbeWindow(BRect frame, const char* title, HookLog* log = nullptr)
      : BWindow(frame, title, B_TITLED_WINDOW, B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE), fLog(log) {}

  void MessageReceived(BMessage* message) override {
    if (fLog) {
      const uint32 w = message->what;
      fLog->push_back(std::string("message ") + char(w >> 24) + char(w >> 16) + char(w >> 8) +
                      char(w));
    }
    BWindow::MessageReceived(message);
  }

private:
  HookLog* fLog;
};
