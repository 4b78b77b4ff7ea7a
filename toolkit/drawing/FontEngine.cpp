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
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYSTEM_H
#include FT_SYNTHESIS_H

#include "toolkit/drawing/FontPathCache.h"
#include "toolkit/storage/PlainFile.h"
#include "toolkit/support/Utf8.h"

namespace {

using Face = FontPathCache::Face;

constexpr int kFaceCount = 2;
constexpr const char* kPatterns[kFaceCount] = {"sans-serif", "sans-serif:bold"};
// The faces the package depends on, opened directly when fontconfig names none or does not
// answer in time.
constexpr const char* kFallbackFiles[kFaceCount] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};
// Faces for the scripts DejaVu lacks (Chinese, Japanese, Korean) that the package names,
// tried in this order, last of all, for a character no other face has: opened only then.
constexpr const char* kScriptFiles[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
};
// Above this a single glyph bitmap would run to megabytes; nobody draws text that large.
constexpr float kMaxSize = 1024.0f;
// A soft bound on the cache so odd sizes cannot grow it without end.
constexpr size_t kMaxCachedGlyphs = 8192;
// More faces than any set of scripts a program shows needs.
constexpr size_t kMaxFallbacks = 8;

// Characters that are never drawn as glyphs, so no face need have them.
bool IsControl(uint32 code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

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
               Bind(fHandle, fFontMatch, "FcFontMatch") && Bind(fHandle, fFontSort, "FcFontSort") &&
               Bind(fHandle, fFontSetDestroy, "FcFontSetDestroy") &&
               Bind(fHandle, fPatternGetString, "FcPatternGetString") &&
               Bind(fHandle, fPatternGetInteger, "FcPatternGetInteger") &&
               Bind(fHandle, fPatternGetCharSet, "FcPatternGetCharSet") &&
               Bind(fHandle, fPatternAddCharSet, "FcPatternAddCharSet") &&
               Bind(fHandle, fCharSetCreate, "FcCharSetCreate") &&
               Bind(fHandle, fCharSetAddChar, "FcCharSetAddChar") &&
               Bind(fHandle, fCharSetHasChar, "FcCharSetHasChar") &&
               Bind(fHandle, fCharSetDestroy, "FcCharSetDestroy") &&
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

  // The file and face index that the configuration picks for `name`, and into `lacking`
  // those of `wanted` that it has no glyph for; false if it picks none.
  bool Match(const char* name, const std::vector<uint32>& wanted, Face* face,
             std::vector<uint32>* lacking) {
    FcPattern* pattern = Pattern(name);
    if (!pattern) return false;
    FcResult result;
    FcPattern* match = fFontMatch(fConfig, pattern, &result);
    const bool found = match && Read(match, face);
    if (found) {
      FcCharSet* has = nullptr;
      if (fPatternGetCharSet(match, FC_CHARSET, 0, &has) != FcResultMatch) has = nullptr;
      for (uint32 code : wanted) {
        if ((has == nullptr || !fCharSetHasChar(has, code)) &&
            std::find(lacking->begin(), lacking->end(), code) == lacking->end())
          lacking->push_back(code);
      }
    }
    if (match) fPatternDestroy(match);
    fPatternDestroy(pattern);
    return found;
  }

  // fontconfig's own fallback for `missing`: the faces of its sorted list for a sans-serif
  // face with those characters, best first, each of which has one that the faces before it
  // lack, until none is left.
  void Fallbacks(const std::vector<uint32>& missing, std::vector<Face>* faces) {
    FcPattern* pattern = nullptr;
    FcCharSet* wanted = fConfig ? fCharSetCreate() : nullptr;
    if (wanted) {
      for (uint32 code : missing) fCharSetAddChar(wanted, code);
      pattern = fNameParse(reinterpret_cast<const FcChar8*>("sans-serif:scalable=true"));
    }
    if (pattern && fPatternAddCharSet(pattern, FC_CHARSET, wanted)) {
      fConfigSubstitute(fConfig, pattern, FcMatchPattern);
      fDefaultSubstitute(pattern);
      FcResult result;
      FcFontSet* sorted = fFontSort(fConfig, pattern, FcTrue, nullptr, &result);
      std::vector<uint32> left = missing;
      for (int i = 0; sorted && i < sorted->nfont && !left.empty(); i++) {
        FcCharSet* has = nullptr;
        Face face;
        if (fPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch ||
            !Read(sorted->fonts[i], &face))
          continue;
        const size_t before = left.size();
        left.erase(std::remove_if(left.begin(), left.end(),
                                  [&](uint32 code) { return fCharSetHasChar(has, code); }),
                   left.end());
        if (left.size() < before) faces->push_back(face);
        if (faces->size() == kMaxFallbacks) break;
      }
      if (sorted) fFontSetDestroy(sorted);
    }
    if (pattern) fPatternDestroy(pattern);
    if (wanted) fCharSetDestroy(wanted);
  }

private:
  static constexpr const char* kLibrary = "libfontconfig.so.1";

  // `name` parsed and completed by the configuration, or null.
  FcPattern* Pattern(const char* name) {
    if (!fConfig) return nullptr;
    FcPattern* pattern = fNameParse(reinterpret_cast<const FcChar8*>(name));
    if (!pattern) return nullptr;
    fConfigSubstitute(fConfig, pattern, FcMatchPattern);
    fDefaultSubstitute(pattern);
    return pattern;
  }

  bool Read(FcPattern* font, Face* face) {
    FcChar8* path = nullptr;
    if (fPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch) return false;
    face->index = 0;
    fPatternGetInteger(font, FC_INDEX, 0, &face->index);
    face->file.assign(reinterpret_cast<const char*>(path));
    return true;
  }

  void* fHandle = nullptr;
  bool fShared = false;
  FcConfig* fConfig = nullptr;
  decltype(&FcInitLoadConfigAndFonts) fInitLoadConfigAndFonts = nullptr;
  decltype(&FcNameParse) fNameParse = nullptr;
  decltype(&FcConfigSubstitute) fConfigSubstitute = nullptr;
  decltype(&FcDefaultSubstitute) fDefaultSubstitute = nullptr;
  decltype(&FcFontMatch) fFontMatch = nullptr;
  decltype(&FcFontSort) fFontSort = nullptr;
  decltype(&FcFontSetDestroy) fFontSetDestroy = nullptr;
  decltype(&FcPatternGetString) fPatternGetString = nullptr;
  decltype(&FcPatternGetInteger) fPatternGetInteger = nullptr;
  decltype(&FcPatternGetCharSet) fPatternGetCharSet = nullptr;
  decltype(&FcPatternAddCharSet) fPatternAddCharSet = nullptr;
  decltype(&FcCharSetCreate) fCharSetCreate = nullptr;
  decltype(&FcCharSetAddChar) fCharSetAddChar = nullptr;
  decltype(&FcCharSetHasChar) fCharSetHasChar = nullptr;
  decltype(&FcCharSetDestroy) fCharSetDestroy = nullptr;
  decltype(&FcPatternDestroy) fPatternDestroy = nullptr;
  decltype(&FcConfigDestroy) fConfigDestroy = nullptr;
  decltype(&FcFini) fFini = nullptr;
};

