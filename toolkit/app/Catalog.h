// The player's language: the texts a program shows, looked up in its message catalogs.
#pragma once

// The catalogs are the kit's own reading of the .mo files that msgfmt writes (MoCatalog): no
// catalog reaches the C library's gettext, which believes every byte of one. Only the texts
// shown in windows go through it: lines a program writes to standard output for other programs
// stay as they are.
class Catalog {
public:
  // Chooses the player's language and takes its catalog of `domain` from `folder`
  // (<folder>/<language>/LC_MESSAGES/<domain>.mo). The languages are the environment's, as
  // gettext reads them: the list in LANGUAGE, else the locale that LC_ALL, LC_MESSAGES or LANG
  // names, generated on this machine or not; each name tried as given and then less precisely
  // (de_DE.UTF-8, ..., de_DE, ..., de). The first that has a catalog gives the texts; an
  // explicit C or POSIX locale, or English coming first, keeps them as written and opens no
  // file. A catalog that is not a plain file, is larger than MoCatalog::kMaxBytes or is not
  // sound keeps them as written too, and says so in one line on standard error. Nothing of the
  // locale changes, numbers and sorting included. Calling it again (never from two threads at
  // once) looks the environment up again; texts already handed out stay valid.
  static void Open(const char* domain, const char* folder);
  // `text` in the player's language, in UTF-8; `text` itself where no catalog has it. Any
  // thread, once Open has returned.
  static const char* Text(const char* text);
};
