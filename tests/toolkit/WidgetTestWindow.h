// A window laid out like the game's: a menu bar with File and Options, a content view, a
// button and a text control, recording every code and every event its content view sees.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "toolkit/interface/BButton.h"
#include "toolkit/interface/BMenu.h"
#include "toolkit/interface/BMenuBar.h"
#include "toolkit/interface/BMenuItem.h"
#include "toolkit/app/BMessage.h"
#include "toolkit/interface/BTextControl.h"
#include "toolkit/interface/BView.h"
#include "toolkit/interface/BWindow.h"
#include "toolkit/testing/HeadlessTesting.h"

namespace widgets_test {

// Builds one window whose menus, button and text control each hold a message with a code of its
// own, so a test can tell from the code alone which one fired. MessageReceived appends codes to
// fCodes under a mutex, and Codes hands the test a copy. The content view keeps its presses, keys
// and codes in plain vectors with no lock, so tests must read those while the window is locked or
// idle. TitleCentre and ItemCentre turn menu positions into points for simulated clicks.
constexpr uint32 kMsgNew = ZvFourCC("bxFN");
constexpr uint32 kMsgHighScores = ZvFourCC("bxHS");
constexpr uint32 kMsgAbout = ZvFourCC("bxFA");
constexpr uint32 kMsgExit = ZvFourCC("bx01");
constexpr uint32 kMsgUndo = ZvFourCC("bxOU");
constexpr uint32 kMsgLastGame = ZvFourCC("bxOL");
constexpr uint32 kMsgButton = ZvFourCC("hs(#");
constexpr uint32 kMsgNameControl = ZvFourCC("bx00");

// Both frames are in the content view's coordinates, which start 20 below the window's top: the
// button's centre (235, 275) is (235, 295) in the window.
constexpr BRect kButtonFrame(210, 265, 260, 285);
constexpr BRect kNameFrame(20, 230, 200, 255);

// The content view: records presses and keys, so tests see what reached a view.
class ContentView : public BView {
public:
  ContentView(BRect frame) : BView(frame, "content", B_FOLLOW_ALL, B_WILL_DRAW) {
    SetViewColor(make_color(70, 110, 160));
  }
  void MouseDown(BPoint where) override { fPresses.push_back(where); }
  void KeyDown(const char* bytes, int32) override { fKeys.push_back(bytes); }
  // Passes the message on after noting it, so the base class still does its usual handling.
  void MessageReceived(BMessage* message) override {
    fMessages.push_back(message->what);
    BView::MessageReceived(message);
  }

  std::vector<BPoint> fPresses;
  std::vector<std::string> fKeys;
  std::vector<uint32> fMessages;
};

class TestWindow : public BWindow {
public:
  explicit TestWindow(const char* title = "widgets")
      : BWindow(BRect(100, 100, 701, 426), title, B_TITLED_WINDOW,
                B_NOT_H_RESIZABLE | B_NOT_V_RESIZABLE) {
    fContent = new ContentView(BRect(0, 20, 610, 350));
    fButton = new BButton(kButtonFrame, "HSSave", "Save", new BMessage(kMsgButton), B_FOLLOW_LEFT,
                          B_WILL_DRAW);
    fName = new BTextControl(kNameFrame, "HSTxtControl", "Enter Your Name", "Anonymous",
                             new BMessage(kMsgNameControl), B_FOLLOW_LEFT, B_WILL_DRAW);
    // The label takes the left 80 of the control's 180, leaving the rest for the text.
    fName->SetDivider(80);
    fContent->AddChild(fButton);
    fContent->AddChild(fName);

    fBar = new BMenuBar(BRect(0, 0, 1695, 18), "MenuBar", B_FOLLOW_LEFT_RIGHT | B_FOLLOW_TOP,
                        B_ITEMS_IN_ROW, true);
    fFile = new BMenu("File", B_ITEMS_IN_COLUMN);
    fOptions = new BMenu("Options", B_ITEMS_IN_COLUMN);
    AddChild(fContent);
    AddChild(fBar);
    fBar->AddItem(fFile);
    fBar->AddItem(fOptions);
    // The order of the AddItem calls sets the index ItemCentre expects: New is 0 and Exit is 3 in
    // File.
    fFile->AddItem(new BMenuItem("New", new BMessage(kMsgNew), 'N', B_CONTROL_KEY));
    fFile->AddItem(new BMenuItem("High Scores", new BMessage(kMsgHighScores)));
    fFile->AddItem(new BMenuItem("About", new BMessage(kMsgAbout)));
    fFile->AddItem(new BMenuItem("Exit", new BMessage(kMsgExit)));
    fOptions->AddItem(new BMenuItem("Undo", new BMessage(kMsgUndo), 'U', B_CONTROL_KEY));
    fOptions->AddItem(new BMenuItem("Last Game", new BMessage(kMsgLastGame), 'L', B_CONTROL_KEY));
  }

  // Records the code and stops there: the base class is not called, so its default handling does
  // not run for these messages.
  void MessageReceived(BMessage* message) override {
    std::lock_guard<std::mutex> lock(fCodesMutex);
    fCodes.push_back(message->what);
  }

  // Returns a copy made under the lock, so the caller can walk it while the window goes on adding
  // codes.
  std::vector<uint32> Codes() {
    std::lock_guard<std::mutex> lock(fCodesMutex);
    return fCodes;
  }

  // The centre of a title in the bar, and of an item of the open menu, in window coordinates.
  BPoint TitleCentre(int32 index) const {
    const BRect frame = fBar->ItemAt(index)->Frame();
    return fBar->ConvertToWindow(
        BPoint((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2));
  }
  BPoint ItemCentre(int32 index) const {
    const BRect menu = fBar->OpenMenuFrame();
    // Valid only while a menu is open, because the bar's open index picks the submenu whose item
    // is measured.
    const BRect item = fBar->SubmenuAt(fBar->OpenIndex())->ItemAt(index)->Frame();
    // The item's frame is relative to its menu and the menu's to the bar, so the menu's corner is
    // added first: a menu at left 10 with an item from 0 to 100 gives x 60.
    return fBar->ConvertToWindow(
        BPoint(menu.left + (item.left + item.right) / 2, menu.top + (item.top + item.bottom) / 2));
  }

  ContentView* fContent;
  BButton* fButton;
  BTextControl* fName;
  BMenuBar* fBar;
  BMenu* fFile;
  BMenu* fOptions;

private:
  std::mutex fCodesMutex;
  std::vector<uint32> fCodes;
};

// A test on a TestWindow, shown and idle.
class WidgetTest : public ::testing::Test {
protected:
  void SetUp() override {
    fApp = std::make_unique<zv::testing::HeadlessApp>([this] {
      fWindow = new TestWindow();
      fWindow->Show();
    });
    fApp->WaitIdle();
  }

  std::unique_ptr<zv::testing::HeadlessApp> fApp;
  TestWindow* fWindow = nullptr;
};

}  // namespace widgets_test
