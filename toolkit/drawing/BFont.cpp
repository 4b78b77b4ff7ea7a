// The system fonts and the metrics of a face at a size, measured by the font engine.
#include "toolkit/drawing/BFont.h"

#include <cstring>

#include "toolkit/drawing/FontEngine.h"

namespace {
// Constant-initialized, so the pointers below are already valid when static constructors in other
// source files run.
constexpr BFont kPlainFont(BFont::kPlain, BFont::kDefaultSize);
constexpr BFont kBoldFont(BFont::kBold, BFont::kDefaultSize);
}  // namespace

const BFont* be_plain_font = &kPlainFont;
const BFont* be_bold_font = &kBoldFont;

void BFont::SetSize(float size) { fSize = size; }

float BFont::StringWidth(const char* text) const {
  // Null text measures as zero, the same as an empty length would not need to be assumed by
  // callers.
  if (!text) return 0;
  return float(FontEngine::Layout(fFace, fSize, text, strlen(text), nullptr));
}

float BFont::StringWidth(const char* text, int32 length) const {
  // The sign test must come before the cast to size_t below, which would turn -1 into the largest
  // possible length.
  if (!text || length < 0) return 0;
  return float(FontEngine::Layout(fFace, fSize, text, size_t(length), nullptr));
}

void BFont::GetHeight(font_height* height) const {
  if (!height) return;
  // Both calls key on the face and size held now, so heights fetched before a SetSize do not
  // follow it.
  FontEngine::Metrics metrics = FontEngine::GetMetrics(fFace, fSize);
  height->ascent = metrics.ascent;
  height->descent = metrics.descent;
  height->leading = metrics.leading;
}
