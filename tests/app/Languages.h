// The languages the build ships a catalog for, and a language chosen as the game chooses it.
#pragma once

#include <stdlib.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/CatalogTexts.h"
#include "toolkit/app/Catalog.h"

// As po/LINGUAS names them.
inline std::vector<std::string> ShippedLanguages() {
  std::vector<std::string> languages;
  std::istringstream shipped(ZV_LANGUAGE_LIST);
  for (std::string language; shipped >> language;) languages.push_back(language);
  return languages;
}

// `language` as the player's, its catalog taken from `folder`, and the font engine told of
// the catalog's texts, as the game's start does (a fallback face found where the game's face
// lacks a character).
inline void UseLanguage(const char* language, const char* folder) {
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", "C.UTF-8", 1);
  setenv("LANGUAGE", language, 1);
  Catalog::Open("zorvane", folder);
  ExpectCatalogTexts();
}
