// The kit's font engine: finds the system faces, lays out UTF-8 text and caches glyph bitmaps.
#pragma once

#include <cstddef>

#include "toolkit/support/SupportDefs.h"

// FreeType and fontconfig stay inside FontEngine.cpp; this header is all the rest of the kit
// sees. Faces are found on first use (or from StartLoading), and every call may come from
// any thread.
class FontEngine {
public:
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
  // work meanwhile; the first text waits for it to finish. Does nothing once begun.
  static void StartLoading();

  // How many times this process has had fontconfig load its configuration: once on a first
  // start or when the fonts it chose before have changed, never while they stand. For tests.
  static int FontconfigLoads();
};
