// One row of the high-score table.
#pragma once

#include "toolkit/support/SupportDefs.h"

struct HighScoreEntry {
  char name[16];  // NUL-terminated inside the field
  int32 score;
  int32 boardX;  // the board the score was made on
  int32 boardY;
};
