// Command codes that the game's views send to their window.
#pragma once

#include "toolkit/support/SupportDefs.h"

enum : uint32 {
  kMsgNameControl = ZvFourCC("bx00"),  // the name field committed its text
  kMsgScoreSave = ZvFourCC("hs(#"),    // "Save" in the high-score view
  kMsgScoreCancel = ZvFourCC("hs))"),  // "Cancel" in the high-score view
  kMsgScoreOk = ZvFourCC("hs()"),      // "Ok" in the high-score view
  kMsgGameOver = ZvFourCC("gm^&"),     // the board view's last move ended the game
};
