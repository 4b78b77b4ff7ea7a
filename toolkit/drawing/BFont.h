// A font: the plain or the bold system face at a size, with its metrics.
#pragma once

#include "toolkit/support/SupportDefs.h"

struct font_height {
  float ascent;
  float descent;
  float leading;
};

// The system faces are a sans-serif regular and bold found with fontconfig (DejaVu Sans on
// Debian). Sizes are in pixels. Fonts are found lazily, the first time a glyph is needed.
class BFont {
public:
  enum Face { kPlain = 0, kBold = 1 };
  static constexpr float kDefaultSize = 12.0f;

  // Inline and constexpr so that the system fonts are ready before any static constructor runs.
  constexpr BFont() = default;  // the plain face at the default size
  explicit constexpr BFont(const BFont* font)
      : fFace(font ? font->fFace : kPlain), fSize(font ? font->fSize : kDefaultSize) {}
  constexpr BFont(Face face, float size) : fFace(face), fSize(size) {}

  void SetSize(float size);
  float Size() const { return fSize; }
  Face GetFace() const { return fFace; }
  bool IsBold() const { return fFace == kBold; }

  // Whole pixels, the advance DrawString gives the same text. A null text or a negative
  // length is 0; the text ends at a NUL in any case.
  float StringWidth(const char* text) const;
  float StringWidth(const char* text, int32 length) const;
  // Ascent and descent from the baseline, and the gap between lines, in pixels.
  void GetHeight(font_height* height) const;

  bool operator==(const BFont& other) const { return fFace == other.fFace && fSize == other.fSize; }
  bool operator!=(const BFont& other) const { return !(*this == other); }

private:
  Face fFace = kPlain;
  float fSize = kDefaultSize;
};

extern const BFont* be_plain_font;
extern const BFont* be_bold_font;
