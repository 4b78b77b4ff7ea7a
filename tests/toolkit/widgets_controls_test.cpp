// Buttons and the text control: when a button sends, how it looks held, and the text editing.
#include <gtest/gtest.h>

#include <functional>

#include "tests/toolkit/WidgetTestWindow.h"
#include "toolkit/testing/HeadlessTesting.h"
#include "toolkit/interface/WidgetLook.h"

using namespace widgets_test;
using zv::testing::HeadlessApp;

namespace {

// The editing keys, as key messages carry them.
constexpr const char* kLeft = "\x1c";
constexpr const char* kRight = "\x1d";
constexpr const char* kHome = "\x01";
constexpr const char* kEnd = "\x04";
constexpr const char* kBackspace = "\x08";
constexpr const char* kDelete = "\x7f";

class ControlsTest : public WidgetTest {
protected:
  void WithLock(const std::function<void()>& task) {
    ASSERT_TRUE(fWindow->Lock());
    task();
    fWindow->Unlock();
  }
  // A point of the button in window coordinates: its centre, or offset from it.
  BPoint ButtonPoint(float dx = 0, float dy = 0) const {
    return BPoint((kButtonFrame.left + kButtonFrame.right) / 2 + dx,
                  20 + (kButtonFrame.top + kButtonFrame.bottom) / 2 + dy);
  }
  std::string Text() {
    std::string text;
    WithLock([&] { text = fWindow->fName->Text(); });
    return text;
  }
};

}  // namespace

TEST_F(ControlsTest, ButtonSendsOnAReleaseInsideOnly) {
  fApp->Click(fWindow, ButtonPoint());
  fApp->WaitIdle();
  EXPECT_EQ(fWindow->Codes(), std::vector<uint32>{kMsgButton});

  // Pressed, dragged off and released outside: nothing.
  fApp->MouseDown(fWindow, ButtonPoint());
  fApp->MouseMove(fWindow, ButtonPoint(60, 0), B_PRIMARY_MOUSE_BUTTON);
  fApp->MouseUp(fWindow, ButtonPoint(60, 0));
  fApp->WaitIdle();
  EXPECT_EQ(fWindow->Codes().size(), 1u);

  // Dragged off and back before the release: it sends.
  fApp->MouseDown(fWindow, ButtonPoint());
  fApp->MouseMove(fWindow, ButtonPoint(0, 40), B_PRIMARY_MOUSE_BUTTON);
  fApp->MouseMove(fWindow, ButtonPoint(), B_PRIMARY_MOUSE_BUTTON);
  fApp->MouseUp(fWindow, ButtonPoint());
  fApp->WaitIdle();
  EXPECT_EQ(fWindow->Codes(), (std::vector<uint32>{kMsgButton, kMsgButton}));
  // The content view behind the button never saw those presses.
  WithLock([&] { EXPECT_TRUE(fWindow->fContent->fPresses.empty()); });

  // Disabled, it ignores presses; hidden, the press goes to the view behind it.
  WithLock([&] { fWindow->fButton->SetEnabled(false); });
  fApp->Click(fWindow, ButtonPoint());
  fApp->WaitIdle();
  WithLock([&] { fWindow->fButton->Hide(); });
  fApp->Click(fWindow, ButtonPoint());
  fApp->WaitIdle();
  EXPECT_EQ(fWindow->Codes().size(), 2u);
  WithLock([&] { EXPECT_EQ(fWindow->fContent->fPresses.size(), 1u); });
}

TEST_F(ControlsTest, ButtonShowsPressedWhileHeldOverIt) {
  // Between the label and the border.
  const BPoint probe = ButtonPoint(-20, 6);
  const rgb_color up = fApp->Pixel(fWindow, int(probe.x), int(probe.y));
  fApp->MouseDown(fWindow, ButtonPoint());
  fApp->WaitIdle();
  const rgb_color held = fApp->Pixel(fWindow, int(probe.x), int(probe.y));
  EXPECT_LT(int(held.red) + held.green + held.blue, int(up.red) + up.green + up.blue - 30);
  WithLock([&] { EXPECT_EQ(fWindow->fButton->Value(), B_CONTROL_ON); });

  fApp->MouseMove(fWindow, ButtonPoint(80, 0), B_PRIMARY_MOUSE_BUTTON);
  fApp->WaitIdle();
  EXPECT_EQ(fApp->Pixel(fWindow, int(probe.x), int(probe.y)), up) << "off the button it shows up";
  fApp->MouseUp(fWindow, ButtonPoint(80, 0));
  fApp->WaitIdle();
  EXPECT_EQ(fApp->Pixel(fWindow, int(probe.x), int(probe.y)), up);
}

