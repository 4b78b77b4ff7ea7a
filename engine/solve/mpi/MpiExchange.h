// The ranks' searches of an MPI job trading their best lines.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "engine/search/Solver.h"
#include "engine/solve/mpi/MpiJob.h"

// The ranks' searches trading their best lines through MPI.
class MpiExchange : public LineExchange {
public:
  explicit MpiExchange(MpiJob& job) : fJob(job) {}

  void Share(SearchLine& best) override;
  void Watch(const std::function<void()>& search, const std::atomic<int32_t>& own,
             std::atomic<int32_t>* shown) override;

  // How often the ranks trade their best scores while they search.
  static constexpr double kTradeSeconds = 0.5;
  // More presses than any line has: each takes two pieces or more off a board of at most
  // 25 x 15.
  static constexpr int kMostPresses = 512;

private:
  MpiJob& fJob;
};
