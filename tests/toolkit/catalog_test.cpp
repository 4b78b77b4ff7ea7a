// The player's language from the environment, and catalogs that are cut short, damaged,
// foreign or not files at all, in a scratch folder of catalogs.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/app/Catalog.h"
#include "toolkit/support/Utf8.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDomain = "test";
constexpr const char* kVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

using Entries = std::vector<std::pair<std::string, std::string>>;

// The game's own texts, with its catalog's header.
Entries German() {
  return {{"", "Content-Type: text/plain; charset=UTF-8\n"},
          {"Save", "Speichern"},
          {"Cancel", "Abbrechen"},
          {"File", "Datei"},
          {"High Scores", "Bestenliste"},
          {"Enter Your Name", "Ihr Name"},
          {"  Points: ", "  Punkte: "},
          {"Last Game", "Letztes Spiel"},
          {"Über", "Über (ä)"}};
}

void PutWord(std::string* bytes, size_t at, uint32 value, bool bigEndian) {
  for (int i = 0; i < 4; i++) (*bytes)[at + i] = char(value >> (bigEndian ? 24 - 8 * i : 8 * i));
}

// A catalog as msgfmt writes one: the header, the table of originals, that of translations,
// an empty hash table, then the texts, each followed by a NUL.
std::string MoBytes(Entries entries, bool bigEndian = false) {
  std::sort(entries.begin(), entries.end());
  const size_t count = entries.size(), tables = 28;
  std::string bytes(tables + 16 * count, '\0');
  PutWord(&bytes, 0, 0x950412de, bigEndian);
  PutWord(&bytes, 8, uint32(count), bigEndian);
  PutWord(&bytes, 12, uint32(tables), bigEndian);
  PutWord(&bytes, 16, uint32(tables + 8 * count), bigEndian);
  PutWord(&bytes, 24, uint32(bytes.size()), bigEndian);
  for (int translated = 0; translated < 2; translated++) {
    for (size_t i = 0; i < count; i++) {
      const std::string& text = translated ? entries[i].second : entries[i].first;
      const size_t entry = tables + 8 * (translated * count + i);
      PutWord(&bytes, entry, uint32(text.size()), bigEndian);
      PutWord(&bytes, entry + 4, uint32(bytes.size()), bigEndian);
      bytes += text;
      bytes += '\0';
    }
  }
  return bytes;
}

// Where the word at `at` is, as a number, in a little-endian catalog.
uint32 WordAt(const std::string& bytes, size_t at) {
  uint32 value = 0;
  for (int i = 3; i >= 0; i--) value = value << 8 | uint8(bytes[at + i]);
  return value;
}

class Catalogs : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zv-catalogs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fFolder = pattern;
    for (const char* name : kVariables) {
      const char* value = std::getenv(name);
      fSaved.emplace_back(value != nullptr, value != nullptr ? value : "");
    }
  }
  void TearDown() override {
    Speak({});  // the texts as written for the tests after this one
    for (size_t i = 0; i < fSaved.size(); i++) {
      if (fSaved[i].first) setenv(kVariables[i], fSaved[i].second.c_str(), 1);
      else unsetenv(kVariables[i]);
    }
    fs::remove_all(fFolder);
  }

  std::string PathOf(const std::string& language) const {
    return fFolder + "/" + language + "/LC_MESSAGES/" + kDomain + ".mo";
  }
  void Install(const std::string& language, const std::string& bytes) const {
    fs::create_directories(fs::path(PathOf(language)).parent_path());
    fs::remove_all(PathOf(language));
    std::ofstream(PathOf(language), std::ios::binary) << bytes;
  }
  // The environment holds `variables` alone of those that choose the language, and the
  // catalogs are opened under it; what Open says on standard error.
  std::string Speak(const std::vector<std::pair<const char*, const char*>>& variables) const {
    for (const char* name : kVariables) unsetenv(name);
    for (const auto& [name, value] : variables) setenv(name, value, 1);
    ::testing::internal::CaptureStderr();
    Catalog::Open(kDomain, fFolder.c_str());
    return ::testing::internal::GetCapturedStderr();
  }

  std::string fFolder;
  std::vector<std::pair<bool, std::string>> fSaved;
};

