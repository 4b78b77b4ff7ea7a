// Tests of text: where glyphs land, how they blend, advances and widths, UTF-8, threads.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/drawing/BFont.h"
#include "toolkit/drawing/Canvas.h"
#include "toolkit/drawing/FontEngine.h"

namespace {

constexpr rgb_color kBackground = {10, 20, 30, 255};
constexpr rgb_color kWhite = {255, 255, 255, 255};
constexpr rgb_color kPieceRed = {240, 0, 50, 255};

struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  int count = 0;
};

// The bounding box of every pixel that is no longer the background.
Ink FindInk(const Canvas& canvas) {
  Ink ink;
  for (int y = 0; y < canvas.Height(); y++) {
    for (int x = 0; x < canvas.Width(); x++) {
      if (canvas.PixelAt(x, y) == kBackground) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
      ink.count++;
    }
  }
  return ink;
}

Canvas Blank(int width = 40, int height = 30) {
  Canvas canvas(width, height);
  canvas.FillRect(BRect(0, 0, width - 1, height - 1), kBackground);
  return canvas;
}

float Draw(Canvas& canvas, const char* text, BPoint pen, const BFont& font = *be_plain_font,
           rgb_color high = kWhite, rgb_color low = kPieceRed) {
  return canvas.DrawString(text, strlen(text), pen, font, high, low);
}

TEST(Text, LetterStandsOnTheBaselineFromThePen) {
  Canvas canvas = Blank();
  float advance = Draw(canvas, "A", BPoint(5, 13));
  Ink ink = FindInk(canvas);
  ASSERT_GT(ink.count, 10);
  EXPECT_EQ(ink.bottom, 12);  // the row just above the baseline, nothing on or below it
  EXPECT_GE(ink.left, 5);
  EXPECT_LE(ink.left, 6);
  EXPECT_LT(ink.right, 5 + int(advance) + 1);
  EXPECT_GE(ink.top, 13 - 12);  // within the font size
  // The apex is centred, so the top-left corner of the letter's box keeps the background:
  // pixels the glyph does not cover are not painted with the low colour.
  EXPECT_EQ(canvas.PixelAt(ink.left, ink.top), kBackground);

  Canvas descender = Blank();
  Draw(descender, "g", BPoint(5, 13));
  EXPECT_GT(FindInk(descender).bottom, 13);
}

TEST(Text, EdgesBlendFromLowToHighAndFullCoverageIsExactlyHigh) {
  Canvas canvas = Blank();
  Draw(canvas, "AgW", BPoint(3, 15));
  int full = 0, partial = 0;
  for (int y = 0; y < canvas.Height(); y++) {
    for (int x = 0; x < canvas.Width(); x++) {
      rgb_color c = canvas.PixelAt(x, y);
      if (c == kBackground) continue;
      EXPECT_EQ(c.alpha, 255);
      if (c == kWhite) {
        full++;
        continue;
      }
      partial++;
      // Green runs 0..255 between the two colours; red and blue must follow the same blend.
      double t = c.green / 255.0;
      EXPECT_NEAR(c.red, 240 + 15 * t, 1.0) << x << "," << y;
      EXPECT_NEAR(c.blue, 50 + 205 * t, 1.0) << x << "," << y;
    }
  }
  EXPECT_GT(full, 5);
  EXPECT_GT(partial, 5);
}

