// The font engine over FreeType and fontconfig: face lookup, UTF-8 decoding, a glyph cache.
#include "toolkit/FontEngine.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

constexpr int kFaceCount = 2;
constexpr const char* kPatterns[kFaceCount] = {"sans-serif", "sans-serif:bold"};
constexpr const char* kFallbackFiles[kFaceCount] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};
// Above this a single glyph bitmap would run to megabytes; nobody draws text that large.
constexpr float kMaxSize = 1024.0f;
// A soft bound on the cache so odd sizes cannot grow it without end.
constexpr size_t kMaxCachedGlyphs = 8192;
constexpr uint32 kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at text[0..left). Ill-formed input gives U+FFFD and consumes the
// longest prefix that could have begun a valid sequence (at least one byte).
uint32 DecodeUtf8(const uint8* text, size_t left, size_t* used) {
  uint8 lead = text[0];
  *used = 1;
  if (lead < 0x80) return lead;
  int extra;
  uint32 code;
  uint8 low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;        // overlong
    else if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;        // overlong
    else if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    return kReplacement;
  }
  for (int i = 1; i <= extra; i++) {
    if (size_t(i) >= left) return kReplacement;
    uint8 byte = text[i];
    if (i == 1 ? (byte < low || byte > high) : (byte < 0x80 || byte > 0xBF)) return kReplacement;
    code = (code << 6) | (byte & 0x3F);
    *used = i + 1;
  }
  return code;
}

struct CachedGlyph {
  int advance = 0, left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8> coverage;
};

class Engine {
public:
  static Engine& Get() {
    static Engine engine;
    return engine;
  }

  ~Engine() {
    for (FT_Face face : fFaces) {
      if (face) FT_Done_Face(face);
    }
    if (fLibrary) FT_Done_FreeType(fLibrary);
  }

  int64 Layout(int face, float size, const char* text, size_t length,
               FontEngine::GlyphSink* sink) {
    if (!text) return 0;
    std::lock_guard<std::mutex> lock(fLock);
    int index;
    long size26;
    if (!Find(face, size, &index, &size26)) return 0;
    if (fGlyphs.size() > kMaxCachedGlyphs) fGlyphs.clear();
    const uint64 prefix = (uint64(index) << 56) | (uint64(size26) << 24);
    int64 pen = 0;
    const uint8* bytes = reinterpret_cast<const uint8*>(text);
    for (size_t i = 0; i < length && bytes[i] != 0;) {
      size_t used;
      uint32 code = DecodeUtf8(bytes + i, length - i, &used);
      i += used;
      uint64 key = prefix | code;
      auto found = fGlyphs.find(key);
      if (found == fGlyphs.end()) {
        if (!SetSize(index, size26)) break;
        found = fGlyphs.emplace(key, Render(fFaces[index], code)).first;
      }
      const CachedGlyph& cached = found->second;
      if (sink) {
        FontEngine::Glyph glyph = {cached.advance, cached.left, cached.top, cached.width,
                                   cached.height, cached.coverage.data()};
        sink->Place(glyph, pen);
      }
      pen += cached.advance;
    }
    return pen;
  }

  FontEngine::Metrics GetMetrics(int face, float size) {
    std::lock_guard<std::mutex> lock(fLock);
    int index;
    long size26;
    if (!Find(face, size, &index, &size26) || !SetSize(index, size26)) return {0, 0, 0};
    const FT_Size_Metrics& m = fFaces[index]->size->metrics;
    float ascent = m.ascender / 64.0f;
    float descent = -m.descender / 64.0f;
    float leading = m.height / 64.0f - ascent - descent;
    return {ascent, descent, leading > 0 ? leading : 0};
  }

  double LoadMilliseconds() {
    std::lock_guard<std::mutex> lock(fLock);
    return fLoadMilliseconds;
  }

private:
  Engine() = default;

