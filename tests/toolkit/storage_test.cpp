// Files, paths, entries and the executable's ref, on a scratch directory.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <linux/fs.h>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "toolkit/app/AppInfo.h"
#include "toolkit/storage/BEntry.h"
#include "toolkit/storage/BFile.h"
#include "toolkit/app/BMessage.h"
#include "toolkit/storage/BPath.h"
#include "toolkit/storage/PlainFile.h"
#include "toolkit/support/StatusFromErrno.h"

namespace {

namespace fs = std::filesystem;

// A fresh directory per test, resolved so that paths compare as the kit reports them.
class Storage : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zv-storage-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs the string's own writable buffer, and
    // `pattern` then holds the real name.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fDir = fs::canonical(pattern).string();
  }
  void TearDown() override { fs::remove_all(fDir); }

  std::string At(const std::string& name) const { return fDir + "/" + name; }
  // The temporary stream is closed at the end of the statement, so the content is in the file
  // before the caller goes on. An existing file is replaced.
  void Put(const std::string& name, const std::string& content) const {
    std::ofstream(At(name), std::ios::binary) << content;
  }
  // A missing file reads as an empty string here, so tests that care about the difference check
  // for existence separately.
  std::string Get(const std::string& name) const {
    std::ifstream in(At(name), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }

  std::string fDir;
};