TEST(Text, AdvanceEqualsStringWidthAndStringsConcatenate) {
  const BFont plain16(BFont::kPlain, 16), bold30(BFont::kBold, 30);
  struct Case {
    const char* text;
    const BFont* font;
  } cases[] = {
      {"A", be_plain_font},
      {"Current play: 3  Points: 6                       Total: 42", be_plain_font},
      {"You Have A High Score !!           ", &plain16},
      {"High Scores", &bold30},
      {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac", be_bold_font},  // été €
  };
  for (const Case& c : cases) {
    Canvas canvas = Blank(600, 40);
    float advance = Draw(canvas, c.text, BPoint(2, 30), *c.font);
    EXPECT_GT(advance, 0) << c.text;
    EXPECT_EQ(advance, std::floor(advance)) << c.text;
    EXPECT_EQ(advance, c.font->StringWidth(c.text)) << c.text;
    EXPECT_EQ(advance, c.font->StringWidth(c.text, int32(strlen(c.text)))) << c.text;

    // No kerning: drawing the halves one after the other gives the same pixels.
    size_t half = strlen(c.text) / 2;
    while (half > 0 && (uint8(c.text[half]) & 0xC0) == 0x80) half--;
    Canvas pieces = Blank(600, 40);
    float first = pieces.DrawString(c.text, half, BPoint(2, 30), *c.font, kWhite, kPieceRed);
    float second = Draw(pieces, c.text + half, BPoint(2 + first, 30), *c.font);
    EXPECT_EQ(first + second, advance) << c.text;
    EXPECT_TRUE(std::equal(canvas.Bits(), canvas.Bits() + 600 * 40, pieces.Bits())) << c.text;
  }
}

TEST(Text, LengthAndNulEndTheText) {
  EXPECT_EQ(be_plain_font->StringWidth("Total", 3), be_plain_font->StringWidth("Tot"));
  EXPECT_EQ(be_plain_font->StringWidth("ab\0cd", 5), be_plain_font->StringWidth("ab"));
  EXPECT_EQ(be_plain_font->StringWidth(""), 0);
  EXPECT_EQ(be_plain_font->StringWidth(nullptr), 0);
  EXPECT_EQ(be_plain_font->StringWidth("abc", -1), 0);
}

TEST(Text, IllFormedUtf8DrawsReplacementCharacters) {
  const float replacement = be_plain_font->StringWidth("\xef\xbf\xbd");
  ASSERT_GT(replacement, 0);
  struct Case {
    const char* text;
    int replacements;
  } cases[] = {
      {"\xff", 1},              // never a lead byte
      {"\x80", 1},              // a stray continuation
      {"\xe2\x82", 1},          // cut short at the end
      {"\xc0\xaf", 2},          // overlong form of '/'
      {"\xed\xa0\x80", 3},      // a surrogate
      {"\xf4\x90\x80\x80", 4},  // beyond U+10FFFF
      {"\xf0\x9f\x98", 1},      // a four-byte sequence cut short
  };
  for (const Case& c : cases) {
    EXPECT_EQ(be_plain_font->StringWidth(c.text), c.replacements * replacement) << c.replacements;
    std::string framed = std::string("A") + c.text + "B";
    EXPECT_EQ(be_plain_font->StringWidth(framed.c_str()),
              be_plain_font->StringWidth("AB") + c.replacements * replacement);
    Canvas canvas = Blank();
    Draw(canvas, framed.c_str(), BPoint(1, 12));
  }
}

TEST(Text, FacesAndSizesDiffer) {
  const BFont plain30(BFont::kPlain, 30), bold12(BFont::kBold, 12);
  EXPECT_GT(bold12.StringWidth("High Scores"), be_plain_font->StringWidth("High Scores"));
  EXPECT_TRUE(be_bold_font->IsBold());
  EXPECT_EQ(be_bold_font->Size(), BFont::kDefaultSize);

  font_height small, large;
  be_plain_font->GetHeight(&small);
  plain30.GetHeight(&large);
  EXPECT_GT(small.ascent, 6);
  EXPECT_GT(small.descent, 1);
  EXPECT_GT(large.ascent, 2 * small.ascent);

  Canvas canvas12 = Blank(200, 60), canvas30 = Blank(200, 60);
  Draw(canvas12, "H", BPoint(2, 40));
  Draw(canvas30, "H", BPoint(2, 40), plain30);
  Ink ink12 = FindInk(canvas12), ink30 = FindInk(canvas30);
  EXPECT_GT(ink30.bottom - ink30.top, 2 * (ink12.bottom - ink12.top));
  EXPECT_GT(ink12.bottom - ink12.top + 1, 6);
  EXPECT_LE(ink12.bottom - ink12.top + 1, int(std::ceil(small.ascent)));
}

TEST(Text, UnusableSizesDrawNothing) {
  for (float size : {0.0f, -12.0f, std::numeric_limits<float>::quiet_NaN()}) {
    BFont font(BFont::kPlain, size);
    Canvas canvas = Blank();
    EXPECT_EQ(Draw(canvas, "A", BPoint(5, 13), font), 0);
    EXPECT_EQ(font.StringWidth("A"), 0);
    EXPECT_EQ(FindInk(canvas).count, 0);
  }
  // An absurd size is capped, not a crash or an allocation of gigabytes.
  BFont huge(BFont::kBold, 1e9f);
  Canvas canvas = Blank();
  EXPECT_GT(Draw(canvas, "W", BPoint(-300, 500), huge), 0);
}

TEST(Text, ClipAndOriginApply) {
  Canvas canvas = Blank();
  canvas.Translate(10, 4);
  canvas.ClipTo(BRect(0, 0, 5, 30));
  Draw(canvas, "MMMM", BPoint(0, 12));
  Ink ink = FindInk(canvas);
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 15);
  EXPECT_EQ(ink.bottom, 15);
  // Text far off the canvas measures the same and draws nothing.
  Canvas far = Blank();
  EXPECT_EQ(Draw(far, "MMMM", BPoint(-1e9f, 1e9f)), be_plain_font->StringWidth("MMMM"));
  EXPECT_EQ(FindInk(far).count, 0);
}

