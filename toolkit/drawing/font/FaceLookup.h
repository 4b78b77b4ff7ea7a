// Which faces to open for a program's text: remembered, or looked up with fontconfig.
#pragma once

#include <memory>
#include <vector>

#include "toolkit/drawing/font/FaceSet.h"

// Finds and opens the faces for text with the characters `wanted`: the remembered ones while
// the cache stands, else those fontconfig picks, with one lookup for the characters they lack.
// Takes as long as fontconfig does, which may be for good: the loader's thread calls it.
std::unique_ptr<FaceSet> FindFaces(const std::vector<uint32>& wanted);