// Creating does not truncate; only B_ERASE_FILE does. Writing "abc" over "0123456789" therefore
// leaves "abc3456789", while the erase row ends with just its two new bytes. The refused rows
// check that the old content survives.
TEST_F(Storage, OpenModesCreateTruncateAndPlaceWritesAsDocumented) {
  struct Case {
    const char* label;
    uint32 mode;
    const char* before;  // null: no file
    status_t expected;
    const char* write;  // null: nothing written
    const char* after;  // null: still no file
  } cases[] = {
      {"read-write create, missing", B_READ_WRITE | B_CREATE_FILE, nullptr, B_OK, nullptr, ""},
      {"read-write create, existing", B_READ_WRITE | B_CREATE_FILE, "hello", B_OK, nullptr,
       "hello"},
      {"write-only create writes from the start", B_WRITE_ONLY | B_CREATE_FILE, "0123456789", B_OK,
       "abc", "abc3456789"},
      {"write-only create, missing", B_WRITE_ONLY | B_CREATE_FILE, nullptr, B_OK, "abc", "abc"},
      {"erase truncates", B_WRITE_ONLY | B_ERASE_FILE, "0123456789", B_OK, "ab", "ab"},
      {"open at end appends", B_WRITE_ONLY | B_OPEN_AT_END, "abc", B_OK, "de", "abcde"},
      {"fail if exists, existing", B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, "keep",
       B_FILE_EXISTS, nullptr, "keep"},
      {"fail if exists, missing", B_READ_WRITE | B_CREATE_FILE | B_FAIL_IF_EXISTS, nullptr, B_OK,
       "new", "new"},
      {"read-only, missing", B_READ_ONLY, nullptr, B_ENTRY_NOT_FOUND, nullptr, nullptr},
      {"read-write without create, missing", B_READ_WRITE, nullptr, B_ENTRY_NOT_FOUND, nullptr,
       nullptr},
      {"erase without write access", B_READ_ONLY | B_ERASE_FILE, "keep", B_BAD_VALUE, nullptr,
       "keep"},
      {"no such access mode", 0x0003, "keep", B_BAD_VALUE, nullptr, "keep"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new name per case keeps one row's file from becoming the next row's starting point.
    std::string name = "file" + std::to_string(n++);
    if (c.before != nullptr) Put(name, c.before);
    {
      // The inner block destroys the BFile before the file is read back, so the checks below see
      // what is left once it is closed.
      BFile file(At(name).c_str(), c.mode);
      ASSERT_EQ(file.InitCheck(), c.expected);
      if (c.write != nullptr) {
        EXPECT_EQ(file.Write(c.write, strlen(c.write)), ssize_t(strlen(c.write)));
      }
    }
    // Existence is compared first, because Get alone could not tell an empty file from a missing
    // one.
    EXPECT_EQ(fs::exists(At(name)), c.after != nullptr);
    if (c.after != nullptr) {
      EXPECT_EQ(Get(name), c.after);
    }
  }
}

// The file itself is writable by the test, so these refusals come from the mode each BFile was
// opened with.
TEST_F(Storage, AccessFollowsTheMode) {
  Put("f", "data");
  BFile reader(At("f").c_str(), B_READ_ONLY);
  ASSERT_EQ(reader.InitCheck(), B_OK);
  EXPECT_TRUE(reader.IsReadable());
  EXPECT_FALSE(reader.IsWritable());
  EXPECT_EQ(reader.Write("x", 1), B_PERMISSION_DENIED);
  EXPECT_EQ(reader.WriteAt(0, "x", 1), B_PERMISSION_DENIED);
  EXPECT_EQ(reader.SetSize(0), B_PERMISSION_DENIED);

  BFile writer(At("f").c_str(), B_WRITE_ONLY);
  char c;
  EXPECT_FALSE(writer.IsReadable());
  EXPECT_TRUE(writer.IsWritable());
  EXPECT_EQ(writer.Read(&c, 1), B_PERMISSION_DENIED);
  // None of the refused calls, SetSize(0) among them, may have changed the file.
  EXPECT_EQ(Get("f"), "data");
}

// A failed open must leave the object usable enough to ask: Read and GetSize report the same
// status as InitCheck, not some general error.
TEST_F(Storage, PathsThatCannotBeOpened) {
  fs::create_directory(At("dir"));
  Put("plain", "x");
  ASSERT_EQ(mkfifo(At("fifo").c_str(), 0600), 0);
  struct Case {
    const char* label;
    std::string path;
    uint32 mode;
    status_t expected;
  } cases[] = {
      {"directory, read-only", At("dir"), B_READ_ONLY, B_IS_A_DIRECTORY},
      {"directory, write", At("dir"), B_WRITE_ONLY, B_IS_A_DIRECTORY},
      {"directory, read-write create", At("dir"), B_READ_WRITE | B_CREATE_FILE, B_IS_A_DIRECTORY},
      {"missing directory", At("none/file"), B_READ_WRITE | B_CREATE_FILE, B_ENTRY_NOT_FOUND},
      {"file as a directory", At("plain/file"), B_READ_WRITE | B_CREATE_FILE, B_NOT_A_DIRECTORY},
      // Nobody is at a FIFO's other end: opening it must neither wait nor succeed.
      {"FIFO, read-only", At("fifo"), B_READ_ONLY, B_NOT_ALLOWED},
      {"FIFO, write create", At("fifo"), B_WRITE_ONLY | B_CREATE_FILE, B_NOT_ALLOWED},
      {"FIFO, read-write create", At("fifo"), B_READ_WRITE | B_CREATE_FILE, B_NOT_ALLOWED},
      {"device", "/dev/null", B_READ_WRITE, B_NOT_ALLOWED},
      {"empty path", "", B_READ_ONLY, B_BAD_VALUE},
  };
  for (const Case& c : cases) {
    BFile file(c.path.c_str(), c.mode);
    EXPECT_EQ(file.InitCheck(), c.expected) << c.label;
    char byte;
    EXPECT_EQ(file.Read(&byte, 1), c.expected) << c.label;
    off_t size = -1;
    EXPECT_EQ(file.GetSize(&size), c.expected) << c.label;
  }
  // The cast picks the constructor that takes a path, and a null path is answered like an empty
  // one.
  BFile none(static_cast<const char*>(nullptr), B_READ_ONLY);
  EXPECT_EQ(none.InitCheck(), B_BAD_VALUE);
}

// With B_REFUSE_LINKS a name is opened only when it is the file's one and only name: what a
// link leads to is neither created, truncated nor written, and a loop above the name is
// reported as the loop it is.
TEST_F(Storage, RefusedLinksLeaveTheirTargetsAlone) {
  // The hard link gives this file two names, which is what the "hardlink" row trips over; the
  // other rows involve symbolic links.
  Put("target", "keep me");
  fs::create_symlink(At("target"), At("symlink"));
  fs::create_symlink(At("missing"), At("dangling"));
  fs::create_hard_link(At("target"), At("hardlink"));
  // The link points to itself, so "loop/file" fails while the directory above the file is being
  // resolved, before the name itself is looked at.
  fs::create_symlink(At("loop"), At("loop"));
  // Create and erase together would do the most harm through a followed link: "target" would be
  // emptied and "missing" would come into being. The checks after the loop look for exactly that.
  const uint32 erase = B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE | B_REFUSE_LINKS;
  struct Case {
    const char* name;
    status_t expected;
  } cases[] = {
      {"symlink", B_NOT_ALLOWED},
      {"dangling", B_NOT_ALLOWED},
      {"hardlink", B_NOT_ALLOWED},
      {"loop/file", StatusFromErrno(ELOOP)},
  };
  for (const Case& c : cases) {
    BFile file(At(c.name).c_str(), erase);
    EXPECT_EQ(file.InitCheck(), c.expected) << c.name;
  }
  EXPECT_EQ(Get("target"), "keep me");
  EXPECT_FALSE(fs::exists(At("missing")));

  // The flag refuses links only; a new name is still created.
  BFile own(At("own").c_str(), erase);
  EXPECT_EQ(own.InitCheck(), B_OK);
}

// Replace puts the new bytes in place of a link, not through it, and leaves no other file.
TEST_F(Storage, ReplaceTakesTheNameNotTheLinksTarget) {
  Put("target", "keep me");
  fs::create_symlink(At("target"), At("table"));
  ASSERT_EQ(BFile::Replace(At("table").c_str(), "new", 3), B_OK);
  EXPECT_FALSE(fs::is_symlink(At("table")));
  EXPECT_EQ(Get("table"), "new");
  EXPECT_EQ(Get("target"), "keep me");
  // The two entries are "target" and "table", so a temporary file left behind would make it three.
  EXPECT_EQ(std::distance(fs::directory_iterator(fDir), fs::directory_iterator()), 2);
  EXPECT_EQ(BFile::Replace(At("none/table").c_str(), "new", 3), B_ENTRY_NOT_FOUND);

  // A file the player keeps private stays so.
  chmod(At("table").c_str(), 0600);
  // Replacing puts a new file under the name, so the old file's mode has to be carried over to it;
  // otherwise the default mode would open it to others.
  ASSERT_EQ(BFile::Replace(At("table").c_str(), "newer", 5), B_OK);
  EXPECT_EQ(fs::status(At("table")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

// A file another program could have put where we read: read whole up to its limit, and
// anything but a plain file of its own refused at once, a FIFO with nobody at its other end
// too (a blocking open would wait for ever).
TEST_F(Storage, PlainFilesAloneAreReadAndNothingWaits) {
  Put("small", "twelve bytes");
  Put("large", std::string(65, 'x'));
  fs::create_directory(At("dir"));
  ASSERT_EQ(mkfifo(At("fifo").c_str(), 0600), 0);
  fs::create_symlink(At("small"), At("link"));
  struct Case {
    const char* label;
    std::string path;
    status_t expected;
  } cases[] = {
      {"plain", At("small"), B_OK},
      {"longer than the limit", At("large"), B_BAD_DATA},
      {"FIFO", At("fifo"), B_NOT_ALLOWED},
      {"link", At("link"), B_NOT_ALLOWED},
      {"directory", At("dir"), B_IS_A_DIRECTORY},
      {"endless device", "/dev/zero", B_NOT_ALLOWED},
      {"missing", At("none"), B_ENTRY_NOT_FOUND},
  };
  for (const Case& c : cases) {
    std::string bytes = "before";
    EXPECT_EQ(ReadPlainFile(c.path.c_str(), 64, &bytes), c.expected) << c.label;
    if (c.expected == B_OK) {
      EXPECT_EQ(bytes, "twelve bytes") << c.label;
    }
  }

  // Links followed when asked, to a plain file alone.
  std::string bytes;
  EXPECT_EQ(ReadPlainFile(At("link").c_str(), 64, &bytes, true), B_OK);
  EXPECT_EQ(bytes, "twelve bytes");
  fs::create_symlink(At("fifo"), At("fifo-link"));
  EXPECT_EQ(ReadPlainFile(At("fifo-link").c_str(), 64, &bytes, true), B_NOT_ALLOWED);

  // A folder handed to a library that opens its files: plain files only, and not a link.
  fs::create_directory(At("plain"));
  std::ofstream(At("plain/cache")) << "x";
  EXPECT_TRUE(HoldsPlainFilesOnly(At("plain").c_str()));
  fs::create_directory_symlink(At("plain"), At("plain-link"));
  EXPECT_FALSE(HoldsPlainFilesOnly(At("plain-link").c_str()));
  ASSERT_EQ(mkfifo(At("plain/odd").c_str(), 0600), 0);
  EXPECT_FALSE(HoldsPlainFilesOnly(At("plain").c_str()));
}

// New files left by copies that died before their rename go with the next save: those of
// processes now gone, in the very form a copy names them, and nothing else beside the file.
TEST_F(Storage, ReplaceRemovesWhatDeadCopiesLeft) {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  int status;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  const std::string dead = std::to_string(child), alive = std::to_string(getppid());
  const std::vector<std::string> kept = {"table." + alive + "-0.new",  // a copy saving right now
                                         "table." + dead + "-1.new.bak", "table." + dead + ".new",
                                         "other." + dead + "-1.new", "table.x" + dead + "-1.new",
                                         // the pid and count as no copy writes them
                                         "table.000" + dead + "-0.new", "table." + dead + "- 1.new",
                                         "table." + dead + "--1.new", "table." + dead + "-+1.new",
                                         "table." + dead + "-01.new", "table." + dead + "-1 .new",
                                         "table." + dead + "-4294967296.new"};
  for (const std::string& name : kept) Put(name, "keep");
  Put("table." + dead + "-0.new", "left");
  Put("table." + dead + "-17.new", "left");
  ASSERT_EQ(mkfifo(At("table." + dead + "-2.new").c_str(), 0600), 0);  // not a file of ours

  ASSERT_EQ(BFile::Replace(At("table").c_str(), "new", 3), B_OK);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fDir)) names.push_back(entry.path().filename());
  std::vector<std::string> expected = kept;
  expected.push_back("table");
  expected.push_back("table." + dead + "-2.new");
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(Get("table"), "new");
}

// What went wrong is said in the system's own words, also for errors the kit has no code for.
TEST(StatusText, SaysWhatTheErrnoSays) {
  // The list mixes common errors with rarer ones such as EDQUOT and EFBIG; each must come back as
  // a negative status with its own text.
  for (int error : {ENOSPC, EDQUOT, ELOOP, EIO, EACCES, ENOENT, EFBIG, EROFS}) {
    const status_t status = StatusFromErrno(error);
    EXPECT_LT(status, 0) << strerror(error);
    EXPECT_STREQ(StatusText(status), strerror(error));
  }
  // Errors must stay distinguishable as codes too, not share one general failure.
  EXPECT_NE(StatusFromErrno(ENOSPC), StatusFromErrno(EIO));
  EXPECT_EQ(StatusFromErrno(0), B_OK);
}

// Mode bits do not stop root, so as root the file is made immutable instead, which binds
// root too; where the file system cannot do that the case is skipped.
TEST_F(Storage, NoPermissionIsReported) {
  Put("locked", "old");
  // Opened before the file is locked: the same descriptor is used to set the immutable flag and to
  // clear it again.
  int fd = open(At("locked").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  bool immutable = false;
  if (geteuid() == 0) {
    int flags = 0;
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      // The current flags are read first and one bit is added, so the file's other attributes stay
      // as they were.
      flags |= FS_IMMUTABLE_FL;
      immutable = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    if (!immutable) {
      // The skip returns from the test at once, so the descriptor has to be closed here.
      close(fd);
      GTEST_SKIP() << "running as root on a file system without immutable files";
    }
  } else {
    fs::permissions(At("locked"), fs::perms::owner_read);
  }

  BFile file(At("locked").c_str(), B_WRITE_ONLY | B_CREATE_FILE);
  // An EXPECT, not an ASSERT: a failure must not leave the test before the immutable flag is
  // cleared, or TearDown could not remove the file.
  EXPECT_EQ(file.InitCheck(), B_PERMISSION_DENIED);

  if (immutable) {
    int flags = 0;
    ioctl(fd, FS_IOC_GETFLAGS, &flags);
    flags &= ~FS_IMMUTABLE_FL;
    ioctl(fd, FS_IOC_SETFLAGS, &flags);
  }
  close(fd);
  EXPECT_EQ(Get("locked"), "old");
}

TEST_F(Storage, PositionsSizesAndUnset) {
  BFile file(At("f").c_str(), B_READ_WRITE | B_CREATE_FILE);
  // Positions from here on: the write ends at 11, Seek(-5, SEEK_END) goes to 11 - 5 = 6, reading 3
  // bytes leads to 9, and Seek(1, SEEK_CUR) to 10. ReadAt and WriteAt do not move the position.
  ASSERT_EQ(file.Write("hello world", 11), 11);
  EXPECT_EQ(file.Position(), 11);

  // Zeroed because ReadAt adds no terminator: five bytes are read into eight, and the remaining
  // zeros end the string for the comparison.
  char buffer[8] = {};
  EXPECT_EQ(file.ReadAt(6, buffer, 8), 5);  // short at the end, position unmoved
  EXPECT_STREQ(buffer, "world");
  EXPECT_EQ(file.WriteAt(0, "J", 1), 1);
  EXPECT_EQ(file.Position(), 11);

  EXPECT_EQ(file.Seek(-5, SEEK_END), 6);
  EXPECT_EQ(file.Read(buffer, 3), 3);
  EXPECT_EQ(std::string(buffer, 3), "wor");
  EXPECT_EQ(file.Seek(1, SEEK_CUR), 10);
  EXPECT_EQ(file.ReadAt(-1, buffer, 1), B_BAD_VALUE);

  off_t size = 0;
  // The earlier WriteAt made the text "Jello world"; cutting it to 5 bytes leaves "Jello".
  ASSERT_EQ(file.SetSize(5), B_OK);
  ASSERT_EQ(file.GetSize(&size), B_OK);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(Get("f"), "Jello");

  // After Unset the calls fail with B_NO_INIT, as on an object that was never opened.
  file.Unset();
  EXPECT_EQ(file.InitCheck(), B_NO_INIT);
  EXPECT_EQ(file.Write("x", 1), B_NO_INIT);
  EXPECT_EQ(file.Seek(0, SEEK_SET), B_NO_INIT);
}

// The descriptor must not leak into programs the game might start.
TEST_F(Storage, DescriptorsCloseOnExec) {
  BFile file(At("f").c_str(), B_READ_WRITE | B_CREATE_FILE);
  ASSERT_EQ(file.InitCheck(), B_OK);
  bool found = false;
  // Each entry in this directory is a link from a descriptor number to the open file, which is how
  // the BFile's descriptor is found without asking the class for it.
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    // The comparison works because SetUp resolved fDir; the kernel reports paths with links
    // already resolved. A descriptor whose link cannot be read gives an empty path and is passed
    // over.
    if (fs::read_symlink(fd.path(), error) != At("f")) continue;
    found = true;
    std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
    std::string key;
    unsigned long flags = 0;
    // The file holds pairs of a key and a value, so words are skipped until "flags:", whose value
    // is written in octal.
    while (info >> key && key != "flags:") {
    }
    info >> std::oct >> flags;
    EXPECT_NE(flags & O_CLOEXEC, 0u);
  }
  // Without this the test would pass even if the loop had matched no descriptor.
  EXPECT_TRUE(found);
}

// Size check, save, shorter save over it, load: what the score file goes through.
TEST_F(Storage, MessageRewrittenInPlaceReadsBackWithoutTheOldTail) {
  std::string path = At("High Scores.ZVN");
  off_t size = -1;
  {
    // The size query creates the file as a side effect, so a first run sees 0 bytes rather than an
    // error.
    BFile probe(path.c_str(), B_READ_WRITE | B_CREATE_FILE);
    ASSERT_EQ(probe.GetSize(&size), B_OK);
    EXPECT_EQ(size, 0);
  }
  BMessage longer;
  longer.AddString("N0", "a rather long player name");
  longer.AddInt32("S0", 900);
  BMessage shorter;
  shorter.AddString("N0", "Bo");
  shorter.AddInt32("S0", 150);
  // The order matters: the shorter message goes over the longer one in a mode that does not erase,
  // so the tail of the longer one stays in the file.
  for (const BMessage* m : {&longer, &shorter}) {
    BFile out(path.c_str(), B_WRITE_ONLY | B_CREATE_FILE);
    ASSERT_EQ(m->Flatten(&out), B_OK);
  }
  // The file keeps the longer message's size, which proves that old bytes do follow the new
  // message.
  EXPECT_EQ(fs::file_size(path), uintmax_t(longer.FlattenedSize()));

  BFile in(path.c_str(), B_READ_ONLY);
  BMessage back;
  ASSERT_EQ(back.Unflatten(&in), B_OK);
  const char* name;
  int32 score;
  ASSERT_EQ(back.FindString("N0", &name), B_OK);
  ASSERT_EQ(back.FindInt32("S0", &score), B_OK);
  EXPECT_STREQ(name, "Bo");
  EXPECT_EQ(score, 150);
  // Reading stops at the end of the shorter message, so the leftover bytes are never taken for
  // data.
  EXPECT_EQ(in.Position(), shorter.FlattenedSize());
}

// Trailing and doubled slashes at the end go, the root keeps its single slash and has an empty
// leaf, and an empty leaf argument adds nothing. A leaf that starts with a slash is refused
// instead of replacing the path.
TEST(Path, SetToJoinsAndTrims) {
  struct Case {
    const char* path;
    const char* leaf;
    const char* expected;  // null: fails
    const char* expectedLeaf;
  } cases[] = {
      {"/a/b/c", nullptr, "/a/b/c", "c"},
      {"/a/b//", nullptr, "/a/b", "b"},
      {"/a", "b c", "/a/b c", "b c"},
      {"/a/", "b", "/a/b", "b"},
      {"/", nullptr, "/", ""},
      {"/", "b", "/b", "b"},
      {"/a", "", "/a", "a"},
      {"/a", "/b", nullptr, nullptr},
      {"", nullptr, nullptr, nullptr},
      {nullptr, nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    BPath path(c.path, c.leaf);
    std::string label = std::string(c.path ? c.path : "null") + " + " + (c.leaf ? c.leaf : "null");
    // A failed path must also give up no text: Path() is null, so there is nothing further to
    // compare.
    if (c.expected == nullptr) {
      EXPECT_NE(path.InitCheck(), B_OK) << label;
      EXPECT_EQ(path.Path(), nullptr) << label;
      continue;
    }
    ASSERT_EQ(path.InitCheck(), B_OK) << label;
    EXPECT_STREQ(path.Path(), c.expected) << label;
    EXPECT_STREQ(path.Leaf(), c.expectedLeaf) << label;
  }

  std::string tooLong = "/" + std::string(B_PATH_NAME_LENGTH, 'a');
  EXPECT_EQ(BPath(tooLong.c_str()).InitCheck(), B_NAME_TOO_LONG);
  // The leaf has exactly B_FILE_NAME_LENGTH characters, and buffers of that size, like those used
  // with GetName below, need one place for the terminator.
  std::string leafTooLong = "/" + std::string(B_FILE_NAME_LENGTH, 'a');
  EXPECT_EQ(BPath(leafTooLong.c_str()).InitCheck(), B_NAME_TOO_LONG);

  char cwd[PATH_MAX];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // A relative path is completed with the working directory; "rel/x" need not exist for that.
  EXPECT_EQ(BPath("rel/x"), (std::string(cwd) + "/rel/x").c_str());
}

TEST(Path, ParentAndAppendWorkInPlace) {
  // The score file's path is built this way: executable, its directory, the file name.
  BPath path("/opt/game/zorvane");
  // Source and destination are the same object, so GetParent must not overwrite the path before it
  // has finished reading it.
  ASSERT_EQ(path.GetParent(&path), B_OK);
  EXPECT_STREQ(path.Path(), "/opt/game");
  ASSERT_EQ(path.Append("High Scores.ZVN"), B_OK);
  EXPECT_STREQ(path.Path(), "/opt/game/High Scores.ZVN");
  EXPECT_STREQ(path.Leaf(), "High Scores.ZVN");

  // Refused appends must leave the path as it was, which is checked right after them.
  EXPECT_EQ(path.Append("/etc"), B_BAD_VALUE);
  EXPECT_EQ(path.Append(nullptr), B_BAD_VALUE);
  EXPECT_STREQ(path.Path(), "/opt/game/High Scores.ZVN");
  ASSERT_EQ(path.Append("x/../y"), B_OK);  // kept as written
  EXPECT_STREQ(path.Path(), "/opt/game/High Scores.ZVN/x/../y");

  BPath parent;
  // Both slashes between the parent and the leaf are dropped, giving "/a" and not "/a/".
  ASSERT_EQ(BPath("/a//b").GetParent(&parent), B_OK);
  EXPECT_STREQ(parent.Path(), "/a");
  ASSERT_EQ(BPath("/a").GetParent(&parent), B_OK);
  EXPECT_STREQ(parent.Path(), "/");
  // The root has no parent. The failed call is made in place again and must leave "/" untouched.
  EXPECT_EQ(parent.GetParent(&parent), B_ENTRY_NOT_FOUND);
  EXPECT_STREQ(parent.Path(), "/");
  EXPECT_EQ(BPath().GetParent(&parent), B_NO_INIT);
  // Appending to the root must not double the slash: the result is "/b", not "//b".
  ASSERT_EQ(parent.Append("b"), B_OK);
  EXPECT_STREQ(parent.Path(), "/b");
  EXPECT_EQ(BPath().Append("b"), B_NO_INIT);

  // The copy keeps its own text, so unsetting the original does not affect it.
  BPath copy(parent);
  parent.Unset();
  EXPECT_EQ(parent.InitCheck(), B_NO_INIT);
  EXPECT_STREQ(copy.Path(), "/b");
}

TEST_F(Storage, NormalisingResolvesTheDirectoryNotTheLeaf) {
  fs::create_directories(At("real/sub"));
  fs::create_directory_symlink(At("real"), At("dirlink"));
  fs::create_symlink(At("real/sub"), At("real/leaflink"));
  // The directory part "dirlink/sub/.." is resolved to "real", but "leaflink" stays by name
  // although it leads to "real/sub".
  BPath path(At("dirlink/sub/../leaflink").c_str(), nullptr, true);
  ASSERT_EQ(path.InitCheck(), B_OK);
  EXPECT_STREQ(path.Path(), At("real/leaflink").c_str());
  // A leaf of ".." is not a name to be kept, so here it is resolved together with the directory.
  EXPECT_EQ(BPath(At("dirlink/sub/..").c_str(), nullptr, true), At("real").c_str());
  // Normalising has to look at the directory on disk, so a missing one is an error, unlike for a
  // path taken as written.
  EXPECT_EQ(BPath(At("none/x").c_str(), nullptr, true).InitCheck(), B_ENTRY_NOT_FOUND);
}

TEST_F(Storage, EntriesDoNotFollowLinksUnlessAsked) {
  Put("target", "x");
  fs::create_symlink(At("target"), At("link"));
  fs::create_symlink(At("gone"), At("dangling"));

  // Without the second argument the entry stands for the link itself, so its path is the link's
  // own.
  BEntry link(At("link").c_str());
  ASSERT_EQ(link.InitCheck(), B_OK);
  EXPECT_TRUE(link.IsSymLink());
  BPath path;
  ASSERT_EQ(link.GetPath(&path), B_OK);
  EXPECT_STREQ(path.Path(), At("link").c_str());

  BEntry followed(At("link").c_str(), true);
  EXPECT_TRUE(followed.IsFile());
  ASSERT_EQ(followed.GetPath(&path), B_OK);
  EXPECT_STREQ(path.Path(), At("target").c_str());

  // The dangling link exists as an entry of its own, but following it fails because "gone" is not
  // there.
  EXPECT_TRUE(BEntry(At("dangling").c_str()).Exists());
  EXPECT_EQ(BEntry(At("dangling").c_str(), true).InitCheck(), B_ENTRY_NOT_FOUND);

  // The same through a ref, as the executable's entry is made.
  entry_ref ref(At("link").c_str());
  EXPECT_TRUE(BEntry(&ref).IsSymLink());
  EXPECT_TRUE(BEntry(&ref, true).IsFile());
}

// Only the leaf may be missing. Such an entry is valid, has a name and can be turned into a ref
// and back, while its directory must exist and really be a directory.
TEST_F(Storage, EntriesNameWhatMayNotExistYet) {
  BEntry missing(At("later").c_str());
  ASSERT_EQ(missing.InitCheck(), B_OK);
  EXPECT_FALSE(missing.Exists());
  char name[B_FILE_NAME_LENGTH];
  ASSERT_EQ(missing.GetName(name), B_OK);
  EXPECT_STREQ(name, "later");

  entry_ref ref;
  ASSERT_EQ(missing.GetRef(&ref), B_OK);
  // Refs compare equal by what they name, even when no file is there yet.
  EXPECT_EQ(ref, entry_ref(At("later").c_str()));
  EXPECT_NE(ref, entry_ref(At("other").c_str()));
  EXPECT_EQ(BEntry(&ref).InitCheck(), B_OK);

  EXPECT_EQ(BEntry(At("none/later").c_str()).InitCheck(), B_ENTRY_NOT_FOUND);
  Put("plain", "x");
  EXPECT_EQ(BEntry(At("plain/later").c_str()).InitCheck(), B_NOT_A_DIRECTORY);
  BEntry unset;
  BPath path;
  EXPECT_EQ(unset.GetPath(&path), B_NO_INIT);
  // The cast selects the constructor that takes a ref; a null ref is a bad value, not an unset
  // entry.
  EXPECT_EQ(BEntry(static_cast<const entry_ref*>(nullptr)).InitCheck(), B_BAD_VALUE);
}

TEST(AppInfo, ExecutableRefNamesThisTestProgram) {
  entry_ref ref;
  ASSERT_EQ(zv_executable_ref(&ref), B_OK);
  ASSERT_FALSE(ref.path.empty());
  EXPECT_EQ(ref.path[0], '/');
  BEntry entry(&ref);
  EXPECT_TRUE(entry.IsFile());
  char name[B_FILE_NAME_LENGTH];
  ASSERT_EQ(entry.GetName(name), B_OK);
  // This is the name of the test binary itself, so renaming the binary means changing this line.
  EXPECT_STREQ(name, "toolkit_tests");
  EXPECT_EQ(zv_executable_ref(nullptr), B_BAD_VALUE);
}

TEST_F(Storage, LinkTargetsOfAnyLengthAndRelativeOnes) {
  // The target is 3001 characters long and need not exist; a link's text can be read without
  // following it. It would come back cut short if the reader used a small fixed buffer.
  std::string longTarget = "/" + std::string(3000, 'x');
  ASSERT_EQ(symlink(longTarget.c_str(), At("long").c_str()), 0);
  // A relative target counts from the directory that holds the link, not from the working
  // directory, hence At("sibling") below.
  ASSERT_EQ(symlink("sibling", At("relative").c_str()), 0);
  Put("plain", "x");

  entry_ref ref;
  ASSERT_EQ(zv_link_target_ref(At("long").c_str(), &ref), B_OK);
  EXPECT_EQ(ref.path, longTarget);
  ASSERT_EQ(zv_link_target_ref(At("relative").c_str(), &ref), B_OK);
  EXPECT_EQ(ref.path, At("sibling"));
  EXPECT_EQ(zv_link_target_ref(At("none").c_str(), &ref), B_ENTRY_NOT_FOUND);
  // The file exists but is not a link, so the answer differs from that for a missing name.
  EXPECT_EQ(zv_link_target_ref(At("plain").c_str(), &ref), B_BAD_VALUE);
}

}  // namespace
