// The fontconfig lookups: opened with dlopen, asked once, closed again.
#include "toolkit/drawing/font/Fontconfig.h"

#include <algorithm>

std::atomic<int> Fontconfig::sLoads{0};

Fontconfig::Fontconfig() {
  // Someone else in the process uses it already: then it is theirs to finish.
  fHandle = dlopen(kLibrary, RTLD_LAZY | RTLD_NOLOAD);
  fShared = fHandle != nullptr;
  if (!fHandle) fHandle = dlopen(kLibrary, RTLD_LAZY | RTLD_LOCAL);
  if (!fHandle || !BindAll()) return;
  sLoads++;
  fConfig = fInitLoadConfigAndFonts();
}

Fontconfig::~Fontconfig() {
  if (fConfig) fConfigDestroy(fConfig);
  if (!fHandle) return;
  if (fConfig && !fShared) fFini();
  dlclose(fHandle);
}

bool Fontconfig::BindAll() {
  return Bind(fHandle, fInitLoadConfigAndFonts, "FcInitLoadConfigAndFonts") &&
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
}

bool Fontconfig::Match(const char* name, const std::vector<uint32>& wanted, Face* face,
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

void Fontconfig::Fallbacks(const std::vector<uint32>& missing, std::vector<Face>* faces) {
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

// `name` parsed and completed by the configuration, or null.
FcPattern* Fontconfig::Pattern(const char* name) {
  if (!fConfig) return nullptr;
  FcPattern* pattern = fNameParse(reinterpret_cast<const FcChar8*>(name));
  if (!pattern) return nullptr;
  fConfigSubstitute(fConfig, pattern, FcMatchPattern);
  fDefaultSubstitute(pattern);
  return pattern;
}

bool Fontconfig::Read(FcPattern* font, Face* face) {
  FcChar8* path = nullptr;
  if (fPatternGetString(font, FC_FILE, 0, &path) != FcResultMatch) return false;
  face->index = 0;
  fPatternGetInteger(font, FC_INDEX, 0, &face->index);
  face->file.assign(reinterpret_cast<const char*>(path));
  return true;
}
