// Every command code the main window handles: the menus' own and those the views send.
#pragma once

#include "toolkit/support/SupportDefs.h"
#include "views/ViewMessages.h"

enum : uint32 {
  kMsgExit = ZvFourCC("bx01"),
  kMsgNew = ZvFourCC("bxFN"),
  kMsgAbout = ZvFourCC("bxFA"),
  kMsgHighScores = ZvFourCC("bxHS"),
  kMsgUndo = ZvFourCC("bxOU"),
  kMsgLastGame = ZvFourCC("bxOL"),
  kMsgHint = ZvFourCC("bxOH"),
  kMsgShowBoard = ZvFourCC("mn*V"),  // the window to itself, on "Ok"
  kMsgHintFound = ZvFourCC("ht*F"),  // the hint's search to the window, with the cell to press
};
