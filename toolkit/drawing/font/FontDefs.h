// What the parts of the font engine share: the faces the build knows, the bounds, dlsym.
#pragma once

#include <dlfcn.h>

#include "toolkit/drawing/font/FontPathCache.h"
#include "toolkit/support/SupportDefs.h"

using Face = FontPathCache::Face;

// The game's own faces: plain (0) and bold (1).
inline constexpr int kFaceCount = 2;
// The faces the package depends on, opened directly when fontconfig names none or does not
// answer in time.
inline constexpr const char* kFallbackFiles[kFaceCount] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};
// More faces than any set of scripts a program shows needs.
inline constexpr size_t kMaxFallbacks = 8;

// Characters that are never drawn as glyphs, so no face need have them.
inline bool IsControl(uint32 code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

// Both libraries are opened with dlopen by whoever loads the faces (a helper thread, as a
// rule), so that the program's own start does not wait for them and their dependencies to be
// mapped and relocated.
template <typename Function>
bool Bind(void* library, Function& function, const char* name) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}