TEST_F(ControlsTest, TextControlEditsWholeCharacters) {
  struct Case {
    const char* start;
    std::vector<const char*> keys;  // typed one message each
    const char* text;
    int32 caret;
  };
  const Case cases[] = {
      {"Anonymous", {"X"}, "AnonymousX", 10},
      {"abc", {kHome, "X", "Y"}, "XYabc", 2},
      {"abc", {kHome, kBackspace}, "abc", 0},  // Backspace at the start
      {"abc", {kDelete}, "abc", 3},            // Delete at the end
      {"abc", {kHome, kDelete}, "bc", 0},
      {"abc", {kLeft, kBackspace}, "ac", 1},
      {"abc", {kHome, kRight, kEnd, "!"}, "abc!", 4},
      {"", {kBackspace, kDelete, kLeft, kRight}, "", 0},
      // Two-, three- and four-byte characters go as one.
      {"a\xC3\xB1"
       "b",
       {kLeft, kBackspace},
       "ab",
       1},
      {"x\xE2\x82\xAC\xF0\x9F\x98\x80", {kBackspace}, "x\xE2\x82\xAC", 4},
      {"x\xE2\x82\xAC\xF0\x9F\x98\x80", {kHome, kRight, kDelete}, "x\xF0\x9F\x98\x80", 1},
      {"\xC3\xB1\xC3\xA9", {kHome, kRight, "\xC3\xBC"}, "\xC3\xB1\xC3\xBC\xC3\xA9", 4},
      // Control codes and broken sequences are not text.
      {"ab", {"\t", "\x1b", "\xC3"}, "ab", 2},
  };
  WithLock([&] { fWindow->fName->MakeFocus(true); });
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start \"" << c.start << "\"");
    WithLock([&] { fWindow->fName->SetText(c.start); });
    for (const char* key : c.keys) fApp->KeyDown(fWindow, key);
    fApp->WaitIdle();
    WithLock([&] {
      EXPECT_EQ(std::string(fWindow->fName->Text()), c.text);
      EXPECT_EQ(fWindow->fName->CaretOffset(), c.caret);
    });
  }
  EXPECT_TRUE(fWindow->Codes().empty());
}

TEST_F(ControlsTest, TypingGoesToTheFocusAndEnterSendsOnce) {
  fApp->Type(fWindow, "zz");
  fApp->WaitIdle();
  EXPECT_EQ(Text(), "Anonymous") << "no focus yet";

  // A click in the field gives it the focus and puts the caret where it fell.
  const BPoint fieldStart(kNameFrame.left + 80 + 5, 20 + (kNameFrame.top + kNameFrame.bottom) / 2);
  fApp->Click(fWindow, fieldStart);
  fApp->Type(fWindow, "J\xC3\xA9");
  fApp->KeyDown(fWindow, "x", B_CONTROL_KEY);  // a command key, not text
  fApp->WaitIdle();
  EXPECT_EQ(Text(),
            "J\xC3\xA9"
            "Anonymous");

  fApp->KeyDown(fWindow, "\n");
  fApp->WaitIdle();
  EXPECT_EQ(fWindow->Codes(), std::vector<uint32>{kMsgNameControl});
  EXPECT_EQ(Text(),
            "J\xC3\xA9"
            "Anonymous");
  // The view holding the field hears only the command key, which the field does not use.
  WithLock([&] { EXPECT_EQ(fWindow->fContent->fKeys, std::vector<std::string>{"x"}); });

  // The window's shortcuts still win over the field.
  fApp->KeyDown(fWindow, "n", B_CONTROL_KEY);
  fApp->WaitIdle();
  EXPECT_EQ(fWindow->Codes(), (std::vector<uint32>{kMsgNameControl, kMsgNew}));
  EXPECT_EQ(Text(),
            "J\xC3\xA9"
            "Anonymous");
}

