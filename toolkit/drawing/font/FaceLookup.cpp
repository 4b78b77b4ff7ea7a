// The faces found for the game's text: the font cache first, fontconfig when it is stale.
#include "toolkit/drawing/font/FaceLookup.h"

#include <algorithm>

#include "toolkit/drawing/font/Fontconfig.h"

namespace {

constexpr const char* kPatterns[kFaceCount] = {"sans-serif", "sans-serif:bold"};

// fontconfig's choice of the game's faces and of the fallbacks for the characters of
// `wanted` they lack; false, with a face's file left empty, if it picks no face for one.
bool LookUp(const std::vector<uint32>& wanted, std::vector<Face>* faces,
            std::vector<Face>* fallbacks) {
  faces->assign(kFaceCount, {});
  fallbacks->clear();
  bool all = true;
  Fontconfig fontconfig;
  std::vector<uint32> lacking;
  for (int i = 0; i < kFaceCount; i++) {
    if (!fontconfig.Match(kPatterns[i], wanted, &(*faces)[i], &lacking)) {
      (*faces)[i].file.clear();
      all = false;
    }
  }
  if (all && !lacking.empty()) fontconfig.Fallbacks(lacking, fallbacks);
  return all;
}

}  // namespace

std::unique_ptr<FaceSet> FindFaces(const std::vector<uint32>& wanted) {
  // fontconfig runs only when the files it chose last time have changed (or on the first
  // start); a choice with a face missing is not remembered, so that it is looked for again.
  const FontPathCache cache(FontPathCache::DefaultFile());
  std::vector<Face> faces, fallbacks;
  const bool remembered = cache.Load(kFaceCount, &faces, &fallbacks);
  // fontconfig is dropped before the faces are opened, so that FreeType's lasting tables do
  // not sit between its freed ones.
  if (!remembered && LookUp(wanted, &faces, &fallbacks)) cache.Save(faces, fallbacks);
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
                                   [&](uint32 code) { return set->Has(*slot, code); }),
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
  set->AddScriptFiles();
  return set;
}
