// fontconfig, opened for one lookup: the game's faces and the fallbacks for what they lack.
#pragma once

#include <atomic>
#include <vector>

#include <fontconfig/fontconfig.h>

#include "toolkit/drawing/font/FontDefs.h"

// fontconfig is needed for one lookup at start-up, so it is unloaded after it: its code, its
// configuration and its caches do not stay in the process. Without the library the fallback
// files are used.
class Fontconfig {
public:
  Fontconfig();
  ~Fontconfig();

  Fontconfig(const Fontconfig&) = delete;
  Fontconfig& operator=(const Fontconfig&) = delete;

  // The file and face index that the configuration picks for `name`, and into `lacking`
  // those of `wanted` that it has no glyph for; false if it picks none.
  bool Match(const char* name, const std::vector<uint32>& wanted, Face* face,
             std::vector<uint32>* lacking);

  // fontconfig's own fallback for `missing`: the faces of its sorted list for a sans-serif
  // face with those characters, best first, each of which has one that the faces before it
  // lack, until none is left.
  void Fallbacks(const std::vector<uint32>& missing, std::vector<Face>* faces);

  // How many times this process has loaded fontconfig's configuration; read by tests.
  static int Loads() { return sLoads.load(); }

private:
  static constexpr const char* kLibrary = "libfontconfig.so.1";

  bool BindAll();
  FcPattern* Pattern(const char* name);
  bool Read(FcPattern* font, Face* face);

  static std::atomic<int> sLoads;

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