TEST_F(Catalogs, TheLanguageIsChosenAsGettextChoosesIt) {
  Install("de", MoBytes(German()));
  Install("fr", MoBytes({{"Save", "Enregistrer"}}));
  Install("pt", MoBytes({{"Save", "Salvar"}}, true));  // the other byte order
  Install("es", MoBytes({{"Save", "Guardar"}}));
  Install("es_MX", MoBytes({{"Save", "Salvar (MX)"}}));
  Install("it_IT.utf8", MoBytes({{"Save", "Salva"}}));
  // Whatever opens an English catalog waits here, and says so once the wait is over.
  for (const char* english : {"C", "POSIX", "en", "en_US", "en_US.UTF-8", "en_US.utf8"}) {
    fs::create_directories(fs::path(PathOf(english)).parent_path());
    ASSERT_EQ(mkfifo(PathOf(english).c_str(), 0600), 0);
  }
  struct Case {
    std::vector<std::pair<const char*, const char*>> variables;
    const char* save;
  } cases[] = {
      {{}, "Save"},
      {{{"LANGUAGE", "de"}}, "Speichern"},
      {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "de"}}, "Speichern"},
      {{{"LANG", "de_DE.UTF-8"}}, "Speichern"},
      {{{"LC_ALL", "de_AT.ISO-8859-15@euro"}}, "Speichern"},
      {{{"LANG", "fr_FR.UTF-8"}, {"LC_MESSAGES", "de_DE"}}, "Speichern"},
      {{{"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "de_DE"}}, "Speichern"},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr"}}, "Enregistrer"},
      {{{"LANGUAGE", "xx:fr_CA:de"}}, "Enregistrer"},
      {{{"LANGUAGE", "::pt_BR"}}, "Salvar"},
      {{{"LANG", "es_MX.UTF-8"}}, "Salvar (MX)"},
      {{{"LANG", "es_ES.UTF-8"}}, "Guardar"},
      {{{"LANG", "it_IT.UTF-8"}}, "Salva"},
      // The sources' own texts, and no catalog opened for them.
      {{{"LC_ALL", "C"}, {"LANGUAGE", "de"}}, "Save"},
      {{{"LANG", "POSIX"}, {"LANGUAGE", "de"}}, "Save"},
      {{{"LANG", "C.UTF-8"}}, "Save"},
      {{{"LANG", "en_US.UTF-8"}}, "Save"},
      {{{"LANGUAGE", "en:de"}}, "Save"},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "en_US"}}, "Save"},
      {{{"LANGUAGE", "xx"}}, "Save"},
      {{{"LANGUAGE", "../de"}}, "Save"},
  };
  for (const Case& c : cases) {
    std::string label;
    for (const auto& [name, value] : c.variables) label += std::string(name) + "=" + value + " ";
    EXPECT_EQ(Speak(c.variables), "") << label;
    EXPECT_STREQ(Catalog::Text("Save"), c.save) << label;
  }

  Speak({{"LANGUAGE", "de"}});
  for (const auto& [text, translation] : German()) {
    if (!text.empty()) {
      EXPECT_EQ(Catalog::Text(text.c_str()), translation);
    }
  }
  const char* untranslated = "Ok";
  EXPECT_EQ(Catalog::Text(untranslated), untranslated);
  EXPECT_EQ(Catalog::Text(""), std::string()) << "the header is not a text";
}