TEST(Text, ThreadsDrawingAtOnceGetTheSameGlyphs) {
  const float sizes[] = {9, 13, 17, 21, 26, 31};
  auto paint = [&sizes](Canvas* canvas, int variant) {
    for (int round = 0; round < 3; round++) {
      for (size_t i = 0; i < 6; i++) {
        BFont font((i + variant) % 2 ? BFont::kBold : BFont::kPlain, sizes[(i + variant) % 6]);
        canvas->DrawString("Zorvane 0123", 12, BPoint(2, 30 + 35 * float(i)), font, kWhite,
                           kPieceRed);
      }
    }
  };
  Canvas reference[2] = {Blank(300, 240), Blank(300, 240)};
  Canvas threaded[2] = {Blank(300, 240), Blank(300, 240)};
  std::thread a(paint, &threaded[0], 0), b(paint, &threaded[1], 1);
  a.join();
  b.join();
  paint(&reference[0], 0);
  paint(&reference[1], 1);
  for (int i = 0; i < 2; i++) {
    EXPECT_GT(FindInk(threaded[i]).count, 100);
    EXPECT_TRUE(
        std::equal(reference[i].Bits(), reference[i].Bits() + 300 * 240, threaded[i].Bits()));
  }
}

TEST(Text, ACharacterTheFaceLacksIsDrawnFromAFaceThatHasItAtTheSameSizeOnTheBaseline) {
  // DejaVu Sans has Latin, Cyrillic and Greek, but no kana, ideographs or Hangul: those come
  // from another face. A character no face has (U+0378, unassigned) is the one box left.
  const std::string scripts = "A\xd0\x96\xce\xa9 \xe3\x81\x82\xe4\xb8\xad\xed\x95\x9c\n";  // AЖΩ あ中한
  const std::string unassigned = "\xcd\xb8";
  const std::string twice = scripts + unassigned + "A" + unassigned;
  for (int face : {0, 1}) {
    EXPECT_TRUE(FontEngine::MissingCharacters(face, scripts.data(), scripts.size()).empty());
    EXPECT_EQ(FontEngine::MissingCharacters(face, twice.data(), twice.size()),
              std::vector<uint32>{0x378});
  }

  const BFont plain20(BFont::kPlain, 20), bold20(BFont::kBold, 20);
  Canvas kana = Blank(60, 40), box = Blank(60, 40), bold = Blank(60, 40);
  const float advance = Draw(kana, "\xe3\x81\x82", BPoint(5, 28), plain20);
  Draw(box, unassigned.c_str(), BPoint(5, 28), plain20);
  Draw(bold, "\xe3\x81\x82", BPoint(5, 28), bold20);
  const Ink ink = FindInk(kana);
  EXPECT_GE(advance, 18);  // a full-width character at 20 pixels
  EXPECT_LE(advance, 22);
  EXPECT_GE(ink.bottom, 28 - 3);  // standing on the baseline, as "A" does
  EXPECT_LE(ink.bottom, 28 + 2);
  EXPECT_GE(ink.bottom - ink.top + 1, 14);
  EXPECT_LE(ink.bottom - ink.top + 1, 22);
  EXPECT_FALSE(std::equal(kana.Bits(), kana.Bits() + 60 * 40, box.Bits()));
  // No face has a bold kana here: the plain one is made bold.
  EXPECT_GT(FindInk(bold).count, ink.count);
  // The line's measures stay the game's own face's.
  font_height height;
  plain20.GetHeight(&height);
  EXPECT_LT(height.ascent, 20);
}

TEST(Text, FacesLoadedOnTheHelperThreadServeEveryThreadThatWaitsForThem) {
  // Each test runs in a process of its own, so the faces are not loaded yet: these threads
  // ask for text while the helper is still at it.
  FontEngine::StartLoading();
  float widths[4] = {};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; i++) {
    threads.emplace_back([&widths, i] {
      Canvas canvas = Blank(120, 30);
      widths[i] = Draw(canvas, "Zorvane", BPoint(2, 20), i % 2 ? *be_bold_font : *be_plain_font);
    });
  }
  FontEngine::StartLoading();  // once begun, nothing more
  for (std::thread& thread : threads) thread.join();
  EXPECT_GT(FontEngine::LoadMilliseconds(), 0);
  EXPECT_GT(widths[0], 20);
  EXPECT_EQ(widths[0], widths[2]);
  EXPECT_EQ(widths[1], widths[3]);
  EXPECT_EQ(widths[0], be_plain_font->StringWidth("Zorvane"));
  EXPECT_EQ(widths[1], be_bold_font->StringWidth("Zorvane"));
}

}  // namespace
