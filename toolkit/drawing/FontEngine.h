// The kit's font engine: finds the system faces, lays out UTF-8 text and caches glyph bitmaps.
#pragma once

#include <cstddef>
#include <vector>

#include "toolkit/support/SupportDefs.h"

// FreeType and fontconfig stay inside drawing/font/; this header is all the rest of the kit
// sees. Faces are found on a helper thread, from StartLoading or the first use, and every
// call may come from any thread. A character the system's face lacks is drawn from another
// face that has it, at the same size on the same baseline.
class FontEngine {
public:
  // How long text waits for the faces to be found, in milliseconds: past that it is drawn
  // with the faces the build knows, found without fontconfig, and one line on standard
  // error says so.
  static constexpr int kLoadLimitMs = 2000;

  // One rendered glyph. Its coverage rows start `top` rows above the baseline (row
  // baselineY - top) and its columns at `left` pixels right of the pen.
  struct Glyph {
    int advance;  // whole pixels the pen moves on
    int left;
    int top;
    int width;
    int height;
    const uint8* coverage;  // width * height bytes, row after row; 0 = none, 255 = full
  };

  // Receives each glyph of a string with the pen's offset from the string's start. The glyph
  // is only valid during the call.
  class GlyphSink {
  public:
    virtual void Place(const Glyph& glyph, int64 penOffset) = 0;

  protected:
    ~GlyphSink() = default;
  };

  struct Metrics {
    float ascent;
    float descent;
    float leading;
  };

  // Decodes `length` bytes of UTF-8 (stopping early at a NUL), hands each glyph to `sink` if
  // it is not null, and returns the total advance. Ill-formed sequences become U+FFFD. A size
  // that is not positive, or no loadable font at all, gives 0 and no glyphs.
  static int64 Layout(int face, float size, const char* text, size_t length, GlyphSink* sink);
  static Metrics GetMetrics(int face, float size);

  // How long finding and opening the faces took, in milliseconds; 0 before the first use.
  static double LoadMilliseconds();

  // Finds and opens the faces on a helper thread, so that a program can do other start-up
  // work meanwhile; the first text waits for it to finish, kLoadLimitMs at most. Does
  // nothing once begun.
  static void StartLoading();

  // Tells the engine that `length` bytes of UTF-8 text will be drawn (a program's texts in
  // the player's language): the faces found then include one for each of its characters
  // that the system's own faces lack, in the one lookup the start makes. Only what is told
  // before the faces are being found counts for that lookup.
  static void ExpectText(const char* text, size_t length);

  // The characters of `text` that no face used for `face` can draw, each of which would show
  // as an empty box: each once, in the order met. Control characters are never drawn and
  // never listed. Waits for the faces as Layout does.
  static std::vector<uint32> MissingCharacters(int face, const char* text, size_t length);

  // How many times this process has had fontconfig load its configuration: once on a first
  // start or when the fonts it chose before have changed, never while they stand. For tests.
  static int FontconfigLoads();
};
