// Counts the work that loopers and the headless display have queued or in hand, so that tests
// can wait until the whole program is idle without sleeping.
#pragma once

#include "toolkit/support/SupportDefs.h"

class Activity {
public:
  static void Begin(int32 count = 1);
  static void End(int32 count = 1);
  // Blocks until nothing is queued or in hand.
  static void WaitIdle();
  static int64 Pending();
};