TEST_F(Catalogs, AnUnsoundCatalogKeepsTheTextsAsWrittenAndSaysSoOnce) {
  const std::string good = MoBytes(German());
  const size_t count = German().size(), originals = 28, translations = 28 + 8 * count;
  // The first text after the tables is the header's original, the empty one, alone a NUL.
  const size_t texts = 28 + 16 * count;
  using Change = std::function<void(std::string&)>;
  auto word = [](size_t at, uint32 value) -> Change {
    return [=](std::string& b) { PutWord(&b, at, value, false); };
  };
  struct Case {
    const char* label;
    Change change;
  } cases[] = {
      {"empty", [](std::string& b) { b.clear(); }},
      {"cut inside the header", [](std::string& b) { b.resize(20); }},
      {"cut inside the tables", [&](std::string& b) { b.resize(texts - 3); }},
      {"cut inside the last text", [](std::string& b) { b.resize(b.size() - 3); }},
      {"foreign", [](std::string& b) { b.replace(0, 8, "\x89PNG\r\n\x1a\n"); }},
      {"a text file", [](std::string& b) { b = "msgid \"Save\"\nmsgstr \"Speichern\"\n"; }},
      {"revision 1", word(4, 1)},
      {"the originals' table past the end", word(12, uint32(good.size()) - 8)},
      {"the translations' table far past the end", word(16, 0xfffffff0)},
      {"more texts than the file holds", word(8, 0x10000000)},
      {"the hash table past the end", word(20, 1000)},
      {"a text past the end", word(translations + 12, uint32(good.size()) - 2)},
      {"a text far longer than the file", word(originals + 8, 0xffffffff)},
      {"a text not ended by a NUL", [&](std::string& b) { b[texts] = 'x'; }},
      {"originals out of order",
       [&](std::string& b) { std::swap_ranges(&b[originals + 8], &b[originals + 16], &b[originals + 16]); }},
      {"a translation that is not UTF-8",
       [&](std::string& b) { b[WordAt(b, translations + 12)] = char(0xff); }},
      {"larger than a catalog may be", [](std::string& b) { b.resize(b.size() + (1 << 20)); }},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    c.change(bytes);
    Install("de", bytes);
    const std::string said = Speak({{"LANGUAGE", "de"}});
    EXPECT_STREQ(Catalog::Text("Save"), "Save") << c.label;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << c.label << ": " << said;
    EXPECT_NE(said.find(PathOf("de")), std::string::npos) << c.label << ": " << said;
  }

  // Not a file, and nothing waits: a FIFO nobody writes, a folder.
  fs::remove(PathOf("de"));
  ASSERT_EQ(mkfifo(PathOf("de").c_str(), 0600), 0);
  std::string said = Speak({{"LANG", "de_DE.UTF-8"}});
  EXPECT_STREQ(Catalog::Text("Save"), "Save");
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  fs::remove(PathOf("de"));
  fs::create_directory(PathOf("de"));
  said = Speak({{"LANGUAGE", "de"}});
  EXPECT_STREQ(Catalog::Text("Save"), "Save");
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST_F(Catalogs, ADamagedCatalogIsReadOrRefusedButNeverBelieved) {
  const std::string good = MoBytes(German());
  std::mt19937 random(20270105);
  int refused = 0;
  // Every other copy has letters changed in its texts alone, past the tables.
  const size_t texts = 28 + 16 * German().size();
  for (int copy = 0; copy < 200; copy++) {
    std::string bytes = good;
    const bool lettersOnly = copy % 2 == 1;
    const size_t from = lettersOnly ? texts : 0;
    for (int i = 0; i < 8; i++) {
      bytes[from + random() % (bytes.size() - from)] =
          lettersOnly ? char('a' + random() % 26) : char(random());
    }
    Install("de", bytes);
    const std::string said = Speak({{"LANGUAGE", "de"}});
    const auto lines = std::count(said.begin(), said.end(), '\n');
    EXPECT_LE(lines, 1) << "copy " << copy << ": " << said;
    refused += int(lines);
    // Each text either as written or a translation: whole UTF-8, ending inside the catalog.
    for (const auto& [text, translation] : German()) {
      if (text.empty()) continue;
      const char* shown = Catalog::Text(text.c_str());
      if (shown == text.c_str()) continue;
      EXPECT_TRUE(Utf8::IsWellFormed(shown, std::strlen(shown))) << "copy " << copy;
      EXPECT_EQ(lines, 0) << "copy " << copy << " was refused, and yet translates " << text;
    }
  }
  // Most damage is in the tables, which are refused; some only changes a text's letters.
  EXPECT_GT(refused, 100);
  EXPECT_LT(refused, 200);
}

}  // namespace