TEST_F(ControlsTest, TextCommittedWithAltHeldIsTextAndAltKeysAreNot) {
  WithLock([&] {
    fWindow->fName->MakeFocus(true);
    fWindow->fName->SetText("");
  });
  // AltGr comes as an Alt key: "@" on a German keyboard, "Å" on a Polish one.
  fApp->Type(fWindow, "@\xC5\x82", B_COMMAND_KEY);
  // Alt with a key that types nothing is a command; so is Ctrl, with text or without.
  fApp->KeyDown(fWindow, "q", B_COMMAND_KEY);
  fApp->Type(fWindow, "x", B_CONTROL_KEY);
  fApp->Type(fWindow, "!", B_SHIFT_KEY);
  fApp->WaitIdle();
  EXPECT_EQ(Text(), "@\xC5\x82!");
}

TEST_F(ControlsTest, LongTextScrollsToKeepTheCaretInsideTheField) {
  BRect field;
  WithLock([&] {
    field = fWindow->fName->ConvertToWindow(fWindow->fName->TextFrame());
    fWindow->fName->MakeFocus(true);
    fWindow->fName->SetText("");
  });
  fApp->WaitIdle();
  const zv::testing::Frame before = fApp->GetFrame(fWindow);
  fApp->Type(fWindow, "The quick brown fox jumps over the lazy dog");
  fApp->WaitIdle();

  // Finds the caret: a column of caret-coloured pixels down the field's middle.
  auto caretColumn = [&](const zv::testing::Frame& frame) {
    const int middle = int((field.top + field.bottom) / 2);
    for (int x = int(field.left); x <= int(field.right); x++) {
      bool column = true;
      for (int y = middle - 4; y <= middle + 4 && column; y++)
        column = frame.At(x, y) == WidgetLook::kCaret;
      if (column) return x;
    }
    return -1;
  };
  const zv::testing::Frame typed = fApp->GetFrame(fWindow);
  const int caret = caretColumn(typed);
  EXPECT_GT(caret, int(field.right) - 8) << "caret at the end, at the field's right edge";
  EXPECT_LE(caret, int(field.right) - 2);
  // The label's column is left exactly as it was: the scrolled text never spills into it.
  for (int y = int(field.top); y <= int(field.bottom); y++) {
    for (int x = int(kNameFrame.left); x < int(field.left); x++)
      ASSERT_EQ(typed.At(x, y), before.At(x, y)) << x << "," << y;
  }

  fApp->KeyDown(fWindow, "\x01");  // Home
  fApp->WaitIdle();
  const int home = caretColumn(fApp->GetFrame(fWindow));
  EXPECT_GE(home, int(field.left) + 2);
  EXPECT_LT(home, int(field.left) + 8);
}

TEST_F(ControlsTest, TakingTheFocusSelectsTheTextSoTypingReplacesIt) {
  struct Case {
    std::vector<const char*> keys;
    const char* text;
    int32 caret;
  };
  const Case cases[] = {
      {{"Z", "e", "d"}, "Zed", 3}, {{kBackspace}, "", 0},           {{kDelete, "x"}, "x", 1},
      {{kLeft}, "Anonymous", 0},  // Left and Right go to the selection's ends
      {{kRight}, "Anonymous", 9},  {{kEnd, "!"}, "Anonymous!", 10},
  };
  BRect field;
  WithLock([&] { field = fWindow->fName->ConvertToWindow(fWindow->fName->TextFrame()); });
  // Pixels of the highlight colour in the field's text row, left of its right padding.
  auto highlighted = [&] {
    const zv::testing::Frame frame = fApp->GetFrame(fWindow);
    int count = 0;
    const int middle = int((field.top + field.bottom) / 2);
    for (int x = int(field.left) + 4; x < int(field.right) - 4; x++)
      count += frame.At(x, middle) == WidgetLook::kHighlight;
    return count;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "keys from \"" << c.keys.front() << "\"");
    // Focus given again to a field that has it selects all again, as each name entry does.
    WithLock([&] {
      fWindow->fName->SetText("Anonymous");
      fWindow->fName->MakeFocus(true);
      int32 start = -1, end = -1;
      fWindow->fName->GetSelection(&start, &end);
      EXPECT_EQ(start, 0);
      EXPECT_EQ(end, 9);
    });
    fApp->WaitIdle();
    EXPECT_GT(highlighted(), 20) << "the selection is shown";
    for (const char* key : c.keys) fApp->KeyDown(fWindow, key);
    fApp->WaitIdle();
    WithLock([&] {
      EXPECT_EQ(std::string(fWindow->fName->Text()), c.text);
      EXPECT_EQ(fWindow->fName->CaretOffset(), c.caret);
      int32 start = -1, end = -1;
      fWindow->fName->GetSelection(&start, &end);
      EXPECT_EQ(start, end);
    });
    EXPECT_EQ(highlighted(), 0);
  }
}

