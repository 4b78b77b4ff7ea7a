// The solver as one rank of an MPI job: what the ranks say to one another.
#include "engine/solve/mpi/MpiJob.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

MpiJob::MpiJob(int* argc, char*** argv) {
  // hwloc's GL component, which MPI's start loads where it is installed, connects to every X
  // server on the machine to look for GPUs, and Xlib ends a process whose connection breaks:
  // a display closed in the middle of a job would end the rank. A user's own choice stands.
  setenv("HWLOC_COMPONENTS", "-gl", 0);
  // Only the thread that started MPI calls it; the search threads never do.
  int provided = 0;
  MPI_Init_thread(argc, argv, MPI_THREAD_FUNNELED, &provided);
  // A fault is reported here, naming the rank, rather than by MPI's own abort.
  MPI_Comm_set_errhandler(MPI_COMM_WORLD, MPI_ERRORS_RETURN);
  MPI_Comm_rank(MPI_COMM_WORLD, &fRank);
  MPI_Comm_size(MPI_COMM_WORLD, &fRanks);
  if (provided < MPI_THREAD_FUNNELED) Fail("MPI offers no threads beside its own");
}

MpiJob::~MpiJob() { MPI_Finalize(); }

void MpiJob::Fail(const std::string& what) {
  char host[MPI_MAX_PROCESSOR_NAME] = "";
  int length = 0;
  MPI_Get_processor_name(host, &length);
  fprintf(stderr, "zorvane-solve-mpi: rank %d of %d (%s): %s\n", fRank, fRanks, host, what.c_str());
  fflush(stderr);
  MPI_Abort(MPI_COMM_WORLD, 1);
  _exit(1);
}

void MpiJob::Check(int result, const char* call) {
  if (result == MPI_SUCCESS) return;
  char text[MPI_MAX_ERROR_STRING] = "";
  int length = 0;
  MPI_Error_string(result, text, &length);
  Fail(std::string(call) + ": " + text);
}

void MpiJob::Wait(MPI_Request& request) {
  for (;;) {
    int done = 0;
    Check(MPI_Test(&request, &done, MPI_STATUS_IGNORE), "MPI_Test");
    if (done) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void MpiJob::Broadcast(std::string& text, int& status) {
  int64_t head[2] = {status, int64_t(text.size())};
  MPI_Request request;
  Check(MPI_Ibcast(head, 2, MPI_INT64_T, 0, MPI_COMM_WORLD, &request), "MPI_Ibcast");
  Wait(request);
  status = int(head[0]);
  text.resize(size_t(head[1]));
  if (text.empty()) return;
  Check(MPI_Ibcast(text.data(), int(text.size()), MPI_CHAR, 0, MPI_COMM_WORLD, &request),
        "MPI_Ibcast");
  Wait(request);
}

std::vector<std::string> MpiJob::Arguments(int argc, char** argv) {
  std::string joined;
  for (int i = 1; i < argc; i++) joined += std::string(argv[i]) + '\0';
  int status = 0;
  Broadcast(joined, status);
  std::vector<std::string> arguments;
  for (size_t at = 0; at < joined.size();) {
    const size_t end = joined.find('\0', at);
    arguments.push_back(joined.substr(at, end - at));
    at = end + 1;
  }
  return arguments;
}

unsigned MpiJob::CoreShare() {
  cpu_set_t mine;
  CPU_ZERO(&mine);
  if (sched_getaffinity(0, sizeof(mine), &mine) != 0) return std::thread::hardware_concurrency();
  MPI_Comm machine;
  Check(MPI_Comm_split_type(MPI_COMM_WORLD, MPI_COMM_TYPE_SHARED, 0, MPI_INFO_NULL, &machine),
        "MPI_Comm_split_type");
  int ranks = 1;
  MPI_Comm_size(machine, &ranks);
  std::vector<cpu_set_t> all(static_cast<size_t>(ranks));
  MPI_Request request;
  Check(MPI_Iallgather(&mine, sizeof(mine), MPI_BYTE, all.data(), sizeof(mine), MPI_BYTE, machine,
                       &request),
        "MPI_Iallgather");
  Wait(request);
  MPI_Comm_free(&machine);
  double share = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE; cpu++) {
    if (!CPU_ISSET(cpu, &mine)) continue;
    int sharing = 0;
    for (const cpu_set_t& set : all) sharing += CPU_ISSET(cpu, &set) ? 1 : 0;
    share += 1.0 / sharing;
  }
  return std::max(1u, unsigned(share + 1e-9));
}

void MpiJob::Place(SolveOptions& options) {
  const int teams =
      std::clamp(options.teams / fRanks + (fRank < options.teams % fRanks), 1, options.threads);
  // A rank with more threads than the cores it may run on: its threads take turns.
  cpu_set_t cores;
  CPU_ZERO(&cores);
  const bool bound =
      sched_getaffinity(0, sizeof(cores), &cores) == 0 && options.threads > CPU_COUNT(&cores);
  const int mine[3] = {options.threads, teams, bound ? 1 : 0};
  std::vector<int> all(size_t(3 * fRanks));
  MPI_Request request;
  Check(MPI_Iallgather(mine, 3, MPI_INT, all.data(), 3, MPI_INT, MPI_COMM_WORLD, &request),
        "MPI_Iallgather");
  Wait(request);
  options.teams = teams;
  options.firstThread = options.firstTeam = options.jobTeams = 0;
  std::string crowded;
  for (int r = 0; r < fRanks; r++) {
    if (r < fRank) {
      options.firstThread += all[size_t(3 * r)];
      options.firstTeam += all[size_t(3 * r + 1)];
    }
    options.jobTeams += all[size_t(3 * r + 1)];
    if (all[size_t(3 * r + 2)]) crowded += (crowded.empty() ? "" : ", ") + std::to_string(r);
  }
  const bool several = crowded.find(',') != std::string::npos;
  if (fRank == 0 && !crowded.empty())
    fprintf(stderr,
            "zorvane-solve-mpi: %s %s: more threads than the cores %s may run on (mpirun binds "
            "a rank to one core when it starts one or two: give it --bind-to none, or --map-by "
            "slot:PE=N for N cores a rank)\n",
            several ? "ranks" : "rank", crowded.c_str(), several ? "they" : "it");
}

bool MpiJob::OnTerminal() const {
  if (isatty(STDERR_FILENO)) return true;
  const std::string parent = "/proc/" + std::to_string(getppid());
  char exe[4096] = "";
  const ssize_t n = readlink((parent + "/exe").c_str(), exe, sizeof(exe) - 1);
  if (n <= 0) return false;
  exe[n] = '\0';
  const char* slash = strrchr(exe, '/');
  const std::string name = slash ? slash + 1 : exe;
  bool launcher = false;
  for (const char* known : {"mpirun", "mpiexec", "orterun", "prterun"})
    launcher = launcher || name.rfind(known, 0) == 0;
  if (!launcher) return false;
  const int fd = open((parent + "/fd/2").c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  const bool terminal = fd >= 0 && isatty(fd);
  if (fd >= 0) close(fd);
  return terminal;
}
