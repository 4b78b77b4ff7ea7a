// The font engine: UTF-8 laid out in glyphs from the faces the loader found, and a glyph cache.
#include "toolkit/drawing/FontEngine.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "toolkit/drawing/font/FaceLoader.h"
#include "toolkit/drawing/font/Fontconfig.h"
#include "toolkit/support/Utf8.h"

namespace {

// Above this a single glyph bitmap would run to megabytes; nobody draws text that large.
constexpr float kMaxSize = 1024.0f;
// A soft bound on the cache so odd sizes cannot grow it without end.
constexpr size_t kMaxCachedGlyphs = 8192;

class Engine {
public:
  // Never destroyed: a load given up on may still be running in fontconfig at the end, and
  // must find the engine there, while the end must not wait for it.
  static Engine& Get() {
    static Engine* engine = new Engine;
    return *engine;
  }

  int64 Layout(int face, float size, const char* text, size_t length, FontEngine::GlyphSink* sink) {
    if (!text) return 0;
    std::unique_lock<std::mutex> lock(fLoader.Lock());
    FaceSet* faces = fLoader.Faces(lock);
    int index;
    long size26;
    if (!Find(faces, face, size, &index, &size26)) return 0;
    if (fGlyphs.size() > kMaxCachedGlyphs) fGlyphs.clear();
    const uint64 prefix = (uint64(index) << 56) | (uint64(size26) << 24);
    int64 pen = 0;
    for (size_t i = 0; i < length && text[i] != 0;) {
      size_t used;
      uint32 code = Utf8::Decode(text + i, length - i, &used);
      i += used;
      uint64 key = prefix | code;
      auto found = fGlyphs.find(key);
      if (found == fGlyphs.end()) {
        FT_UInt glyph;
        FaceSlot* slot = faces->Choose(index, code, &glyph);
        if (!faces->SetSize(*slot, size26)) break;
        found = fGlyphs.emplace(key, faces->Render(*slot, glyph, face == 1)).first;
      }
      const CachedGlyph& cached = found->second;
      if (sink) {
        FontEngine::Glyph out = {cached.advance, cached.left,   cached.top,
                                 cached.width,   cached.height, cached.coverage.data()};
        sink->Place(out, pen);
      }
      pen += cached.advance;
    }
    return pen;
  }

  // The line's measures are the game's own face's, whatever a fallback draws in it.
  FontEngine::Metrics GetMetrics(int face, float size) {
    std::unique_lock<std::mutex> lock(fLoader.Lock());
    FaceSet* faces = fLoader.Faces(lock);
    int index;
    long size26;
    if (!Find(faces, face, size, &index, &size26)) return {0, 0, 0};
    FaceSlot& own = faces->Own(index);
    if (!faces->SetSize(own, size26)) return {0, 0, 0};
    const FT_Size_Metrics& m = own.face->size->metrics;
    float ascent = m.ascender / 64.0f;
    float descent = -m.descender / 64.0f;
    float leading = m.height / 64.0f - ascent - descent;
    return {ascent, descent, leading > 0 ? leading : 0};
  }

  std::vector<uint32> MissingCharacters(int face, const char* text, size_t length) {
    std::vector<uint32> missing;
    if (!text) return missing;
    std::unique_lock<std::mutex> lock(fLoader.Lock());
    FaceSet* faces = fLoader.Faces(lock);
    const int index = face == 1 && faces->Primary(1) ? 1 : 0;
    for (size_t i = 0; i < length && text[i] != 0;) {
      size_t used;
      const uint32 code = Utf8::Decode(text + i, length - i, &used);
      i += used;
      FT_UInt glyph = 0;
      if (!IsControl(code) && faces->Primary(index)) faces->Choose(index, code, &glyph);
      if (!IsControl(code) && glyph == 0 &&
          std::find(missing.begin(), missing.end(), code) == missing.end())
        missing.push_back(code);
    }
    return missing;
  }

  void ExpectText(const char* text, size_t length) {
    if (!text) return;
    std::lock_guard<std::mutex> lock(fLoader.Lock());
    fLoader.Expect(text, length);
  }

  double LoadMilliseconds() {
    std::lock_guard<std::mutex> lock(fLoader.Lock());
    return fLoader.LoadMilliseconds();
  }

  void StartLoading() {
    std::lock_guard<std::mutex> lock(fLoader.Lock());
    fLoader.Begin();
  }

private:
  Engine() = default;

  // The slot of the face to use for `face` and the size in 1/64 pixel; false if nothing can
  // be drawn. A system without a bold face gets bold text in the plain face.
  static bool Find(FaceSet* faces, int face, float size, int* index, long* size26) {
    if (!(size > 0) || !faces) return false;
    *index = face == 1 && faces->Primary(1) ? 1 : 0;
    *size26 = std::lround(std::min(size, kMaxSize) * 64.0f);
    return faces->Primary(*index) && *size26 >= 1;
  }

  FaceLoader fLoader;  // with the lock that guards the glyph cache too
  std::unordered_map<uint64, CachedGlyph> fGlyphs;
};

}  // namespace

int64 FontEngine::Layout(int face, float size, const char* text, size_t length, GlyphSink* sink) {
  return Engine::Get().Layout(face, size, text, length, sink);
}

FontEngine::Metrics FontEngine::GetMetrics(int face, float size) {
  return Engine::Get().GetMetrics(face, size);
}

double FontEngine::LoadMilliseconds() { return Engine::Get().LoadMilliseconds(); }

void FontEngine::StartLoading() { Engine::Get().StartLoading(); }

void FontEngine::ExpectText(const char* text, size_t length) {
  Engine::Get().ExpectText(text, length);
}

std::vector<uint32> FontEngine::MissingCharacters(int face, const char* text, size_t length) {
  return Engine::Get().MissingCharacters(face, text, length);
}

int FontEngine::FontconfigLoads() { return Fontconfig::Loads(); }
