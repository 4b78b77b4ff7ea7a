// FreeType, opened with dlopen by the first load of the faces and never closed.
#include "toolkit/drawing/font/FreeType.h"

#include "toolkit/drawing/font/FontDefs.h"

const FreeType* FreeType::Get() {
  static const FreeType loaded = Load();
  return loaded.Init ? &loaded : nullptr;
}

FreeType FreeType::Load() {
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
