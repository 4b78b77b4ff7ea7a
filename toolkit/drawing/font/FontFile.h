// A font file as a FreeType stream, read with pread rather than mapped.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYSTEM_H

// FreeType keeps the few tables it needs in memory and reads each glyph as it renders it, so
// the rest of the file (most of it, for faces with thousands of glyphs) never becomes part of
// the process.
class FontFile {
public:
  FontFile() = default;
  ~FontFile() { Close(&fStream); }
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;

  // Closes the file unless FreeType has already.
  void Reset() { Close(&fStream); }

  // The stream for FT_Open_Face, or null when the file cannot be read.
  FT_Stream Open(const char* path);

private:
  static unsigned long Read(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                            unsigned long count);
  // FreeType calls this when the face is done with; also called here for a stream it never took.
  static void Close(FT_Stream stream);

  FT_StreamRec fStream = {};  // `read` is null while no file is open
};
