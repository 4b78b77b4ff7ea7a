// Where the high-score file is kept: beside the executable, or in the player's data folder.
#include <fcntl.h>
#include <pwd.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/views/ModesBindRoot.h"
#include "tests/views/ScoreFiles.h"
#include "views/ScoreFilePlace.h"

using namespace score_test;
namespace fs = std::filesystem;

namespace {

// How each kind reaches ScoreFilePath: an absolute path whose folder does not exist yet, a null
// pointer, the bare word "data", and the path of a regular file, under which no folder can be
// made.
enum class DataHome { kSet, kUnset, kRelative, kAFile };
// kUnderTheFile is a path that cannot be opened: the choice is still returned, and does not fall
// back to the home share.
enum class Expect { kBeside, kDataHome, kHomeShare, kUnderTheFile };

struct PlaceCase {
  const char* what;
  bool gameFolderWritable;
  // An old table does not make a read-only folder count as usable: that case still expects the
  // data folder.
  bool fileBeside;
  DataHome dataHome;
  Expect expect;
};

// GoogleTest finds this by argument type; without it a failure would print the struct's raw bytes.
void PrintTo(const PlaceCase& c, std::ostream* out) { *out << c.what; }

class ScorePlace : public testing::TestWithParam<PlaceCase> {
protected:
  void SetUp() override {
    // mkdtemp fills in the six X's in place, so it needs a buffer it can write to.
    std::string pattern = (fs::temp_directory_path() / "zv-place-XXXXXX").string();
    fRoot = mkdtemp(pattern.data());
    fs::create_directories(Game());
    fs::create_directories(Home());
  }
  void TearDown() override {
    std::error_code ignored;
    // A case may leave the folder read-only, and entries cannot be removed from it until the owner
    // may write again, so this comes before remove_all.
    fs::permissions(Game(), fs::perms::owner_all, ignored);
    fs::remove_all(fRoot, ignored);
  }
  std::string Game() const { return fRoot + "/usr/games"; }
  std::string Home() const { return fRoot + "/home"; }
  std::string Beside() const { return Game() + "/" + kHighScoreFileName; }

  std::string fRoot;
};

// True when nothing can be made in `directory` now: root's override of the modes is gone.
bool CannotMakeFilesIn(const std::string& directory) {
  const std::string probe = directory + "/probe";
  // O_EXCL makes success mean that a new file was made, not that one already there was opened.
  const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return true;
  close(fd);
  unlink(probe.c_str());
  return false;
}

TEST_P(ScorePlace, ChoosesTheFolder) {
  const PlaceCase& c = GetParam();
  // Written while the folder still has its write permission, which may be taken away below.
  if (c.fileBeside) WriteTable(Beside(), {{"Old", 500}});
  const std::string dataFile = fRoot + "/data-file";
  std::ofstream(dataFile) << "not a folder";
  std::string dataHome;
  switch (c.dataHome) {
    case DataHome::kSet: dataHome = fRoot + "/data"; break;
    case DataHome::kUnset: break;
    case DataHome::kRelative: dataHome = "data"; break;
    case DataHome::kAFile: dataHome = dataFile; break;
  }

  ModesBindRoot modes;
  if (!c.gameFolderWritable) {
    // Read and search rights stay, so an old table inside can still be reached; only making or
    // removing names is refused.
    fs::permissions(Game(), fs::perms::owner_read | fs::perms::owner_exec);
    if (!CannotMakeFilesIn(Game()))
      GTEST_SKIP() << "this process writes into a read-only folder (root, without a way to "
                      "drop CAP_DAC_OVERRIDE)";
  }
  // An unset variable goes in as null, because the empty string left in dataHome would mean set
  // but empty.
  const std::string path = ScoreFilePath(
      Game(), c.dataHome == DataHome::kUnset ? nullptr : dataHome.c_str(), Home().c_str());

  std::string expected;
  switch (c.expect) {
    case Expect::kBeside: expected = Beside(); break;
    case Expect::kDataHome: expected = fRoot + "/data/zorvane/" + kHighScoreFileName; break;
    case Expect::kHomeShare:
      expected = Home() + "/.local/share/zorvane/" + kHighScoreFileName;
      break;
    case Expect::kUnderTheFile: expected = dataFile + "/zorvane/" + kHighScoreFileName; break;
  }
  EXPECT_EQ(path, expected);
  // The data folder is made for the file, and only when it is used.
  const std::string folder = fs::path(expected).parent_path().string();
  // The else branch also covers kUnderTheFile, where no other data folder may appear as a side
  // effect.
  if (c.expect == Expect::kDataHome || c.expect == Expect::kHomeShare) {
    EXPECT_TRUE(fs::is_directory(folder));
  } else {
    EXPECT_FALSE(fs::exists(fRoot + "/data"));
    EXPECT_FALSE(fs::exists(Home() + "/.local"));
  }
  // An old table beside the executable is kept whole, wherever the new one goes.
  if (c.fileBeside) {
    EXPECT_EQ(ReadBytes(Beside()), TableMessage({{"Old", 500}}).Flatten());
  }
}

// The writable cases set a usable data home as well, to show that the executable's folder wins
// over it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScorePlace,
    testing::Values(PlaceCase{"writable folder", true, false, DataHome::kSet, Expect::kBeside},
                    PlaceCase{"writable folder with its old file", true, true, DataHome::kSet,
                              Expect::kBeside},
                    PlaceCase{"read-only folder, XDG_DATA_HOME set", false, false, DataHome::kSet,
                              Expect::kDataHome},
                    PlaceCase{"read-only folder, XDG_DATA_HOME unset", false, false,
                              DataHome::kUnset, Expect::kHomeShare},
                    PlaceCase{"read-only folder, XDG_DATA_HOME relative", false, false,
                              DataHome::kRelative, Expect::kHomeShare},
                    PlaceCase{"read-only folder with a file in it", false, true, DataHome::kSet,
                              Expect::kDataHome},
                    PlaceCase{"read-only folder, data home unusable", false, false,
                              DataHome::kAFile, Expect::kUnderTheFile}),
    // The case's words run together as a test name: "read-only folder" is ReadOnlyFolder.
    [](const testing::TestParamInfo<PlaceCase>& info) {
      std::string name;
      bool wordStart = true;
      for (const char* p = info.param.what; *p; p++) {
        // GoogleTest allows only letters, digits and underscores here. "read-only folder,
        // XDG_DATA_HOME set" becomes ReadOnlyFolderXDG_DATA_HOMESet: the comma and blank each set
        // wordStart, which capitalises one letter.
        if (!isalnum(static_cast<unsigned char>(*p)) && *p != '_') {
          wordStart = true;
          continue;
        }
        name += wordStart ? static_cast<char>(toupper(static_cast<unsigned char>(*p))) : *p;
        wordStart = false;
      }
      return name;
    });

