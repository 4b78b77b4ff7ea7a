// The high-score file against faults and company: a save that fails halfway, links in the
// file's place, two copies of the game saving into one folder, and very long paths.
#include <gtest/gtest.h>
#include <signal.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/views/ScoreFiles.h"
#include "toolkit/interface/BTextControl.h"

using namespace score_test;
namespace fs = std::filesystem;

namespace {

std::vector<Row> Custom() {
  std::vector<Row> rows;
  for (int i = 0; i < 10; i++) rows.push_back({"Old" + std::to_string(i), 900 - 50 * i});
  return rows;
}

// Offers `score` as the end of a game does, types `name` and saves; the trace is dropped.
void EnterScore(ScoreView* view, int32 score, const char* name) {
  view->Display(kDisplayNewScore, score);
  view->NameControl()->SetText(name);
  testing::internal::CaptureStdout();
  view->AddToHighScore();
  testing::internal::GetCapturedStdout();
}

std::vector<std::string> Entries(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// While it lives, files this process writes cannot grow past `bytes`: a write across the
// limit is cut short and the next one fails with EFBIG, as on a disk that fills up.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes) {
    fOldHandler = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &fOld);
    rlimit limit = fOld;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &fOld);
    signal(SIGXFSZ, fOldHandler);
  }

private:
  rlimit fOld{};
  sighandler_t fOldHandler;
};

// What `action` writes to standard error, caught in a pipe: a file would be cut short too.
template <typename Action>
std::string PipedStderr(Action action) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  fflush(stderr);
  const int saved = dup(2);
  dup2(fds[1], 2);
  close(fds[1]);
  action();
  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  close(fds[0]);
  return text;
}

// A save that cannot be written whole leaves the earlier file as it was and nothing beside
// it, says why in one line, and keeps the new row in the table shown.
TEST(FailedSave, LeavesTheEarlierFileWhole) {
  const size_t whole = TableMessage(Custom()).Flatten().size();
  for (size_t limit : {size_t(0), size_t(1), whole / 2, whole - 1}) {
    ScoreDirectory directory;
    WriteTable(directory.File(), Custom());
    const std::vector<char> before = ReadBytes(directory.File());
    auto view = MakeView();

    std::string errors;
    {
      FileSizeLimit cut(limit);
      errors = PipedStderr([&] {
        view->Display(kDisplayNewScore, 5000);
        view->NameControl()->SetText("Lost");
        view->AddToHighScore();
      });
    }
    EXPECT_EQ(ReadBytes(directory.File()), before) << "cut at " << limit;
    EXPECT_EQ(Entries(directory.Path()), std::vector<std::string>{kHighScoreFileName})
        << "cut at " << limit;
    EXPECT_EQ(CountLines(errors), 1) << errors;
    EXPECT_NE(errors.find(strerror(EFBIG)), std::string::npos) << errors;
    EXPECT_EQ(view->Row(0).score, 5000);
    EXPECT_EQ(RowsOf(*MakeView()), Custom()) << "cut at " << limit;
  }
}

// What may stand at the file's name instead of a file of its own, and what it leads to.
struct LinkCase {
  const char* what;
  // Makes the name in `directory`, leading to `target`, which it may create first.
  std::function<void(const std::string& name, const std::string& target)> make;
  bool targetExists;
  std::vector<char> targetBytes;
};

// Failures and test listings name the case, not its bytes.
void PrintTo(const LinkCase& c, std::ostream* out) { *out << c.what; }

class LinkInPlace : public testing::TestWithParam<LinkCase> {};