TEST_F(ControlsTest, TextStopsAtMaxBytesOnAWholeCharacter) {
  struct Case {
    const char* start;  // set, then the whole text selected or not
    bool selectAll;
    const char* typed;  // one message per character
    const char* text;
  };
  const Case cases[] = {
      {"", false, "abcdefg", "abcde"},
      {"ab", false, "\xC3\xB1\xC3\xB1", "ab\xC3\xB1"},  // a second ñ would need a sixth byte
      {"abc", false,
       "\xE2\x82\xAC"
       "d",
       "abcd"},                                   // the euro does not fit, the d does
      {"abcde", true, "xy", "xy"},                // the selection makes room
      {"ab", false, "e\xCC\x81", "abe\xCC\x81"},  // a letter and its mark fit together
      {"abcd", false, "e\xCC\x81", "abcd"},       // or are refused together
      {"abcd\xC3\xB1", false, "", "abcd"},        // set longer: cut at a whole character
  };
  WithLock([&] {
    fWindow->fName->SetMaxBytes(5);
    fWindow->fName->MakeFocus(true);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start \"" << c.start << "\", typed \"" << c.typed << "\"");
    WithLock([&] {
      fWindow->fName->SetText(c.start);
      if (c.selectAll) fWindow->fName->MakeFocus(true);
    });
    fApp->Type(fWindow, c.typed);
    fApp->WaitIdle();
    EXPECT_EQ(Text(), c.text);
  }
}

TEST_F(ControlsTest, ALabelTooLongForTheDividerShowsWholeInASmallerSize) {
  // The window's "Enter Your Name" needs more than the 80 pixels its divider gives it at the
  // view's size. Drawn whole, its column matches that text drawn at some smaller size.
  BRect control;
  float own = 0;
  WithLock([&] {
    control = fWindow->fName->ConvertToWindow(fWindow->fName->Bounds());
    BFont font;
    fWindow->fName->GetFont(&font);
    own = font.Size();
    ASSERT_GT(fWindow->fName->StringWidth("Enter Your Name"), 80);
  });
  const zv::testing::Frame frame = fApp->GetFrame(fWindow);
  const int width = 80;
  const int height = int(control.Height()) + 1;
  const rgb_color background = frame.At(int(control.left), int(control.top));
  auto matches = [&](const Canvas& canvas) {
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++)
        if (canvas.PixelAt(x, y) != frame.At(int(control.left) + x, int(control.top) + y))
          return false;
    return true;
  };
  bool found = false;
  for (float size = own - 0.5f; size >= 6 && !found; size -= 0.5f) {
    for (int baseline = 1; baseline < height && !found; baseline++) {
      Canvas canvas(width, height);
      canvas.FillRect(BRect(0, 0, width - 1, height - 1), background);
      canvas.DrawString("Enter Your Name", strlen("Enter Your Name"), BPoint(0, baseline),
                        BFont(BFont::kPlain, size), WidgetLook::kText, background);
      found = matches(canvas);
    }
  }
  EXPECT_TRUE(found) << "the label is not \"Enter Your Name\" whole at any smaller size";
}
