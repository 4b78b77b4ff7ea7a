// Every character of every catalog the build ships has a glyph in the faces the game would
// draw it with, asked of the font engine after the game's own start-up lookup: one language a
// process, as the game has one.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/CatalogTexts.h"
#include "tests/app/Languages.h"
#include "toolkit/app/Catalog.h"
#include "toolkit/drawing/FontEngine.h"

namespace {

struct Language {
  std::string name;
  std::string folder;  // holds <name>/LC_MESSAGES/zorvane.mo
};

// Every language of po/LINGUAS, from the build's catalogs, and the fixture "xx": a few of the
// game's texts in Cyrillic, Greek, Japanese, Chinese and Korean at once.
std::vector<Language> Languages() {
  std::vector<Language> all;
  for (const std::string& name : ShippedLanguages()) all.push_back({name, ZV_CATALOG_DIR});
  all.push_back({"xx", ZV_TEST_CATALOG_DIR});
  return all;
}

std::string Codes(const std::vector<uint32>& codes) {
  std::string text;
  for (uint32 code : codes) {
    char hex[16];
    snprintf(hex, sizeof hex, " U+%04X", unsigned(code));
    text += hex;
  }
  return text;
}

class CatalogGlyphs : public ::testing::TestWithParam<Language> {};

TEST_P(CatalogGlyphs, EveryCharacterHasAGlyphInTheFacesTheGameUses) {
  // The faces are found once a process; CTest runs each language in a process of its own.
  if (FontEngine::LoadMilliseconds() > 0) GTEST_SKIP() << "the faces are loaded already";
  const Language& language = GetParam();
  // As the game starts.
  UseLanguage(language.name.c_str(), language.folder.c_str());
  size_t translated = 0;
  for (size_t i = 0; i < kCatalogTextCount; i++)
    translated += strcmp(Catalog::Text(kCatalogTexts[i]), kCatalogTexts[i]) != 0;
  ASSERT_GT(translated, 0u) << "no catalog for " << language.name << " in " << language.folder;

  FontEngine::StartLoading();
  for (size_t i = 0; i < kCatalogTextCount; i++) {
    const char* text = Catalog::Text(kCatalogTexts[i]);
    for (int face : {0, 1}) {
      EXPECT_EQ(Codes(FontEngine::MissingCharacters(face, text, strlen(text))), "")
          << (face ? "bold: " : "plain: ") << text;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogs, CatalogGlyphs, ::testing::ValuesIn(Languages()),
                         [](const ::testing::TestParamInfo<Language>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
