// The game in each language it ships: every text found in the catalogs and fitting the place
// that the fixed layout gives it, measured with the kit's own font metrics.
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "app/MessageCodes.h"
#include "tests/app/GameSession.h"
#include "tests/app/Languages.h"
#include "toolkit/app/Catalog.h"
#include "toolkit/drawing/BFont.h"
#include "toolkit/drawing/FontEngine.h"
#include "toolkit/interface/AlertView.h"
#include "toolkit/interface/BButton.h"
#include "toolkit/interface/BTextControl.h"
#include "toolkit/support/Utf8.h"

namespace {

// The languages shipped, as po/LINGUAS names them, after "en", which has no catalog and must
// read as the design has it.
std::vector<std::string> Languages() {
  std::vector<std::string> languages = {"en"};
  for (const std::string& language : ShippedLanguages()) languages.push_back(language);
  return languages;
}

// The blank room a button keeps on each side of its label, inside its border and the ring
// that the focus draws.
constexpr float kButtonRoom = 3;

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

// A glyph as drawn: its advance, place and coverage.
struct Shape {
  int advance, left, top, width, height;
  std::vector<uint8> coverage;
  bool operator==(const Shape& other) const {
    return advance == other.advance && left == other.left && top == other.top &&
           width == other.width && height == other.height && coverage == other.coverage;
  }
};

class Shapes : public FontEngine::GlyphSink {
public:
  void Place(const FontEngine::Glyph& glyph, int64) override {
    fShapes.push_back(
        {glyph.advance, glyph.left, glyph.top, glyph.width, glyph.height,
         std::vector<uint8>(glyph.coverage, glyph.coverage + size_t(glyph.width) * glyph.height)});
  }
  std::vector<Shape> fShapes;
};

std::vector<Shape> ShapesOf(const std::string& text) {
  Shapes shapes;
  FontEngine::Layout(BFont::kPlain, BFont::kDefaultSize, text.c_str(), text.size(), &shapes);
  return shapes.fShapes;
}

// The first character of `text` that the game's faces have no glyph for, drawn as the same
// box as a character of the last private-use plane, which no face has; "" if there is none.
std::string Undrawable(const std::string& text) {
  const std::vector<Shape> missing = ShapesOf("\U0010FFFD");
  for (size_t at = 0, next; at < text.size(); at = next) {
    next = Utf8::NextBoundary(text.c_str(), text.size(), at);
    const std::string character = text.substr(at, next - at);
    if (ShapesOf(character) == missing) return character;
  }
  return "";
}

// Every text the window shows, in the places the tests below measure.
constexpr const char* kShownTexts[] = {"File",
                                       "New",
                                       "High Scores",
                                       "About",
                                       "Exit",
                                       "Options",
                                       "Undo",
                                       "Last Game",
                                       "Hint",
                                       "Ctrl+",
                                       "Current play: ",
                                       "  Points: ",
                                       "                       Total: ",
                                       "You Have A High Score !!           ",
                                       "Enter Your Name",
                                       "Anonymous",
                                       "Save",
                                       "Cancel",
                                       "Ok",
                                       "Zorvane Game About Box",
                                       "Made by the Zorvane Vovodid team",
                                       "Contact: team@zorvanevovodid.org · man zorvane",
                                       "See ReadMe for details!",
                                       "OK"};

class Translated : public GameSession, public ::testing::WithParamInterface<std::string> {
protected:
  void SetUp() override {
    UseLanguage(GetParam().c_str(), ZV_CATALOG_DIR);
    GameSession::SetUp();
  }
  void TearDown() override {
    fApp.reset();
    unsetenv("LANGUAGE");
    Catalog::Open("zorvane", ZV_CATALOG_DIR);
  }

  bool English() const { return GetParam() == "en"; }

