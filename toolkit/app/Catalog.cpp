// The player's language: the texts a program shows, looked up in its message catalogs.
#include "toolkit/app/Catalog.h"

#include <libintl.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

// The first of the POSIX variables that is set, as setlocale reads them for the messages.
const char* AskedLocale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return nullptr;
}

bool IsPlainC(const char* locale) {
  return std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0;
}

}  // namespace

void Catalog::Open(const char* domain, const char* folder) {
  const char* asked = AskedLocale();
  const char* set = std::setlocale(LC_MESSAGES, "");
  if (set == nullptr || IsPlainC(set)) {
    // gettext translates nothing under the plain C locale, and the locale a player asks for
    // may not be generated here (a fresh system has C.UTF-8 alone). Unless C was asked for,
    // the catalogs are still chosen by name: under C.UTF-8, which gettext does not treat as
    // plain C, with the name asked for as LANGUAGE where LANGUAGE itself says nothing.
    const char* language = std::getenv("LANGUAGE");
    const bool hasLanguage = language != nullptr && language[0] != '\0';
    if ((asked == nullptr && hasLanguage) || (asked != nullptr && !IsPlainC(asked))) {
      if (!hasLanguage) setenv("LANGUAGE", asked, 1);
      std::setlocale(LC_MESSAGES, "C.UTF-8");
    }
  }
  bindtextdomain(domain, folder);
  // The kit draws UTF-8, whatever the locale's own character set.
  bind_textdomain_codeset(domain, "UTF-8");
  textdomain(domain);
}

const char* Catalog::Text(const char* text) { return text != nullptr ? gettext(text) : text; }
