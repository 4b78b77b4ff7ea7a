// The font engine over FreeType and fontconfig: face lookup, UTF-8 decoding, a glyph cache.
#include "toolkit/drawing/FontEngine.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYSTEM_H

#include "toolkit/drawing/FontPathCache.h"
#include "toolkit/storage/PlainFile.h"
#include "toolkit/support/Utf8.h"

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

// The cores this thread may run on, less the one it runs on now; false if that leaves none.
bool OtherCores(cpu_set_t* set) {
  const int here = sched_getcpu();
  if (here < 0 || sched_getaffinity(0, sizeof *set, set) != 0) return false;
  CPU_CLR(here, set);
  return CPU_COUNT(set) > 0;
}

// Both libraries are opened with dlopen by whoever loads the faces (a helper thread, as a
// rule), so that the program's own start does not wait for them and their dependencies to be
// mapped and relocated.
template <typename Function>
bool Bind(void* library, Function& function, const char* name) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// How many times this process has loaded fontconfig's configuration; read by tests.
std::atomic<int> sFontconfigLoads{0};

// fontconfig is needed for one lookup at start-up, so it is unloaded after it: its code, its
// configuration and its caches do not stay in the process. Without the library the fallback
// files are used.
class Fontconfig {
public:
  Fontconfig() {
    // Someone else in the process uses it already: then it is theirs to finish.
    fHandle = dlopen(kLibrary, RTLD_LAZY | RTLD_NOLOAD);
    fShared = fHandle != nullptr;
    if (!fHandle) fHandle = dlopen(kLibrary, RTLD_LAZY | RTLD_LOCAL);
    if (!fHandle) return;
    bool all = Bind(fHandle, fInitLoadConfigAndFonts, "FcInitLoadConfigAndFonts") &&
               Bind(fHandle, fNameParse, "FcNameParse") &&
               Bind(fHandle, fConfigSubstitute, "FcConfigSubstitute") &&
               Bind(fHandle, fDefaultSubstitute, "FcDefaultSubstitute") &&
               Bind(fHandle, fFontMatch, "FcFontMatch") &&
               Bind(fHandle, fPatternGetString, "FcPatternGetString") &&
               Bind(fHandle, fPatternGetInteger, "FcPatternGetInteger") &&
               Bind(fHandle, fPatternDestroy, "FcPatternDestroy") &&
               Bind(fHandle, fConfigDestroy, "FcConfigDestroy") && Bind(fHandle, fFini, "FcFini");
    if (!all) return;
    sFontconfigLoads++;
    fConfig = fInitLoadConfigAndFonts();
  }

  ~Fontconfig() {
    if (fConfig) fConfigDestroy(fConfig);
    if (!fHandle) return;
    if (fConfig && !fShared) fFini();
    dlclose(fHandle);
  }

  Fontconfig(const Fontconfig&) = delete;
  Fontconfig& operator=(const Fontconfig&) = delete;

  // The file and face index that the configuration picks for `name`; false if none.
  bool Match(const char* name, std::string* file, int* index) {
    if (!fConfig) return false;
    FcPattern* pattern = fNameParse(reinterpret_cast<const FcChar8*>(name));
    if (!pattern) return false;
    fConfigSubstitute(fConfig, pattern, FcMatchPattern);
    fDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = fFontMatch(fConfig, pattern, &result);
    FcChar8* path = nullptr;
    bool found = false;
    if (match && fPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
      *index = 0;
      fPatternGetInteger(match, FC_INDEX, 0, index);
      file->assign(reinterpret_cast<const char*>(path));
      found = true;
    }
    if (match) fPatternDestroy(match);
    fPatternDestroy(pattern);
    return found;
  }

private:
  static constexpr const char* kLibrary = "libfontconfig.so.1";

  void* fHandle = nullptr;
  bool fShared = false;
  FcConfig* fConfig = nullptr;
  decltype(&FcInitLoadConfigAndFonts) fInitLoadConfigAndFonts = nullptr;
  decltype(&FcNameParse) fNameParse = nullptr;
  decltype(&FcConfigSubstitute) fConfigSubstitute = nullptr;
  decltype(&FcDefaultSubstitute) fDefaultSubstitute = nullptr;
  decltype(&FcFontMatch) fFontMatch = nullptr;
  decltype(&FcPatternGetString) fPatternGetString = nullptr;
  decltype(&FcPatternGetInteger) fPatternGetInteger = nullptr;
  decltype(&FcPatternDestroy) fPatternDestroy = nullptr;
  decltype(&FcConfigDestroy) fConfigDestroy = nullptr;
  decltype(&FcFini) fFini = nullptr;
};