// The FreeType calls the engine makes; it stays loaded for the life of the process. Null
// when the library cannot be had.
struct FreeType {
  static const FreeType* Get() {
    static const FreeType loaded = Load();
    return loaded.Init ? &loaded : nullptr;
  }

  decltype(&FT_Init_FreeType) Init = nullptr;
  decltype(&FT_Done_FreeType) Done = nullptr;
  decltype(&FT_Open_Face) OpenFace = nullptr;
  decltype(&FT_Done_Face) DoneFace = nullptr;
  decltype(&FT_Set_Char_Size) SetCharSize = nullptr;
  decltype(&FT_Get_Char_Index) GetCharIndex = nullptr;
  decltype(&FT_Load_Glyph) LoadGlyph = nullptr;
  decltype(&FT_Render_Glyph) RenderGlyph = nullptr;
  decltype(&FT_GlyphSlot_Embolden) Embolden = nullptr;

private:
  static FreeType Load() {
    FreeType ft;
    void* library = dlopen("libfreetype.so.6", RTLD_LAZY | RTLD_LOCAL);
    const bool all = library && Bind(library, ft.Init, "FT_Init_FreeType") &&
                     Bind(library, ft.Done, "FT_Done_FreeType") &&
                     Bind(library, ft.OpenFace, "FT_Open_Face") &&
                     Bind(library, ft.DoneFace, "FT_Done_Face") &&
                     Bind(library, ft.SetCharSize, "FT_Set_Char_Size") &&
                     Bind(library, ft.GetCharIndex, "FT_Get_Char_Index") &&
                     Bind(library, ft.LoadGlyph, "FT_Load_Glyph") &&
                     Bind(library, ft.RenderGlyph, "FT_Render_Glyph") &&
                     Bind(library, ft.Embolden, "FT_GlyphSlot_Embolden");
    if (!all) ft.Init = nullptr;
    return ft;
  }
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

// A face, open or still to be opened: the fallbacks are opened when a character needs them.
struct FaceSlot {
  Face where;
  bool tried = false;      // opened, or found unusable
  FT_Face face = nullptr;  // null until opened, and for good when it cannot be
  long size26 = 0;         // the size it is set to, in 1/64 pixel
  FontFile file;
};

// Everything one load opens: its own FreeType library and faces, so that a load given up on
// can finish, or never finish, beside the faces the engine draws with instead.
class FaceSet {
public:
  FaceSet() {
    fFt = FreeType::Get();
    if (fFt && fFt->Init(&fLibrary) != 0) fLibrary = nullptr;
  }

