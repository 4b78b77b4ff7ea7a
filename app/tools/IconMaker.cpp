// The game's icon: pieces drawn by the board view itself, fitted to each size a desktop asks for.
#include "app/tools/IconMaker.h"

#include <algorithm>
#include <cstring>

#include "toolkit/interface/BWindow.h"
#include "toolkit/testing/HeadlessTesting.h"
#include "views/MatchView.h"

namespace {

constexpr int kCell = 24;
constexpr int kArt = 2 * kCell;
// Room for the board's background beside and below the pieces.
constexpr int kWindowSide = kArt + 8;

uint32 Pack(rgb_color color) {
  return 0xFF000000u | uint32(color.red) << 16 | uint32(color.green) << 8 | uint32(color.blue);
}

}  // namespace

Canvas IconMaker::DrawPieces(const int kinds[4], rgb_color* board) {
  zv::testing::HeadlessApp app([kinds] {
    BWindow* window = new BWindow(BRect(0, 0, kWindowSide - 1, kWindowSide - 1), "Icon",
                                  B_TITLED_WINDOW, B_NOT_RESIZABLE);
    MatchView* view = new MatchView(BRect(0, 0, kWindowSide - 1, kWindowSide - 1));
    // An empty board but for the four pieces in its top-left corner.
    memset(view->fBoard, 0, sizeof(view->fBoard));
    view->fBoard[1][1] = kinds[0];
    view->fBoard[2][1] = kinds[1];
    view->fBoard[1][2] = kinds[2];
    view->fBoard[2][2] = kinds[3];
    window->AddChild(view);
    window->Show();
  });
  app.WaitIdle();
  const zv::testing::Frame frame = app.GetFrame("Icon");
  app.Quit();

  Canvas art(kArt, kArt);
  if (frame.width < kWindowSide || frame.height < kWindowSide) return Canvas();
  for (int y = 0; y < kArt; y++)
    std::copy_n(&frame.pixels[size_t(y) * frame.width], kArt, art.Bits() + size_t(y) * kArt);
  *board = frame.At(kWindowSide - 1, kWindowSide - 1);
  return art;
}

Canvas IconMaker::Fit(const Canvas& art, int size, rgb_color board) {
  Canvas icon(size, size);
  icon.FillRect(BRect(0, 0, size - 1, size - 1), board);
  const int side = std::max(art.Width(), art.Height());
  if (side == 0 || size <= 0) return icon;

  // Up by `grow`, or down by `shrink`: whole factors keep every edge of a piece sharp.
  const int grow = std::max(1, size / side);
  int shrink = 1;
  while (side / shrink > size) shrink++;
  const int width = art.Width() * grow / shrink;
  const int height = art.Height() * grow / shrink;
  const int left = (size - width) / 2;
  const int top = (size - height) / 2;
  for (int y = 0; y < height; y++) {
    uint32* row = icon.Bits() + size_t(top + y) * size + left;
    for (int x = 0; x < width; x++) {
      if (shrink == 1) {
        row[x] = art.Bits()[size_t(y / grow) * art.Width() + x / grow];
        continue;
      }
      int red = 0, green = 0, blue = 0;
      for (int sy = y * shrink; sy < (y + 1) * shrink; sy++) {
        for (int sx = x * shrink; sx < (x + 1) * shrink; sx++) {
          const rgb_color pixel = art.PixelAt(sx, sy);
          red += pixel.red;
          green += pixel.green;
          blue += pixel.blue;
        }
      }
      const int count = shrink * shrink;
      row[x] = Pack(make_color(uint8((red + count / 2) / count), uint8((green + count / 2) / count),
                               uint8((blue + count / 2) / count)));
    }
  }
  return icon;
}
