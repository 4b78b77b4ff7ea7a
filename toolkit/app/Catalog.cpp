// The player's language: the texts a program shows, looked up in its message catalogs.
#include "toolkit/app/Catalog.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/app/MoCatalog.h"
#include "toolkit/storage/PlainFile.h"
#include "toolkit/support/StatusFromErrno.h"

namespace {

// A catalog once loaded stays until the process ends, each one holding the one before, so that
// a text handed out keeps its bytes even after Open has chosen again.
struct Loaded {
  MoCatalog catalog;
  const Loaded* before = nullptr;
};
const Loaded* gLoaded = nullptr;
std::atomic<const MoCatalog*> gCurrent{nullptr};

// The first of the POSIX variables that is set, as setlocale reads them for the messages.
const char* AskedLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return nullptr;
}

// A name whose texts are those written in the sources: the C locale, and English.
bool IsSourceLanguage(const std::string& name) {
  const std::string language = name.substr(0, name.find_first_of("_.@"));
  return language == "C" || language == "POSIX" || language == "en";
}

// The languages asked for, in order, as gettext reads them: LANGUAGE, a list, unless the
// locale is plain C; otherwise the locale's own name.
std::vector<std::string> AskedLanguages() {
  const char* asked = AskedLocale();
  if (asked != nullptr && (std::strcmp(asked, "C") == 0 || std::strcmp(asked, "POSIX") == 0))
    return {};
  const char* list = std::getenv("LANGUAGE");
  if (list == nullptr || list[0] == '\0') list = asked;
  std::vector<std::string> languages;
  for (const char* at = list; at != nullptr && *at != '\0';) {
    const char* end = std::strchr(at, ':');
    const size_t length = end != nullptr ? size_t(end - at) : std::strlen(at);
    if (length > 0) languages.emplace_back(at, length);
    at = end != nullptr ? end + 1 : nullptr;
  }
  return languages;
}

// The catalog's name for `locale` (language[_territory][.codeset][@modifier]) and the names it
// falls back to, most precise first, as gettext tries them: "de_DE.UTF-8" is looked for as
// itself, de_DE.utf8, de_DE, de.UTF-8, de.utf8 and de.
std::vector<std::string> FallbackNames(const std::string& locale) {
  const size_t modifierAt = locale.find('@');
  const std::string modifier = modifierAt != std::string::npos ? locale.substr(modifierAt) : "";
  const std::string base = locale.substr(0, modifierAt);
  const size_t codesetAt = base.find('.');
  const std::string codeset = codesetAt != std::string::npos ? base.substr(codesetAt + 1) : "";
  const std::string place = base.substr(0, codesetAt);
  const size_t territoryAt = place.find('_');
  const std::string language = place.substr(0, territoryAt);
  const std::string territory = territoryAt != std::string::npos ? place.substr(territoryAt) : "";
  // The codeset as gettext normalizes it: lower case letters and digits alone.
  std::string normalized;
  for (char c : codeset) {
    if (c >= 'A' && c <= 'Z') normalized += char(c - 'A' + 'a');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) normalized += c;
  }
  if (!normalized.empty() && normalized.find_first_not_of("0123456789") == std::string::npos)
    normalized = "iso" + normalized;
  std::vector<std::string> codesets;
  if (!codeset.empty()) codesets.push_back("." + codeset);
  if (!normalized.empty() && normalized != codeset) codesets.push_back("." + normalized);
  codesets.push_back("");
  std::vector<std::string> names;
  for (const std::string& withModifier : {modifier, std::string()}) {
    for (const std::string& withTerritory : {territory, std::string()}) {
      for (const std::string& withCodeset : codesets) {
        names.push_back(language + withTerritory + withCodeset + withModifier);
      }
      if (territory.empty()) break;
    }
    if (modifier.empty()) break;
  }
  return names;
}

std::string Refusal(status_t status) {
  if (status == B_NOT_ALLOWED) return "it is not a plain file";
  if (status == B_BAD_DATA) return "it is larger than a catalog can be";
  return StatusText(status);
}

// The catalog for the first language asked for that has one. A catalog that is there but cannot
// be used is said in one line, and the texts stay as written.
const MoCatalog* Choose(const char* domain, const char* folder) {
  for (const std::string& language : AskedLanguages()) {
    if (IsSourceLanguage(language)) return nullptr;
    // A name is a folder's, never a path.
    if (language.find('/') != std::string::npos || language[0] == '.') continue;
    for (const std::string& name : FallbackNames(language)) {
      const std::string path = std::string(folder) + "/" + name + "/LC_MESSAGES/" + domain + ".mo";
      std::string bytes;
      const status_t status = ReadPlainFile(path.c_str(), MoCatalog::kMaxBytes, &bytes, true);
      if (status == B_ENTRY_NOT_FOUND || status == B_NOT_A_DIRECTORY) continue;
      std::string why;
      auto* loaded = new Loaded;
      if (status != B_OK) why = Refusal(status);
      else if (loaded->catalog.Load(std::move(bytes), &why)) {
        loaded->before = gLoaded;
        gLoaded = loaded;
        return &loaded->catalog;
      }
      delete loaded;
      std::fprintf(stderr, "%s: the catalog \"%s\" cannot be read (%s); the texts stay in English\n",
                   domain, path.c_str(), why.c_str());
      return nullptr;
    }
  }
  return nullptr;
}

}  // namespace

void Catalog::Open(const char* domain, const char* folder) {
  gCurrent.store(Choose(domain, folder), std::memory_order_release);
}

const char* Catalog::Text(const char* text) {
  const MoCatalog* catalog = gCurrent.load(std::memory_order_acquire);
  if (text == nullptr || catalog == nullptr) return text;
  const char* translation = catalog->Find(text);
  return translation != nullptr ? translation : text;
}
