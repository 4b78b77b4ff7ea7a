// Reading a looper's state from a test's thread: with the looper locked, between two of its messages.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "toolkit/app/BLooper.h"

template <typename T>
T Locked(BLooper* looper, const std::function<T()>& read) {
  EXPECT_TRUE(looper->Lock()) << "the looper has quit";
  T value = read();
  looper->Unlock();
  return value;
}