  ~FaceSet() {
    if (!fLibrary) return;
    for (FaceSlot& slot : fPrimary) Close(slot);
    for (auto& slot : fFallbacks) Close(*slot);
    fFt->Done(fLibrary);
  }

  FaceSet(const FaceSet&) = delete;
  FaceSet& operator=(const FaceSet&) = delete;

  bool Usable() const { return fLibrary != nullptr; }
  bool HasAnyFace() const { return fPrimary[0].face || fPrimary[1].face; }
  FT_Face Primary(int index) const { return fPrimary[index].face; }
  FaceSlot& Own(int index) { return fPrimary[index]; }

  // The game's own face at `index`: `face`'s file, or the fallback file when that will not do.
  void OpenPrimary(int index, const Face& face) {
    FaceSlot& slot = fPrimary[index];
    if (!face.file.empty()) Open(slot, face);
    if (!slot.face) Open(slot, {kFallbackFiles[index], 0});
  }

  // A face to draw what the primary faces lack from, after those already listed; opened at
  // once (its tables read) when `now`, else when a character first needs it.
  FaceSlot* AddFallback(const Face& face, bool now) {
    for (const FaceSlot& slot : fPrimary) {
      if (slot.where.file == face.file && slot.where.index == face.index) return nullptr;
    }
    for (const auto& slot : fFallbacks) {
      if (slot->where.file == face.file && slot->where.index == face.index) return nullptr;
    }
    if (fFallbacks.size() >= kMaxFallbacks + std::size(kScriptFiles)) return nullptr;
    fFallbacks.push_back(std::make_unique<FaceSlot>());
    fFallbacks.back()->where = face;
    if (now) Open(*fFallbacks.back(), face);
    return fFallbacks.back().get();
  }

  // Whether `code` has a glyph in both faces of the game's own (or the one there is).
  bool PrimaryHas(uint32 code) const {
    for (const FaceSlot& slot : fPrimary) {
      if (slot.face && fFt->GetCharIndex(slot.face, code) == 0) return false;
    }
    return HasAnyFace();
  }

  // The face to draw `code` from for the face at `index`, and its glyph: the face itself when
  // it has the character, else the first fallback that does, else the face's own "missing"
  // glyph (its index 0).
  FaceSlot* Choose(int index, uint32 code, FT_UInt* glyph) {
    FaceSlot& own = fPrimary[index];
    *glyph = fFt->GetCharIndex(own.face, code);
    if (*glyph != 0 || IsControl(code)) return &own;
    for (auto& slot : fFallbacks) {
      if (!slot->tried) Open(*slot, slot->where);
      if (!slot->face) continue;
      *glyph = fFt->GetCharIndex(slot->face, code);
      if (*glyph != 0) return slot.get();
    }
    return &own;
  }

