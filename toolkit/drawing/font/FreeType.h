// The FreeType calls the font engine makes, bound with dlsym once for the process.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

// It stays loaded for the life of the process.
struct FreeType {
  // Null when the library cannot be had.
  static const FreeType* Get();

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
  static FreeType Load();
};