// A player whose HOME is unset, empty or relative (a stripped environment, a service) still
// has a home: the account's, from the password database. Run as an account of its own (the
// unprivileged "nobody"), so that the test makes nothing in a real home.
TEST(ScorePlaceHome, WithoutAUsableHomeTheAccountsOwnStands) {
  if (getuid() != 0) GTEST_SKIP() << "needs root, to become an account whose home is not ours";
  constexpr uid_t kNobody = 65534;
  const passwd* account = getpwuid(kNobody);
  if (account == nullptr || account->pw_dir[0] != '/') GTEST_SKIP() << "no such account here";
  const std::string expected =
      std::string(account->pw_dir) + "/.local/share/zorvane/" + kHighScoreFileName;
  for (const char* home : {static_cast<const char*>(nullptr), "", "home"}) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    if (child == 0) {
      // The folder given is /usr, which this account cannot write, as a package's game folder.
      if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(3);
      unsetenv("XDG_DATA_HOME");
      if (home != nullptr) setenv("HOME", home, 1);
      else unsetenv("HOME");
      const std::string path = ScoreFilePath("/usr");
      _exit(write(pipeFds[1], path.data(), path.size()) == ssize_t(path.size()) ? 0 : 4);
    }
    close(pipeFds[1]);
    std::string path;
    char chunk[512];
    for (ssize_t n; (n = read(pipeFds[0], chunk, sizeof chunk)) > 0;) path.append(chunk, size_t(n));
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(path, expected) << "HOME " << (home ? "\"" + std::string(home) + "\"" : "unset");
  }
}

// With neither folder usable the table lives in memory, and the player is told once.
TEST(ScorePlaceUnusable, TheViewKeepsItsTableInMemory) {
  ScoreDirectory directory;
  const std::string dataFile = directory.Path() + "/data-file";
  std::ofstream(dataFile) << "not a folder";
  ModesBindRoot modes;
  fs::permissions(directory.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  const bool readOnly = CannotMakeFilesIn(directory.Path());
  // The data home is a regular file and there is no home, so no fallback is left.
  const std::string path = ScoreFilePath(directory.Path(), dataFile.c_str(), nullptr);
  // Restored before the skip, so the folder can be cleaned up on either way out. It is also
  // writable again when the view starts, so the last check shows that the view did not turn back
  // to it.
  fs::permissions(directory.Path(), fs::perms::owner_all);
  if (!readOnly) GTEST_SKIP() << "this process writes into a read-only folder";

  // The view takes a folder, so the file name is cut off here; the error line must still name the
  // full path.
  ScoreView::SetScoreDirectory(fs::path(path).parent_path().c_str());
  std::unique_ptr<ScoreView> view;
  std::string errors = StderrOf([&] { view = MakeView(); });
  EXPECT_EQ(CountLines(errors), 1) << errors;
  EXPECT_NE(errors.find(path), std::string::npos) << errors;
  EXPECT_EQ(RowsOf(*view), FreshRows());
  EXPECT_FALSE(fs::exists(directory.File()));
}

}  // namespace
