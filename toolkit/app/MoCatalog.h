// One message catalog in the .mo format, checked whole before a text is taken from it.
#pragma once

#include <cstddef>
#include <string>

#include "toolkit/support/SupportDefs.h"

// A catalog is a file from outside: it may be cut short, damaged, foreign or made to harm its
// reader, so nothing in it is believed until all of it has been checked. Either byte order,
// revision 0 (no strings that depend on the system); each text a length and an offset, every
// one inside the file and ending in a NUL there; the texts in the order of strcmp, which the
// lookup's halving depends on; every translation UTF-8. The hash table is only checked to lie
// inside the file: the halving needs nothing of it. Plural forms are not read: a translation
// is its first form.
class MoCatalog {
public:
  // The largest catalog read: a few hundred texts take a few kilobytes.
  static constexpr size_t kMaxBytes = 1 << 20;

  // Takes `bytes` as the catalog when all of it is sound; otherwise keeps nothing and says in
  // `*why` what is wrong, in a few words.
  bool Load(std::string bytes, std::string* why);

  // The translation of `text`; null where the catalog has none (or an empty one).
  const char* Find(const char* text) const;

  // Its entries in their order, the header (the empty text's) first where it has one.
  uint32 Entries() const { return fCount; }
  const char* OriginalAt(uint32 index) const { return String(fOriginals, index); }
  const char* TranslationAt(uint32 index) const { return String(fTranslations, index); }

private:
  uint32 Word(size_t offset) const;
  // The string described by the pair of words at `table` + 8 * `index`.
  const char* String(size_t table, uint32 index) const;

  std::string fBytes;
  bool fBigEndian = false;
  uint32 fCount = 0;
  uint32 fOriginals = 0;
  uint32 fTranslations = 0;
};
