// Screenshots of the widgets, saved in the build tree (tests/TestPictures.h) for a person to look at, with the
// few pixel facts that make them right.
#include <gtest/gtest.h>

#include "tests/TestPictures.h"
#include "tests/toolkit/WidgetTestWindow.h"
#include "toolkit/testing/HeadlessTesting.h"
#include "toolkit/interface/WidgetLook.h"

using namespace widgets_test;
using zv::testing::HeadlessApp;

namespace {

int Brightness(rgb_color c) { return int(c.red) + c.green + c.blue; }

}  // namespace

TEST(WidgetsScreenshot, OpenMenuOverTheViewsWithAButtonAndAField) {
  TestWindow* window = nullptr;
  HeadlessApp app([&] {
    window = new TestWindow("screenshot");
    window->Show();
  });
  app.WaitIdle();
  ASSERT_TRUE(window->Lock());
  window->fName->MakeFocus(true);
  const BPoint file = window->TitleCentre(0);
  window->Unlock();
  app.Click(window, file);
  app.WaitIdle();
  ASSERT_TRUE(window->Lock());
  const BPoint highScores = window->ItemCentre(1);
  const BRect menu = window->fBar->ConvertToWindow(window->fBar->OpenMenuFrame());
  window->Unlock();
  app.MouseMove(window, highScores);
  app.WaitIdle();
  EXPECT_TRUE(app.SavePng(window, PicturePath("widgets_menu.png").c_str()));

  const zv::testing::Frame frame = app.GetFrame(window);
  // The drop-down covers the content view, framed, with its hovered item lit.
  EXPECT_EQ(frame.At(int(menu.left) + 6, int(highScores.y)), WidgetLook::kHighlight);
  EXPECT_EQ(frame.At(int(menu.left), int(menu.top) + 10), WidgetLook::kMenuBorder);
  EXPECT_EQ(frame.At(int(menu.left) + 6, int(menu.bottom) - 2), WidgetLook::kMenuBackground);
  // The open menu's title is lit in the bar.
  EXPECT_EQ(frame.At(int(file.x) - 12, 3), WidgetLook::kHighlight);
  // Its shadow darkens the view below and to the right, and fades out.
  const rgb_color content = frame.At(int(menu.right) + 30, int(menu.bottom) + 30);
  const rgb_color nearShadow = frame.At(int(menu.right) + 1, int(menu.top) + 40);
  const rgb_color farShadow = frame.At(int(menu.right) + 3, int(menu.top) + 40);
  EXPECT_LT(Brightness(nearShadow), Brightness(farShadow));
  EXPECT_LT(Brightness(farShadow), Brightness(content));
  EXPECT_EQ(frame.At(int(menu.right) + 6, int(menu.top) + 40), content);

  // The other menu, reached with the arrow key, for the shortcut column.
  app.KeyDown(window, "\x1d");
  app.WaitIdle();
  EXPECT_TRUE(app.SavePng(window, PicturePath("widgets_menu_options.png").c_str()));
}
