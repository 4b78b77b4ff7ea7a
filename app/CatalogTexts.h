// Every text of the game's catalogs, and the font engine told of them in the player's language.
#pragma once

#include <cstddef>

// The texts as the sources write them, before translation: the msgids of po/zorvane.pot,
// compiled in (the window's texts, the kit's own and the desktop entry's alike).
extern const char* const kCatalogTexts[];
extern const size_t kCatalogTextCount;

// Tells the font engine each of those texts as the player will read them, so that the faces
// it finds at start-up can draw every character of them. After Catalog::Open, before the
// application is made (which starts finding the faces).
void ExpectCatalogTexts();