  // Sizing a face runs its hinting program, so it happens only when a glyph must be rendered.
  bool SetSize(FaceSlot& slot, long size26) {
    if (slot.size26 == size26) return true;
    if (fFt->SetCharSize(slot.face, 0, size26, 72, 72) != 0) {
      slot.size26 = 0;
      return false;
    }
    slot.size26 = size26;
    return true;
  }

  // The glyph at `glyph` of `slot`'s face, made bold by FreeType when bold is asked for and
  // the face is a fallback with no bold of its own. Grey or mono bitmaps only.
  CachedGlyph Render(FaceSlot& slot, FT_UInt glyph, bool bold) {
    CachedGlyph out;
    FT_Face face = slot.face;
    const bool embolden = bold && !IsPrimary(slot) && !(face->style_flags & FT_STYLE_FLAG_BOLD);
    const FT_Int32 flags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;
    if (!embolden) {
      if (fFt->LoadGlyph(face, glyph, flags | FT_LOAD_RENDER) != 0) return out;
    } else {
      if (fFt->LoadGlyph(face, glyph, flags) != 0) return out;
      fFt->Embolden(face->glyph);
      if (fFt->RenderGlyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return out;
    }
    FT_GlyphSlot rendered = face->glyph;
    // Hinted advances are whole pixels already; rounding keeps them so on any hinter.
    out.advance = int((rendered->advance.x + 32) >> 6);
    const FT_Bitmap& bitmap = rendered->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO)
      return out;
    out.left = rendered->bitmap_left;
    out.top = rendered->bitmap_top;
    out.width = int(bitmap.width);
    out.height = int(bitmap.rows);
    out.coverage.resize(size_t(out.width) * size_t(out.height));
    const int pitch = std::abs(bitmap.pitch);
    const int levels = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
    for (int y = 0; y < out.height; y++) {
      const uint8* row = bitmap.buffer + size_t(y) * size_t(pitch);
      uint8* pixels = out.coverage.data() + size_t(y) * size_t(out.width);
      for (int x = 0; x < out.width; x++) {
        if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
          pixels[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
        else pixels[x] = uint8(levels == 255 ? row[x] : row[x] * 255 / levels);
      }
    }
    return out;
  }

private:
  bool IsPrimary(const FaceSlot& slot) const {
    return &slot == &fPrimary[0] || &slot == &fPrimary[1];
  }

  void Open(FaceSlot& slot, const Face& where) {
    slot.where = where;
    slot.tried = true;
    if (!fLibrary) return;
    FT_Open_Args args = {};
    args.flags = FT_OPEN_STREAM;
    args.stream = slot.file.Open(where.file.c_str());
    if (!args.stream) return;
    FT_Face face = nullptr;
    if (fFt->OpenFace(fLibrary, &args, where.index, &face) != 0) {
      slot.file.Reset();
      return;
    }
    if (!FT_IS_SCALABLE(face)) {
      fFt->DoneFace(face);
      return;
    }
    slot.face = face;
  }

  void Close(FaceSlot& slot) {
    if (slot.face) fFt->DoneFace(slot.face);
    slot.face = nullptr;
  }

  const FreeType* fFt = nullptr;
  FT_Library fLibrary = nullptr;
  FaceSlot fPrimary[kFaceCount];
  std::vector<std::unique_ptr<FaceSlot>> fFallbacks;  // in the order they are tried
};

// The faces the build knows for the scripts the game's own lack, after those found.
void AddScriptFiles(FaceSet* set) {
  for (const char* file : kScriptFiles) set->AddFallback({file, 0}, false);
}

// Finds and opens the faces for text with the characters `wanted`: the remembered ones while
// the cache stands, else those fontconfig picks, with one lookup for the characters they lack.
std::unique_ptr<FaceSet> FindFaces(const std::vector<uint32>& wanted) {
  // fontconfig runs only when the files it chose last time have changed (or on the first
  // start); a choice with a face missing is not remembered, so that it is looked for again.
  const FontPathCache cache(FontPathCache::DefaultFile());
  std::vector<Face> faces, fallbacks;
  const bool remembered = cache.Load(kFaceCount, &faces, &fallbacks);
  if (!remembered) {
    faces.assign(kFaceCount, {});
    fallbacks.clear();
    bool all = true;
    {
      // Dropped before the faces are opened, so that FreeType's lasting tables do not sit
      // between fontconfig's freed ones.
      Fontconfig fontconfig;
      std::vector<uint32> lacking;
      for (int i = 0; i < kFaceCount; i++) {
        if (!fontconfig.Match(kPatterns[i], wanted, &faces[i], &lacking)) {
          faces[i].file.clear();
          all = false;
        }
      }
      if (all && !lacking.empty()) fontconfig.Fallbacks(lacking, &fallbacks);
    }
    if (all) cache.Save(faces, fallbacks);
  }
  auto set = std::make_unique<FaceSet>();
  if (!set->Usable()) return set;
  for (int i = 0; i < kFaceCount; i++) set->OpenPrimary(i, faces[i]);
  // What the faces opened lack of the text, each fallback opened now to see what it has:
  // nothing at all while the game's own faces have every character.
  std::vector<uint32> missing;
  for (uint32 code : wanted) {
    if (!set->PrimaryHas(code)) missing.push_back(code);
  }
  auto cover = [&set, &missing](const std::vector<Face>& list) {
    for (const Face& face : list) {
      if (missing.empty()) return;
      FaceSlot* slot = set->AddFallback(face, true);
      if (!slot || !slot->face) continue;
      missing.erase(std::remove_if(missing.begin(), missing.end(),
                                   [&](uint32 code) {
                                     return FreeType::Get()->GetCharIndex(slot->face, code) != 0;
                                   }),
                    missing.end());
    }
  };
  cover(fallbacks);
  if (!missing.empty() && remembered && set->HasAnyFace()) {
    // The faces remembered were found for other characters (another language's): one
    // lookup for these, remembered in their place.
    std::vector<Face> found;
    {
      Fontconfig fontconfig;
      fontconfig.Fallbacks(missing, &found);
    }
    cover(found);
    if (!found.empty()) cache.Save(faces, found);
  }
  AddScriptFiles(set.get());
  return set;
}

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
        FT_UInt glyph;
        FaceSlot* slot = fFaces->Choose(index, code, &glyph);
        if (!fFaces->SetSize(*slot, size26)) break;
        found = fGlyphs.emplace(key, fFaces->Render(*slot, glyph, face == 1)).first;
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
    std::unique_lock<std::mutex> lock(fLock);
    EnsureLoaded(lock);
    int index;
    long size26;
    if (!Find(face, size, &index, &size26)) return {0, 0, 0};
    FaceSlot& own = fFaces->Own(index);
    if (!fFaces->SetSize(own, size26)) return {0, 0, 0};
    const FT_Size_Metrics& m = own.face->size->metrics;
    float ascent = m.ascender / 64.0f;
    float descent = -m.descender / 64.0f;
    float leading = m.height / 64.0f - ascent - descent;
    return {ascent, descent, leading > 0 ? leading : 0};
  }