  // Saves what the window shows when the test is asked to keep its pictures.
  void Snap(const char* title, const char* what) {
    const char* folder = std::getenv("ZV_SHOT_DIR");
    if (folder == nullptr) return;
    const std::string path = std::string(folder) + "/" + GetParam() + "-" + what + ".png";
    EXPECT_TRUE(fApp->SavePng(title, path.c_str())) << path;
  }
};

// The places that the fixed layout gives the texts, measured with the kit's own metrics: a
// text the faces cannot draw is measured as the missing glyph's boxes, which says nothing of
// its width, so a language with such a text is skipped until the faces have its script.
class Fitted : public Translated {
protected:
  void SetUp() override {
    Translated::SetUp();
    for (const char* text : kShownTexts) {
      const std::string missing = Undrawable(Catalog::Text(text));
      if (!missing.empty()) {
        GTEST_SKIP() << "the game's faces have no glyph for \"" << missing << "\" in \""
                     << Catalog::Text(text) << "\", so its width is not measured";
      }
    }
  }
};

TEST_P(Translated, EveryTextComesFromTheLanguagesCatalog) {
  // gettext gives back the very text it was asked for when its catalog lacks it, so a word
  // that a language spells as English does ("OK", the Italian "File") is still told apart.
  for (const char* text : kShownTexts) {
    if (English()) {
      EXPECT_EQ(Catalog::Text(text), text) << "\"" << text << "\" is translated";
    } else {
      EXPECT_NE(Catalog::Text(text), text) << "no " << GetParam() << " text for \"" << text << "\"";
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

TEST_P(Translated, NamesOfKeysAndFilesStayWhole) {
  // A modifier's name comes before its key ("Ctrl+N"); the About box keeps the address and the
  // manual page's name as they are.
  for (const char* modifier : {"Ctrl+", "Alt+", "Shift+", "Super+"}) {
    const std::string name = Catalog::Text(modifier);
    EXPECT_TRUE(name.size() > 1 && name.back() == '+' && name.find(' ') == std::string::npos)
        << "\"" << name << "\"";
  }
  const std::string contact = Catalog::Text("Contact: team@zorvanevovodid.org · man zorvane");
  EXPECT_NE(contact.find("team@zorvanevovodid.org · man zorvane"), std::string::npos) << contact;
}

TEST_P(Fitted, MenusFitTheWindow) {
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

TEST_P(Fitted, PointsLineFitsItsStrip) {
  const std::string line = std::string(Catalog::Text("Current play: ")) + kWidestCount +
                           Catalog::Text("  Points: ") + kWidestScore +
                           Catalog::Text("                       Total: ") + kWidestScore;
  // From the pen at x 15 to the strip's inside, which ends at x 599.
  EXPECT_LE(15 + Width(line), 599) << line;
  Snap(kTitle, "board");
}

TEST_P(Fitted, HighScoreViewFitsItsPlaces) {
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
    // Centred inside the border and the ring, with the room kept on both sides.
    const float inside = button->Bounds().Width() + 1 - 4;
    EXPECT_LE(Width(button->Label()) + 2 * kButtonRoom, inside)
        << "\"" << button->Label() << "\" is " << Width(button->Label()) << " px wide, in "
        << inside << " px";
  }
  auto* field = dynamic_cast<BTextControl*>(fWindow->FindView("HSTxtControl"));
  ASSERT_NE(field, nullptr);
  // The label shrinks to fit in front of the field, but never below the design's own.
  const float room = field->Divider() - 4;
  EXPECT_GE(FittedSize(field->Label(), room), FittedSize("Enter Your Name", room))
      << field->Label();
  // Whole: the field keeps no more than the table does, and would cut a longer name.
  EXPECT_STREQ(field->Text(), Catalog::Text("Anonymous")) << "the offered name";
  fWindow->Unlock();
}

TEST_P(Fitted, AboutBoxLinesNeedNoForcedBreak) {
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

// Named by the language, "sr@latin" as sr_latin.
std::string LanguageName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  std::replace(name.begin(), name.end(), '@', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(Languages, Translated, ::testing::ValuesIn(Languages()), LanguageName);
INSTANTIATE_TEST_SUITE_P(Languages, Fitted, ::testing::ValuesIn(Languages()), LanguageName);

}  // namespace