// The link is a damaged file: fresh rows and one line at the start, nothing written through
// it, and the first save puts a file of the game's own in its place.
TEST_P(LinkInPlace, IsNeverFollowed) {
  ScoreDirectory directory;
  fs::create_directory(directory.Path() + "/elsewhere");
  const std::string target = directory.Path() + "/elsewhere/notes.txt";
  if (GetParam().targetExists) WriteBytes(target, GetParam().targetBytes);
  GetParam().make(directory.File(), target);

  std::unique_ptr<ScoreView> view;
  std::string errors = StderrOf([&] { view = MakeView(); });
  EXPECT_EQ(RowsOf(*view), FreshRows());
  EXPECT_EQ(CountLines(errors), 1) << errors;

  errors = StderrOf([&] { EnterScore(view.get(), 700, "Mine"); });
  EXPECT_EQ(errors, "");
  EXPECT_EQ(fs::exists(target), GetParam().targetExists);
  if (GetParam().targetExists) {
    EXPECT_EQ(ReadBytes(target), GetParam().targetBytes);
  }
  struct stat info;
  ASSERT_EQ(lstat(directory.File().c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(info.st_nlink, 1u);
  EXPECT_EQ(MakeView()->Row(0).score, 700);
}

void Symlink(const std::string& name, const std::string& target) {
  fs::create_symlink(target, name);
}
void HardLink(const std::string& name, const std::string& target) {
  fs::create_hard_link(target, name);
}

const std::vector<char> kNotes = {'m', 'y', ' ', 'n', 'o', 't', 'e', 's', '\n'};

INSTANTIATE_TEST_SUITE_P(
    Links, LinkInPlace,
    testing::Values(LinkCase{"SymlinkToText", Symlink, true, kNotes},
                    LinkCase{"SymlinkToEmptyFile", Symlink, true, {}},
                    LinkCase{"DanglingSymlink", Symlink, false, {}},
                    LinkCase{"HardLinkToText", HardLink, true, kNotes},
                    LinkCase{"HardLinkToATable", HardLink, true, TableMessage(Custom()).Flatten()}),
    [](const testing::TestParamInfo<LinkCase>& info) { return info.param.what; });

// A copy of the game in a process of its own: it loads the table, offers the score, writes a
// byte to `ready` (if not -1) and waits for one on `go` before it saves `score` under `name`.
// It exits with 0 when the table it then shows holds every row of `mustShow`, and with 2 when
// its save gave up waiting for the others' lock and said so.
pid_t StartCopy(int ready, int go, const char* name, int32 score, std::vector<Row> mustShow) {
  fflush(nullptr);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (freopen("/dev/null", "w", stdout) == nullptr) _exit(3);
  auto view = MakeView();
  view->Display(kDisplayNewScore, score);
  view->NameControl()->SetText(name);
  char byte = 'r';
  if (ready >= 0 && write(ready, &byte, 1) != 1) _exit(3);
  if (read(go, &byte, 1) < 0) _exit(3);
  const std::string errors = StderrOf([&] { view->AddToHighScore(); });
  if (errors.find("locked") != std::string::npos) _exit(2);
  const std::vector<Row> shown = RowsOf(*view);
  for (const Row& row : mustShow) {
    if (std::find(shown.begin(), shown.end(), row) == shown.end()) _exit(1);
  }
  fflush(nullptr);
  _exit(0);
}

int Wait(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Pipe {
  Pipe() { EXPECT_EQ(pipe(fds), 0); }
  ~Pipe() {
    for (int fd : fds)
      if (fd >= 0) close(fd);
  }
  // One byte for each of `readers`, in one write, so that they wake together.
  void Release(size_t readers) {
    const std::string bytes(readers, 'g');
    EXPECT_EQ(write(fds[1], bytes.data(), readers), ssize_t(readers));
  }
  int fds[2] = {-1, -1};
};

// Two copies started on one table, each waiting for its player while the other saves: the
// file ends with both rows, and the second to save shows the first one's row too. Nobody
// holds the file's lock while a player types.
TEST(TwoCopies, SavingInTurnKeepBothRows) {
  ScoreDirectory directory;
  WriteTable(directory.File(), Custom());
  Pipe first, second, ready;
  const pid_t a = StartCopy(ready.fds[1], first.fds[0], "First", 3000, {});
  const pid_t b = StartCopy(ready.fds[1], second.fds[0], "Second", 2000, {{"First", 3000}});
  char bytes[2];
  for (size_t got = 0; got < 2;) {
    const ssize_t n = read(ready.fds[0], bytes + got, 2 - got);
    ASSERT_GT(n, 0);
    got += size_t(n);
  }

  const int fd = open(directory.File().c_str(), O_RDONLY);
  EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0) << "the file is locked while the players type";
  close(fd);

  first.Release(1);
  EXPECT_EQ(Wait(a), 0);
  second.Release(1);
  EXPECT_EQ(Wait(b), 0) << "the second copy does not show the first one's row";

  std::vector<Row> expected = Custom();
  expected.insert(expected.begin(), {{"First", 3000}, {"Second", 2000}});
  expected.resize(10);
  EXPECT_EQ(RowsOf(*MakeView()), expected);
}

// Ten copies released at the same moment, each with a score of its own. Each save waits for
// the lock a moment only, so on a slow machine the last in the queue may give up, as a player
// would see it: in one line, its row kept on screen alone. Every row that was saved is kept.
TEST(TwoCopies, SavingAtOnceKeepEveryRow) {
  for (int round = 0; round < 10; round++) {
    ScoreDirectory directory;
    WriteTable(directory.File(), Custom());
    Pipe go;
    std::vector<pid_t> copies;
    for (int i = 0; i < 10; i++) {
      const std::string name = "Copy" + std::to_string(i);
      copies.push_back(StartCopy(-1, go.fds[0], name.c_str(), 5000 + i, {{name, 5000 + i}}));
    }
    go.Release(10);
    std::vector<Row> expected;
    for (int i = 9; i >= 0; i--) {
      const int status = Wait(copies[size_t(i)]);
      EXPECT_TRUE(status == 0 || status == 2) << "round " << round << ", copy " << i;
      if (status == 0) expected.push_back({"Copy" + std::to_string(i), 5000 + i});
    }
    // The first to take the lock never waits, and the second waits for one save alone.
    EXPECT_GE(expected.size(), 2u) << "round " << round;
    for (const Row& row : Custom()) expected.push_back(row);
    expected.resize(10);
    ASSERT_EQ(RowsOf(*MakeView()), expected) << "round " << round;
    ASSERT_EQ(Entries(directory.Path()), std::vector<std::string>{kHighScoreFileName});
  }
}

// Another program holding the file's lock for good (here another open of it, which flock
// treats as a stranger): neither the first start's fresh table nor a save waits for it beyond
// a moment. The table shown keeps what it would have saved, one line says why, and the file
// stays as it was.
TEST(LockedElsewhere, NeitherStartNorSaveWaitsForIt) {
  using Clock = std::chrono::steady_clock;
  const auto elapsedMs = [](Clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
  };
  for (bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "an empty file at start" : "a save");
    ScoreDirectory directory;
    if (empty) std::ofstream(directory.File()).close();
    else WriteTable(directory.File(), Custom());
    const std::vector<char> before = ReadBytes(directory.File());
    const int holder = open(directory.File().c_str(), O_RDONLY);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);

    std::unique_ptr<ScoreView> view;
    auto start = Clock::now();
    std::string errors = StderrOf([&] { view = MakeView(); });
    EXPECT_LT(elapsedMs(start), 1000);
    EXPECT_EQ(RowsOf(*view), empty ? FreshRows() : Custom());
    EXPECT_EQ(CountLines(errors), empty ? 1 : 0) << errors;
    if (!empty) {
      start = Clock::now();
      errors = StderrOf([&] { EnterScore(view.get(), 5000, "Held"); });
      EXPECT_LT(elapsedMs(start), 1000);
      EXPECT_EQ(CountLines(errors), 1) << errors;
      EXPECT_STREQ(view->Row(0).name, "Held");
    }
    EXPECT_NE(errors.find("locked"), std::string::npos) << errors;
    EXPECT_EQ(ReadBytes(directory.File()), before);
    close(holder);
  }
}

