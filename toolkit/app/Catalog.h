// The player's language: the texts a program shows, looked up in its message catalogs.
#pragma once

// A thin layer over the C library's gettext. Only the texts shown in windows go through it:
// lines a program writes to standard output for other programs stay as they are.
class Catalog {
public:
  // Chooses the player's language and takes the catalogs of `domain` from `folder`
  // (<folder>/<language>/LC_MESSAGES/<domain>.mo). The language is the environment's, as
  // gettext reads it (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG), also where the locale it
  // names is not generated on this machine; an explicit C or POSIX locale keeps the texts
  // as they are written. Only the messages follow the locale, never numbers or sorting.
  // Call it before any other thread that reads the environment runs: it may set LANGUAGE
  // in the environment. Calling it again looks the environment up again.
  static void Open(const char* domain, const char* folder);
  // `text` in the player's language, in UTF-8; `text` itself where no catalog has it.
  static const char* Text(const char* text);
};
