// Draws the game's icons at build time, with the board view's own pieces.
// Usage: make_icons THEME_DIR NAME WINDOW_ICON WINDOW_ICON_SOURCE
//   THEME_DIR/NxN/apps/NAME.png for each size of the desktop's icon theme drawn in pixels,
//   WINDOW_ICON, the picture the game gives its window, and WINDOW_ICON_SOURCE, the same
//   picture as C++ for the game's executable (app/WindowIcon.h).
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/tools/IconMaker.h"

namespace {

bool WriteSource(const Canvas& icon, const char* path) {
  FILE* file = fopen(path, "w");
  if (file == nullptr) return false;
  fprintf(file, "// Made by make_icons: the window's icon, compiled in.\n");
  fprintf(file, "#include \"app/WindowIcon.h\"\n\n");
  fprintf(file, "const int kWindowIconSide = %d;\n", icon.Width());
  fprintf(file, "const uint32 kWindowIconPixels[] = {");
  const size_t count = size_t(icon.Width()) * size_t(icon.Height());
  for (size_t i = 0; i < count; i++)
    fprintf(file, "%s0x%08" PRIx32 ",", i % 8 == 0 ? "\n    " : " ", icon.Bits()[i]);
  fprintf(file, "\n};\n");
  return fclose(file) == 0 && icon.Width() == icon.Height();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: make_icons THEME_DIR NAME WINDOW_ICON WINDOW_ICON_SOURCE\n");
    return 2;
  }
  // Red and blue over green and orange: four of the five kinds, each with its letter.
  const int kinds[4] = {1, 2, 3, 5};
  rgb_color board;
  const Canvas art = IconMaker::DrawPieces(kinds, &board);
  if (art.Width() == 0) {
    fprintf(stderr, "make_icons: the pieces were not drawn\n");
    return 1;
  }

  for (int size : IconMaker::kSizes) {
    const std::string side = std::to_string(size);
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / (side + "x" + side) / "apps";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    const std::string path = (dir / (std::string(argv[2]) + ".png")).string();
    if (!IconMaker::Fit(art, size, board).SavePng(path.c_str())) {
      fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  const Canvas windowIcon = IconMaker::Fit(art, IconMaker::kWindowIconSize, board);
  if (!windowIcon.SavePng(argv[3])) {
    fprintf(stderr, "make_icons: cannot write %s\n", argv[3]);
    return 1;
  }
  if (!WriteSource(windowIcon, argv[4])) {
    fprintf(stderr, "make_icons: cannot write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