  std::vector<uint32> MissingCharacters(int face, const char* text, size_t length) {
    std::vector<uint32> missing;
    if (!text) return missing;
    std::unique_lock<std::mutex> lock(fLock);
    EnsureLoaded(lock);
    const int index = face == 1 && fFaces->Primary(1) ? 1 : 0;
    for (size_t i = 0; i < length && text[i] != 0;) {
      size_t used;
      const uint32 code = Utf8::Decode(text + i, length - i, &used);
      i += used;
      FT_UInt glyph = 0;
      if (!IsControl(code) && fFaces->Primary(index)) fFaces->Choose(index, code, &glyph);
      if (!IsControl(code) && glyph == 0 &&
          std::find(missing.begin(), missing.end(), code) == missing.end())
        missing.push_back(code);
    }
    return missing;
  }

  void ExpectText(const char* text, size_t length) {
    if (!text) return;
    std::lock_guard<std::mutex> lock(fLock);
    for (size_t i = 0; i < length && text[i] != 0;) {
      size_t used;
      const uint32 code = Utf8::Decode(text + i, length - i, &used);
      i += used;
      if (IsControl(code)) continue;
      auto at = std::lower_bound(fWanted.begin(), fWanted.end(), code);
      if (at == fWanted.end() || *at != code) fWanted.insert(at, code);
    }
  }