// The FreeType calls the engine makes; it stays loaded for the life of the process.
struct FreeType {
  bool Load() {
    void* library = dlopen("libfreetype.so.6", RTLD_LAZY | RTLD_LOCAL);
    return library && Bind(library, Init, "FT_Init_FreeType") &&
           Bind(library, Done, "FT_Done_FreeType") && Bind(library, OpenFace, "FT_Open_Face") &&
           Bind(library, DoneFace, "FT_Done_Face") &&
           Bind(library, SetCharSize, "FT_Set_Char_Size") &&
           Bind(library, GetCharIndex, "FT_Get_Char_Index") &&
           Bind(library, LoadGlyph, "FT_Load_Glyph");
  }

  decltype(&FT_Init_FreeType) Init = nullptr;
  decltype(&FT_Done_FreeType) Done = nullptr;
  decltype(&FT_Open_Face) OpenFace = nullptr;
  decltype(&FT_Done_Face) DoneFace = nullptr;
  decltype(&FT_Set_Char_Size) SetCharSize = nullptr;
  decltype(&FT_Get_Char_Index) GetCharIndex = nullptr;
  decltype(&FT_Load_Glyph) LoadGlyph = nullptr;
};

// A font file read with pread rather than mapped: FreeType keeps the few tables it needs in
// memory and reads each glyph as it renders it, so the rest of the file (most of it, for
// faces with thousands of glyphs) never becomes part of the process.
class FontFile {
public:
  FontFile() = default;
  ~FontFile() { Close(&fStream); }
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;

  // Closes the file unless FreeType has already.
  void Reset() { Close(&fStream); }

  // The stream for FT_Open_Face, or null when the file cannot be read.
  FT_Stream Open(const char* path) {
    Close(&fStream);
    // A cache or a configuration may name anything: a FIFO there must not stop the start.
    int fd;
    struct stat info;
    if (OpenPlainFile(path, O_RDONLY, 0, &fd, &info) != B_OK) return nullptr;
    fStream = FT_StreamRec();
    fStream.size = static_cast<unsigned long>(info.st_size);
    fStream.descriptor.value = fd;
    fStream.read = Read;
    fStream.close = Close;
    return &fStream;
  }

private:
  static unsigned long Read(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                            unsigned long count) {
    const int fd = int(stream->descriptor.value);
    if (count == 0) return offset <= stream->size ? 0 : 1;  // a seek: non-zero is an error
    unsigned long done = 0;
    while (done < count) {
      const ssize_t got = pread(fd, buffer + done, count - done, off_t(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<unsigned long>(got);
    }
    return done;
  }

  // FreeType calls this when the face is done with; also called here for a stream it never took.
  static void Close(FT_Stream stream) {
    if (stream->read != nullptr && stream->descriptor.value >= 0)
      close(int(stream->descriptor.value));
    stream->descriptor.value = -1;
    stream->read = nullptr;
  }

  FT_StreamRec fStream = {};  // `read` is null while no file is open
};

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
    if (fLoader.joinable()) fLoader.join();
    if (!fLibrary) return;
    for (FT_Face face : fFaces) {
      if (face) fFt.DoneFace(face);
    }
    fFt.Done(fLibrary);
  }

