// The soak's own account of the rules (the board's is shared with the engine's property test)
// and of the high-score table, written apart from the game's code so that the two can be compared.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "tests/engine/ReferenceRules.h"
#include "tests/views/WholeUtf8.h"

namespace soak {

constexpr int kTableRows = 10;

using reference::CopyPlane;
using reference::CountMarked;
using reference::Group;
using reference::GroupScore;
using reference::HasMove;
using reference::kColumns;
using reference::kRows;
using reference::Plane;
using reference::PlaneFault;
using reference::Settle;

using score_test::IsUtf8;

// A typed name as the table keeps it: at most 14 bytes, never half a character.
inline std::string StoredName(const std::string& typed) {
  size_t length = std::min<size_t>(typed.size(), 14);
  while (length > 0 && length < typed.size() && (uint8_t(typed[length]) & 0xC0) == 0x80) length--;
  return typed.substr(0, length);
}

struct Table {
  std::array<std::string, kTableRows> names;
  std::array<int32_t, kTableRows> scores;

  static Table Fresh() {
    Table table;
    table.names.fill("TileMaster");
    table.scores.fill(100);
    return table;
  }

  // A score reaches the table when it is at least one row's.
  bool Qualifies(int32_t score) const {
    for (int32_t s : scores)
      if (score >= s) return true;
    return false;
  }

  // Enters a score the way the game ranks it on a table in order: below every row that has at
  // least as much, except that a score that only the best row reaches, and reaches exactly,
  // goes above it. One that only ties the tenth row takes its place. Returns the row indexes
  // the game prints while it looks for the place.
  std::string Enter(const std::string& name, int32_t score) {
    int atLeast = 0;
    for (int32_t s : scores) atLeast += s >= score ? 1 : 0;
    int place = atLeast;
    if (atLeast == 1 && scores[0] == score) place = 0;
    if (place > kTableRows - 1) place = kTableRows - 1;
    std::string trace;
    for (int n = kTableRows - 1; n >= std::max(atLeast - 1, 0); n--) trace += char('0' + n);
    for (int j = kTableRows - 1; j > place; j--) {
      names[size_t(j)] = names[size_t(j - 1)];
      scores[size_t(j)] = scores[size_t(j - 1)];
    }
    names[size_t(place)] = name;
    scores[size_t(place)] = score;
    return trace;
  }
};

}  // namespace soak
