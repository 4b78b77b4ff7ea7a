// The font engine told of every text of the game's catalogs, in the player's language.
#include "app/CatalogTexts.h"

#include <cstring>

#include "toolkit/app/Catalog.h"
#include "toolkit/drawing/FontEngine.h"

void ExpectCatalogTexts() {
  for (size_t i = 0; i < kCatalogTextCount; i++) {
    const char* text = Catalog::Text(kCatalogTexts[i]);
    FontEngine::ExpectText(text, strlen(text));
  }
}