  int64 Layout(int face, float size, const char* text, size_t length, FontEngine::GlyphSink* sink) {
    if (!text) return 0;
    std::unique_lock<std::mutex> lock(fLock);
    EnsureLoaded(lock);
    int index;
    long size26;
    if (!Find(face, size, &index, &size26)) return 0;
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
        if (!SetSize(index, size26)) break;
        found = fGlyphs.emplace(key, Render(fFaces[index], code)).first;
      }
      const CachedGlyph& cached = found->second;
      if (sink) {
        FontEngine::Glyph glyph = {cached.advance, cached.left,   cached.top,
                                   cached.width,   cached.height, cached.coverage.data()};
        sink->Place(glyph, pen);
      }
      pen += cached.advance;
    }
    return pen;
  }

  FontEngine::Metrics GetMetrics(int face, float size) {
    std::unique_lock<std::mutex> lock(fLock);
    EnsureLoaded(lock);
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

  void StartLoading() {
    std::lock_guard<std::mutex> lock(fLock);
    if (fLoadState != kNotLoaded) return;
    fLoadState = kLoading;
    // A new thread tends to start on its creator's core and stay there for a while, which
    // would make the two start-up jobs take turns instead of running side by side.
    cpu_set_t others;
    const bool moved = OtherCores(&others);
    fLoader = std::thread([this, moved, others] {
      if (moved) pthread_setaffinity_np(pthread_self(), sizeof others, &others);
      const double milliseconds = Load();
      {
        std::lock_guard<std::mutex> done(fLock);
        fLoadMilliseconds = milliseconds;
        fLoadState = kLoaded;
      }
      fLoadDone.notify_all();
    });
  }

private:
  enum LoadState { kNotLoaded, kLoading, kLoaded };

  Engine() = default;

  // With fLock held: the faces are open (or known to be missing) when this returns.
  void EnsureLoaded(std::unique_lock<std::mutex>& lock) {
    if (fLoadState == kNotLoaded) {
      fLoadState = kLoading;
      fLoadMilliseconds = Load();
      fLoadState = kLoaded;
    }
    fLoadDone.wait(lock, [this] { return fLoadState == kLoaded; });
  }

  // The slot of the face to use for `face` and the size in 1/64 pixel; false if nothing can
  // be drawn. A system without a bold face gets bold text in the plain face.
  bool Find(int face, float size, int* index, long* size26) {
    if (!(size > 0)) return false;
    *index = face == 1 && fFaces[1] ? 1 : 0;
    *size26 = std::lround(std::min(size, kMaxSize) * 64.0f);
    return fFaces[*index] && *size26 >= 1;
  }

  // Sizing a face runs its hinting program, so it happens only when a glyph must be rendered.
  bool SetSize(int index, long size26) {
    if (fSizes[index] == size26) return true;
    if (fFt.SetCharSize(fFaces[index], 0, size26, 72, 72) != 0) {
      fSizes[index] = 0;
      return false;
    }
    fSizes[index] = size26;
    return true;
  }

  // Runs on the loading thread, or on the first caller's with fLock held; either way nobody
  // else reads the faces until fLoadState says they are loaded. Returns how long it took.
  double Load() {
    auto start = std::chrono::steady_clock::now();
    // fontconfig runs only when the files it chose last time have changed (or on the first
    // start); a choice with a face missing is not remembered, so that it is looked for again.
    const FontPathCache cache(FontPathCache::DefaultFile());
    std::vector<FontPathCache::Face> faces;
    if (!cache.Load(kFaceCount, &faces)) {
      faces.assign(kFaceCount, {});
      bool all = true;
      {
        // Dropped before the faces are opened, so that FreeType's lasting tables do not sit
        // between fontconfig's freed ones.
        Fontconfig fontconfig;
        for (int i = 0; i < kFaceCount; i++) {
          if (!fontconfig.Match(kPatterns[i], &faces[i].file, &faces[i].index)) {
            faces[i].file.clear();
            all = false;
          }
        }
      }
      if (all) cache.Save(faces);
    }
    if (fFt.Load() && fFt.Init(&fLibrary) == 0) {
      for (int i = 0; i < kFaceCount; i++) {
        if (!faces[i].file.empty()) fFaces[i] = OpenFile(i, faces[i].file.c_str(), faces[i].index);
        if (!fFaces[i]) fFaces[i] = OpenFile(i, kFallbackFiles[i], 0);
      }
    } else {
      fLibrary = nullptr;
    }
    // The game runs on without text rather than not at all, but not in silence.
    if (!fFaces[0] && !fFaces[1])
      fprintf(stderr, "zorvane: no usable font was found; no text will be shown\n");
    // fontconfig's freed tables would otherwise stay resident in this thread's heap.
    malloc_trim(0);
    auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::milli>(elapsed).count();
  }

  FT_Face OpenFile(int slot, const char* path, int index) {
    FT_Open_Args args = {};
    args.flags = FT_OPEN_STREAM;
    args.stream = fFiles[slot].Open(path);
    FT_Face face = nullptr;
    if (!args.stream) return nullptr;
    if (fFt.OpenFace(fLibrary, &args, index, &face) != 0) {
      fFiles[slot].Reset();
      return nullptr;
    }
    if (!FT_IS_SCALABLE(face)) {
      fFt.DoneFace(face);
      return nullptr;
    }
    return face;
  }

  CachedGlyph Render(FT_Face face, uint32 code) {
    CachedGlyph glyph;
    FT_UInt index = fFt.GetCharIndex(face, code);
    if (fFt.LoadGlyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL | FT_LOAD_RENDER) != 0)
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
        else out[x] = uint8(levels == 255 ? row[x] : row[x] * 255 / levels);
      }
    }
    return glyph;
  }

  std::mutex fLock;
  std::condition_variable fLoadDone;
  LoadState fLoadState = kNotLoaded;
  std::thread fLoader;
  double fLoadMilliseconds = 0;
  FreeType fFt;
  FT_Library fLibrary = nullptr;
  FontFile fFiles[kFaceCount];
  FT_Face fFaces[kFaceCount] = {nullptr, nullptr};
  long fSizes[kFaceCount] = {0, 0};  // the size each face is set to, in 1/64 pixel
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

int FontEngine::FontconfigLoads() { return sFontconfigLoads.load(); }
