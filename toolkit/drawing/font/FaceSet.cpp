// FreeType's faces: opened, sized, chosen for each character, and their glyphs rendered.
#include "toolkit/drawing/font/FaceSet.h"

#include <cstdlib>
#include <iterator>

namespace {

// Faces for the scripts DejaVu lacks (Chinese, Japanese, Korean) that the package names,
// tried in this order, last of all, for a character no other face has: opened only then.
constexpr const char* kScriptFiles[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
};

}  // namespace

FaceSet::FaceSet() {
  fFt = FreeType::Get();
  if (fFt && fFt->Init(&fLibrary) != 0) fLibrary = nullptr;
}

FaceSet::~FaceSet() {
  if (!fLibrary) return;
  for (FaceSlot& slot : fPrimary) Close(slot);
  for (auto& slot : fFallbacks) Close(*slot);
  fFt->Done(fLibrary);
}

void FaceSet::OpenPrimary(int index, const Face& face) {
  FaceSlot& slot = fPrimary[index];
  if (!face.file.empty()) Open(slot, face);
  if (!slot.face) Open(slot, {kFallbackFiles[index], 0});
}

FaceSlot* FaceSet::AddFallback(const Face& face, bool now) {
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

void FaceSet::AddScriptFiles() {
  for (const char* file : kScriptFiles) AddFallback({file, 0}, false);
}

bool FaceSet::PrimaryHas(uint32 code) const {
  for (const FaceSlot& slot : fPrimary) {
    if (slot.face && !Has(slot, code)) return false;
  }
  return HasAnyFace();
}

bool FaceSet::Has(const FaceSlot& slot, uint32 code) const {
  return fFt->GetCharIndex(slot.face, code) != 0;
}

FaceSlot* FaceSet::Choose(int index, uint32 code, FT_UInt* glyph) {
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

bool FaceSet::SetSize(FaceSlot& slot, long size26) {
  if (slot.size26 == size26) return true;
  if (fFt->SetCharSize(slot.face, 0, size26, 72, 72) != 0) {
    slot.size26 = 0;
    return false;
  }
  slot.size26 = size26;
  return true;
}

CachedGlyph FaceSet::Render(FaceSlot& slot, FT_UInt glyph, bool bold) {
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

void FaceSet::Open(FaceSlot& slot, const Face& where) {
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

void FaceSet::Close(FaceSlot& slot) {
  if (slot.face) fFt->DoneFace(slot.face);
  slot.face = nullptr;
}
