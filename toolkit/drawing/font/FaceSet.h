// The faces one load opens with FreeType, and the glyphs drawn from them.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/drawing/font/FontDefs.h"
#include "toolkit/drawing/font/FontFile.h"
#include "toolkit/drawing/font/FreeType.h"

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
  FaceSet();
  ~FaceSet();

  FaceSet(const FaceSet&) = delete;
  FaceSet& operator=(const FaceSet&) = delete;

  bool Usable() const { return fLibrary != nullptr; }
  bool HasAnyFace() const { return fPrimary[0].face || fPrimary[1].face; }
  FT_Face Primary(int index) const { return fPrimary[index].face; }
  FaceSlot& Own(int index) { return fPrimary[index]; }

  // The game's own face at `index`: `face`'s file, or the fallback file when that will not do.
  void OpenPrimary(int index, const Face& face);

  // A face to draw what the primary faces lack from, after those already listed; opened at
  // once (its tables read) when `now`, else when a character first needs it.
  FaceSlot* AddFallback(const Face& face, bool now);

  // The faces the build knows for the scripts the game's own lack, after those found.
  void AddScriptFiles();

  // Whether `code` has a glyph in both faces of the game's own (or the one there is).
  bool PrimaryHas(uint32 code) const;

  // Whether the face of `slot` has a glyph for `code`.
  bool Has(const FaceSlot& slot, uint32 code) const;

  // The face to draw `code` from for the face at `index`, and its glyph: the face itself when
  // it has the character, else the first fallback that does, else the face's own "missing"
  // glyph (its index 0).
  FaceSlot* Choose(int index, uint32 code, FT_UInt* glyph);

  // Sizing a face runs its hinting program, so it happens only when a glyph must be rendered.
  bool SetSize(FaceSlot& slot, long size26);

  // The glyph at `glyph` of `slot`'s face, made bold by FreeType when bold is asked for and
  // the face is a fallback with no bold of its own. Grey or mono bitmaps only.
  CachedGlyph Render(FaceSlot& slot, FT_UInt glyph, bool bold);

private:
  bool IsPrimary(const FaceSlot& slot) const {
    return &slot == &fPrimary[0] || &slot == &fPrimary[1];
  }
  void Open(FaceSlot& slot, const Face& where);
  void Close(FaceSlot& slot);

  const FreeType* fFt = nullptr;
  FT_Library fLibrary = nullptr;
  FaceSlot fPrimary[kFaceCount];
  std::vector<std::unique_ptr<FaceSlot>> fFallbacks;  // in the order they are tried
};