  double LoadMilliseconds() {
    std::lock_guard<std::mutex> lock(fLock);
    return fLoadMilliseconds;
  }

  void StartLoading() {
    std::lock_guard<std::mutex> lock(fLock);
    BeginLoading();
  }

private:
  enum LoadState { kNotLoaded, kLoading, kLoaded };
  using Clock = std::chrono::steady_clock;

  Engine() = default;

  // With fLock held: the faces are found on a thread of their own, which is never joined.
  void BeginLoading() {
    if (fLoadState != kNotLoaded) return;
    fLoadState = kLoading;
    fLoadStart = Clock::now();
    // A new thread tends to start on its creator's core and stay there for a while, which
    // would make the two start-up jobs take turns instead of running side by side.
    cpu_set_t others;
    const bool moved = OtherCores(&others);
    std::thread([this, moved, others, wanted = fWanted] {
      if (moved) pthread_setaffinity_np(pthread_self(), sizeof others, &others);
      std::unique_ptr<FaceSet> found = FindFaces(wanted);
      // fontconfig's freed tables would otherwise stay resident in this thread's heap.
      malloc_trim(0);
      {
        std::lock_guard<std::mutex> done(fLock);
        if (fLoadState == kLoading) {
          fFaces = std::move(found);
          fLoadMilliseconds = Milliseconds(Clock::now() - fLoadStart);
          fLoadState = kLoaded;
          if (!fFaces->HasAnyFace()) SayNoFont();
        }
      }
      fLoadDone.notify_all();
      // A load given up on closes what it found here, outside the lock.
    }).detach();
  }

  // With fLock held: the faces are open (or known to be missing) when this returns, waited
  // for kLoadLimitMs from the load's start at most.
  void EnsureLoaded(std::unique_lock<std::mutex>& lock) {
    BeginLoading();
    const auto limit = fLoadStart + std::chrono::milliseconds(FontEngine::kLoadLimitMs);
    if (fLoadDone.wait_until(lock, limit, [this] { return fLoadState == kLoaded; })) return;
    // fontconfig has not answered (a FIFO among its files holds it for good, say): the faces
    // the build knows, without it. Its answer, should it come, is dropped.
    fFaces = std::make_unique<FaceSet>();
    if (fFaces->Usable()) {
      for (int i = 0; i < kFaceCount; i++) fFaces->OpenPrimary(i, {});
      AddScriptFiles(fFaces.get());
    }
    fLoadMilliseconds = Milliseconds(Clock::now() - fLoadStart);
    fLoadState = kLoaded;
    if (fFaces->HasAnyFace()) {
      fprintf(stderr,
              "zorvane: the system's fonts were not found within %d s; text is drawn with %s\n",
              FontEngine::kLoadLimitMs / 1000, kFallbackFiles[0]);
    } else {
      SayNoFont();
    }
  }

  // The game runs on without text rather than not at all, but not in silence.
  static void SayNoFont() {
    fprintf(stderr, "zorvane: no usable font was found; no text will be shown\n");
  }

  static double Milliseconds(Clock::duration elapsed) {
    return std::chrono::duration<double, std::milli>(elapsed).count();
  }

  // The slot of the face to use for `face` and the size in 1/64 pixel; false if nothing can
  // be drawn. A system without a bold face gets bold text in the plain face.
  bool Find(int face, float size, int* index, long* size26) {
    if (!(size > 0) || !fFaces) return false;
    *index = face == 1 && fFaces->Primary(1) ? 1 : 0;
    *size26 = std::lround(std::min(size, kMaxSize) * 64.0f);
    return fFaces->Primary(*index) && *size26 >= 1;
  }

  std::mutex fLock;
  std::condition_variable fLoadDone;
  LoadState fLoadState = kNotLoaded;
  Clock::time_point fLoadStart;
  double fLoadMilliseconds = 0;
  std::vector<uint32> fWanted;  // sorted: the characters the program said it will draw
  std::unique_ptr<FaceSet> fFaces;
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

int FontEngine::FontconfigLoads() { return sFontconfigLoads.load(); }