  // The slot of the face to use for `face` and the size in 1/64 pixel; false if nothing can
  // be drawn. A system without a bold face gets bold text in the plain face.
  bool Find(int face, float size, int* index, long* size26) {
    if (!fLoaded) Load();
    if (!(size > 0)) return false;
    *index = face == 1 && fFaces[1] ? 1 : 0;
    *size26 = std::lround(std::min(size, kMaxSize) * 64.0f);
    return fFaces[*index] && *size26 >= 1;
  }

  // Sizing a face runs its hinting program, so it happens only when a glyph must be rendered.
  bool SetSize(int index, long size26) {
    if (fSizes[index] == size26) return true;
    if (FT_Set_Char_Size(fFaces[index], 0, size26, 72, 72) != 0) {
      fSizes[index] = 0;
      return false;
    }
    fSizes[index] = size26;
    return true;
  }

  void Load() {
    fLoaded = true;
    auto start = std::chrono::steady_clock::now();
    if (FT_Init_FreeType(&fLibrary) != 0) {
      fLibrary = nullptr;
      return;
    }
    // A private configuration, dropped as soon as the faces are open: fontconfig is needed
    // only for this lookup, and its tables are large.
    FcConfig* config = FcInitLoadConfigAndFonts();
    for (int i = 0; i < kFaceCount; i++) {
      if (config) fFaces[i] = OpenMatch(config, kPatterns[i]);
      if (!fFaces[i]) fFaces[i] = OpenFile(kFallbackFiles[i], 0);
    }
    if (config) FcConfigDestroy(config);
    auto elapsed = std::chrono::steady_clock::now() - start;
    fLoadMilliseconds = std::chrono::duration<double, std::milli>(elapsed).count();
  }

  FT_Face OpenMatch(FcConfig* config, const char* name) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    if (!pattern) return nullptr;
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FT_Face face = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      face = OpenFile(reinterpret_cast<const char*>(file), index);
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return face;
  }

  FT_Face OpenFile(const char* path, int index) {
    FT_Face face = nullptr;
    if (!path || FT_New_Face(fLibrary, path, index, &face) != 0) return nullptr;
    if (!FT_IS_SCALABLE(face)) {
      FT_Done_Face(face);
      return nullptr;
    }
    return face;
  }

  static CachedGlyph Render(FT_Face face, uint32 code) {
    CachedGlyph glyph;
    FT_UInt index = FT_Get_Char_Index(face, code);
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL | FT_LOAD_RENDER) != 0)
      return glyph;
    FT_GlyphSlot slot = face->glyph;
    // Hinted advances are whole pixels already; rounding keeps them so on any hinter.
    glyph.advance = int((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
      return glyph;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = int(bitmap.width);
    glyph.height = int(bitmap.rows);
    glyph.coverage.resize(size_t(glyph.width) * size_t(glyph.height));
    const int pitch = std::abs(bitmap.pitch);
    const int levels = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
    for (int y = 0; y < glyph.height; y++) {
      const uint8* row = bitmap.buffer + size_t(y) * size_t(pitch);
      uint8* out = glyph.coverage.data() + size_t(y) * size_t(glyph.width);
      for (int x = 0; x < glyph.width; x++) {
        if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
          out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        else
          out[x] = uint8(levels == 255 ? row[x] : row[x] * 255 / levels);
      }
    }
    return glyph;
  }

  std::mutex fLock;
  bool fLoaded = false;
  double fLoadMilliseconds = 0;
  FT_Library fLibrary = nullptr;
  FT_Face fFaces[kFaceCount] = {nullptr, nullptr};
  long fSizes[kFaceCount] = {0, 0};  // the size each face is set to, in 1/64 pixel
  std::unordered_map<uint64, CachedGlyph> fGlyphs;
};

}  // namespace

int64 FontEngine::Layout(int face, float size, const char* text, size_t length,
                         GlyphSink* sink) {
  return Engine::Get().Layout(face, size, text, length, sink);
}

FontEngine::Metrics FontEngine::GetMetrics(int face, float size) {
  return Engine::Get().GetMetrics(face, size);
}

double FontEngine::LoadMilliseconds() { return Engine::Get().LoadMilliseconds(); }
