// Work shared out over threads, and the best of what they found picked the same way every time.
#pragma once

#include <cstddef>
#include <thread>
#include <vector>

// Runs work(0) to work(n - 1) at once, work(0) on the calling thread, and returns when every one
// has returned.
template <class Work>
void FanOut(size_t n, const Work& work) {
  std::vector<std::thread> workers;
  workers.reserve(n > 0 ? n - 1 : 0);
  for (size_t t = 1; t < n; t++) workers.emplace_back([&work, t] { work(t); });
  if (n > 0) work(0);
  for (std::thread& w : workers) w.join();
}

// The place of the line with the highest score, ties to the lowest place: so a thread's answer
// never depends on how fast the others were. `lines` must not be empty.
template <class Line, class Score>
size_t Highest(const std::vector<Line>& lines, const Score& score) {
  size_t best = 0;
  for (size_t i = 1; i < lines.size(); i++)
    if (score(lines[i]) > score(lines[best])) best = i;
  return best;
}