// The folder made read-only while the game runs (a read-only bind mount, as root in a mount
// namespace of its own; skipped where that cannot be had): Save says so in the system's words.
TEST(ReadOnlyMidRun, SaveSaysTheFileSystemIsReadOnly) {
  ScoreDirectory directory;
  WriteTable(directory.File(), Custom());
  auto view = MakeView();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const char* folder = directory.Path().c_str();
    if (unshare(CLONE_NEWNS) != 0 ||
        mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(folder, folder, nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, folder, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      _exit(77);
    const std::string errors = StderrOf([&] { EnterScore(view.get(), 5000, "Late"); });
    _exit(CountLines(errors) == 1 && errors.find(strerror(EROFS)) != std::string::npos &&
                  std::string(view->Row(0).name) == "Late"
              ? 0
              : 1);
  }
  const int status = Wait(child);
  if (status == 77) GTEST_SKIP() << "no read-only bind mount here";
  EXPECT_EQ(status, 0);
  EXPECT_EQ(RowsOf(*MakeView()), Custom());
}

// A folder far deeper than 1,024 bytes, well inside what the system allows.
TEST(LongPath, KeepsTheTable) {
  ScoreDirectory top;
  std::string deep = top.Path();
  while (deep.size() < 3000) deep += "/" + std::string(200, 'd');
  fs::create_directories(deep);
  ScoreView::SetScoreDirectory(deep.c_str());

  std::string errors = StderrOf([&] { EnterScore(MakeView().get(), 600, "Deep"); });
  EXPECT_EQ(errors, "");
  auto again = MakeView();
  EXPECT_EQ(std::string(again->ScorePath()), deep + "/" + kHighScoreFileName);
  EXPECT_STREQ(again->Row(0).name, "Deep");
}

}  // namespace
