// The ranks' searches of an MPI job trading their best lines.
#include "engine/solve/mpi/MpiExchange.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

void MpiExchange::Share(SearchLine& best) {
  // Every rank's line as a record of its own: its score, its length and its presses.
  constexpr int kRecord = 2 + kMostPresses;
  if (best.presses.size() > size_t(kMostPresses)) fJob.Fail("a line longer than any board's");
  std::vector<int32_t> mine(size_t(kRecord), 0);
  mine[0] = best.score;
  mine[1] = int32_t(best.presses.size());
  std::copy(best.presses.begin(), best.presses.end(), mine.begin() + 2);
  std::vector<int32_t> all(size_t(kRecord) * size_t(fJob.Ranks()));
  MPI_Request request;
  fJob.Check(MPI_Iallgather(mine.data(), kRecord, MPI_INT32_T, all.data(), kRecord, MPI_INT32_T,
                            MPI_COMM_WORLD, &request),
             "MPI_Iallgather");
  fJob.Wait(request);
  int winner = 0;
  for (int r = 1; r < fJob.Ranks(); r++)
    if (all[size_t(r * kRecord)] > all[size_t(winner * kRecord)]) winner = r;
  const int32_t* line = all.data() + size_t(winner) * kRecord;
  if (line[1] < 0 || line[1] > kMostPresses) fJob.Fail("a line from another rank is garbled");
  best.score = line[0];
  best.presses.assign(line + 2, line + 2 + line[1]);
}

void MpiExchange::Watch(const std::function<void()>& search, const std::atomic<int32_t>& own,
                        std::atomic<int32_t>* shown) {
  std::mutex lock;
  std::condition_variable wake;
  bool ended = false;
  // What the search throws (out of memory) is thrown again here, where the rank can say so.
  std::exception_ptr fault;
  std::thread searching([&] {
    try {
      search();
    } catch (...) {
      fault = std::current_exception();
    }
    std::lock_guard<std::mutex> hold(lock);
    ended = true;
    wake.notify_all();
  });
  for (;;) {
    bool done = false;
    {
      std::unique_lock<std::mutex> hold(lock);
      wake.wait_for(hold, std::chrono::duration<double>(kTradeSeconds), [&] { return ended; });
      done = ended;
    }
    if (done && fault) {
      searching.join();
      std::rethrow_exception(fault);
    }
    // The best score of all, and whether any rank still searches.
    int32_t values[2] = {own.load(std::memory_order_relaxed), done ? 0 : 1};
    int32_t job[2] = {0, 0};
    MPI_Request request;
    fJob.Check(MPI_Iallreduce(values, job, 2, MPI_INT32_T, MPI_MAX, MPI_COMM_WORLD, &request),
               "MPI_Iallreduce");
    fJob.Wait(request);
    if (shown) shown->store(job[0], std::memory_order_relaxed);
    if (job[1] == 0) break;
  }
  searching.join();
}
