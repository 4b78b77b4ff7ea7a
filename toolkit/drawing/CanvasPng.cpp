// Canvas to and from PNG files, over libpng: screenshots, and reference images for tests.
#include "toolkit/drawing/Canvas.h"

#include <cstdio>
#include <cstring>

#include <png.h>
#include <sys/stat.h>

namespace {

// Large enough for any screen; keeps a hostile file from asking for gigabytes.
constexpr png_uint_32 kMaxLoadSide = 16384;

[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// Everything that may long-jump stays in here, where no local has a destructor to skip.
bool WriteImage(FILE* file, const uint32* pixels, int width, int height, png_bytep row) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; y++) {
    const uint32* source = pixels + size_t(y) * size_t(width);
    for (int x = 0; x < width; x++) {
      row[3 * x] = png_byte(source[x] >> 16);
      row[3 * x + 1] = png_byte(source[x] >> 8);
      row[3 * x + 2] = png_byte(source[x]);
    }
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool Canvas::SavePng(const char* path) const {
  if (!path || fWidth <= 0 || fHeight <= 0) return false;
  std::vector<png_byte> row(size_t(fWidth) * 3);
  FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  bool written = WriteImage(file, fBits, fWidth, fHeight, row.data());
  // Only a half-written regular file is worth removing; never a device such as /dev/full.
  struct stat info;
  bool regular = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
  // A full disk may only show when the last bytes are flushed.
  if (std::fclose(file) != 0) written = false;
  if (!written && regular) std::remove(path);
  return written;
}

bool Canvas::LoadPng(const char* path) {
  if (!path) return false;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  if (image.width == 0 || image.height == 0 || image.width > kMaxLoadSide ||
      image.height > kMaxLoadSide) {
    png_image_free(&image);
    return false;
  }
  // Read straight into 0xAARRGGBB words, whatever the byte order.
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  image.format = PNG_FORMAT_BGRA;
#else
  image.format = PNG_FORMAT_ARGB;
#endif
  std::vector<uint32> pixels(size_t(image.width) * size_t(image.height));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  for (uint32& pixel : pixels) pixel |= 0xFF000000u;
  Resize(int(image.width), int(image.height));
  fPixels.swap(pixels);
  fBits = fPixels.data();
  return true;
}
