// The game in each language it ships: every text found in the catalogs and fitting the place
// that the fixed layout gives it, measured with the kit's own font metrics.
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "app/MessageCodes.h"
#include "tests/app/GameSession.h"
#include "toolkit/app/Catalog.h"
#include "toolkit/drawing/BFont.h"
#include "toolkit/interface/AlertView.h"
#include "toolkit/interface/BButton.h"
#include "toolkit/interface/BTextControl.h"
#include "views/ScoreView.h"

namespace {

// The languages shipped; "en" has no catalog and must read as the design has it.
const char* const kLanguages[] = {"en", "de", "fr", "es", "it", "pt", "pl"};

// The widest numbers the points line and the banner can show: 300 pieces taken at once.
constexpr const char* kWidestCount = "300";
constexpr const char* kWidestScore = "89700";

// The window's visible width: the views reach past it, and what lies there is never seen.
constexpr float kWindowRight = 601;

float Width(const std::string& text, BFont font = BFont()) {
  return std::ceil(font.StringWidth(text.c_str()));
}

// The largest size, in the text control's steps, at which `label` fits in `room`.
float FittedSize(const char* label, float room) {
  BFont font;
  for (float size = BFont::kDefaultSize; size >= 8; size -= 0.5f) {
    font.SetSize(size);
    if (font.StringWidth(label) <= room) return size;
  }
  return 0;
}

void UseLanguage(const char* language) {
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", "C.UTF-8", 1);
  setenv("LANGUAGE", language, 1);
  Catalog::Open("zorvane", ZV_CATALOG_DIR);
}

class Translated : public GameSession, public ::testing::WithParamInterface<const char*> {
protected:
  void SetUp() override {
    UseLanguage(GetParam());
    GameSession::SetUp();
  }
  void TearDown() override {
    fApp.reset();
    unsetenv("LANGUAGE");
    Catalog::Open("zorvane", ZV_CATALOG_DIR);
  }

  bool English() const { return std::string(GetParam()) == "en"; }

  // Saves what the window shows when the test is asked to keep its pictures.
  void Snap(const char* title, const char* what) {
    const char* folder = std::getenv("ZV_SHOT_DIR");
    if (folder == nullptr) return;
    const std::string path = std::string(folder) + "/" + GetParam() + "-" + what + ".png";
    EXPECT_TRUE(fApp->SavePng(title, path.c_str())) << path;
  }
};

TEST_P(Translated, EveryTextComesFromTheLanguagesCatalog) {
  // A few texts of each place: the menus, the points line, the table, the kit's own keys.
  for (const char* text :
       {"File", "Last Game", "  Points: ", "High Scores", "Enter Your Name", "Cancel"}) {
    if (English()) {
      EXPECT_STREQ(Catalog::Text(text), text);
    } else {
      EXPECT_STRNE(Catalog::Text(text), text) << "no " << GetParam() << " text for " << text;
    }
  }
}

// The blanks before and after a text.
std::pair<size_t, size_t> Blanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {text.size(), text.size()};
  return {first, text.size() - 1 - text.find_last_not_of(' ')};
}

TEST_P(Translated, PiecesBesideNumbersKeepTheirBlanks) {
  // The points line and the banner are put together from these and numbers.
  for (const char* piece : {"Current play: ", "  Points: ", "                       Total: ",
                            "You Have A High Score !!           "}) {
    EXPECT_EQ(Blanks(Catalog::Text(piece)), Blanks(piece)) << "\"" << Catalog::Text(piece) << "\"";
  }
}

TEST_P(Translated, MenusFitTheWindow) {
  const char* const names[] = {"menu-file", "menu-options"};
  for (int32 m = 0; m < 2; m++) {
    ClickTitle(m);
    Snap(kTitle, names[m]);
    ASSERT_TRUE(fWindow->Lock());
    const BRect title = fBar->ItemAt(m)->Frame();
    const BRect open = fBar->OpenMenuFrame();
    fWindow->Unlock();
    EXPECT_LE(title.right, kWindowRight) << "the title " << m;
    // Unmoved: the drop-down hangs under its own title, as in English, and ends in the window.
    EXPECT_EQ(open.left, title.left) << "the menu " << m;
    EXPECT_LE(open.right, kWindowRight) << "the menu " << m;
  }
}

TEST_P(Translated, PointsLineFitsItsStrip) {
  const std::string line = std::string(Catalog::Text("Current play: ")) + kWidestCount +
                           Catalog::Text("  Points: ") + kWidestScore +
                           Catalog::Text("                       Total: ") + kWidestScore;
  // From the pen at x 15 to the strip's inside, which ends at x 599.
  EXPECT_LE(15 + Width(line), 599) << line;
  Snap(kTitle, "board");
}

TEST_P(Translated, HighScoreViewFitsItsPlaces) {
  // Any score beats the fresh table's, so the game's end offers the name entry.
  fWindow->PostTask([this] {
    fView->fTotalScore = 4321;
    fWindow->PostMessage(kMsgGameOver);
  });
  fApp->WaitIdle();
  Snap(kTitle, "scores");

  // The title from x 210 to the right edge of the table's frame under it (x 580); the banner
  // with the widest score from x 90 to the window's edge.
  EXPECT_LE(210 + Width(Catalog::Text("High Scores"), BFont(BFont::kBold, 30)), 580);
  const std::string banner = std::string(Catalog::Text("You Have A High Score !!           "));
  EXPECT_LE(90 + Width(banner + kWidestScore, BFont(BFont::kPlain, 16)), kWindowRight) << banner;

  ASSERT_TRUE(fWindow->Lock());
  for (const char* name : {"HSSave", "HSCancel", "HSOk"}) {
    auto* button = dynamic_cast<BButton*>(fWindow->FindView(name));
    ASSERT_NE(button, nullptr) << name;
    // Inside the border and the ring that the focus draws.
    EXPECT_LE(Width(button->Label()), button->Bounds().Width() + 1 - 4) << button->Label();
  }
  auto* field = dynamic_cast<BTextControl*>(fWindow->FindView("HSTxtControl"));
  ASSERT_NE(field, nullptr);
  // The label shrinks to fit in front of the field, but never below the design's own.
  const float room = field->Divider() - 4;
  EXPECT_GE(FittedSize(field->Label(), room), FittedSize("Enter Your Name", room))
      << field->Label();
  EXPECT_LE(std::strlen(field->Text()), size_t(kEnteredNameBytes)) << "the offered name";
  fWindow->Unlock();
}

TEST_P(Translated, AboutBoxLinesNeedNoForcedBreak) {
  fWindow->PostMessage(kMsgAbout);
  fApp->WaitIdle();
  const char* title = Catalog::Text("Zorvane Game About Box");
  ASSERT_TRUE(fApp->IsOpen(title));
  Snap(title, "about");
  fApp->KeyDown(title, "\x1b");
  fApp->WaitIdle();
  for (const char* line :
       {"Made by the Zorvane Vovodid team", "Contact: team@zorvanevovodid.org · man zorvane",
        "See ReadMe for details!"}) {
    // One line each, as in English: the box wraps only what is wider than its text column.
    EXPECT_EQ(AlertView::WrapLines(Catalog::Text(line)).size(), 1u) << Catalog::Text(line);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, Translated, ::testing::ValuesIn(kLanguages),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
