// Tests of the font path cache: what it remembers, what makes it stale, damaged files, and
// the font engine skipping fontconfig while the cache stands.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit/drawing/BFont.h"
#include "toolkit/drawing/FontEngine.h"
#include "toolkit/drawing/font/FontPathCache.h"

namespace {

constexpr const char* kPlainFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A scratch directory that is the process's cache and configuration home for the test.
class CacheHome : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/zv-font-cache-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    fDir = pattern;
    setenv("XDG_CACHE_HOME", (fDir + "/cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (fDir + "/config").c_str(), 1);
    unsetenv("FONTCONFIG_FILE");
    unsetenv("FONTCONFIG_PATH");
  }
  void TearDown() override { std::system(("rm -rf '" + fDir + "'").c_str()); }

  // A file standing in for a font: the cache looks at its state, never inside it.
  std::string Font(const std::string& name, const std::string& content = "glyphs") {
    const std::string path = fDir + "/" + name;
    WriteFile(path, content);
    return path;
  }

  std::string fDir;
};

using FontPathCacheTest = CacheHome;

TEST_F(FontPathCacheTest, RemembersTheFacesAndTheirOrder) {
  const FontPathCache cache(FontPathCache::DefaultFile());
  const std::vector<FontPathCache::Face> saved = {{Font("with space.ttc"), 2}, {Font("b.ttf"), 0}};
  ASSERT_TRUE(cache.Save(saved));
  struct stat info;
  ASSERT_EQ(stat((fDir + "/cache/zorvane").c_str(), &info), 0);  // created, private
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  std::vector<FontPathCache::Face> loaded;
  ASSERT_TRUE(cache.Load(2, &loaded));
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0].file, saved[0].file);
  EXPECT_EQ(loaded[0].index, 2);
  EXPECT_EQ(loaded[1].file, saved[1].file);
  EXPECT_FALSE(cache.Load(3, &loaded));  // a cache of two faces cannot answer for three

  // The fallbacks found for what those faces lack come after them, in their order.
  const std::vector<FontPathCache::Face> more = {{Font("cjk.ttc"), 1}, {Font("other.ttf"), 0}};
  ASSERT_TRUE(cache.Save(saved, more));
  std::vector<FontPathCache::Face> fallbacks;
  ASSERT_TRUE(cache.Load(2, &loaded, &fallbacks));
  EXPECT_EQ(loaded[1].file, saved[1].file);
  ASSERT_EQ(fallbacks.size(), 2u);
  EXPECT_EQ(fallbacks[0].file, more[0].file);
  EXPECT_EQ(fallbacks[0].index, 1);
  EXPECT_EQ(fallbacks[1].file, more[1].file);
  EXPECT_FALSE(cache.Load(3, &loaded, &fallbacks));  // a fallback is no face of the game's
}

TEST_F(FontPathCacheTest, AnyChangeToAFontOrToTheConfigurationMakesItStale) {
  struct Case {
    const char* what;
    void (*change)(const std::string& font, const std::string& home);
  } cases[] = {
      {"font touched",
       [](const std::string& font, const std::string&) {
         const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 5}};
         utimensat(AT_FDCWD, font.c_str(), times, 0);
       }},
      {"font grown", [](const std::string& font,
                        const std::string&) { std::ofstream(font, std::ios::app) << "more"; }},
      {"font replaced alike",
       [](const std::string& font, const std::string&) {
         // Same size and time, another file: what an upgrade that keeps times looks like.
         struct stat old;
         stat(font.c_str(), &old);
         const std::string aside = font + ".new";
         WriteFile(aside, ReadFile(font));
         const timespec times[2] = {old.st_atim, old.st_mtim};
         utimensat(AT_FDCWD, aside.c_str(), times, 0);
         rename(aside.c_str(), font.c_str());
       }},
      {"font removed", [](const std::string& font, const std::string&) { unlink(font.c_str()); }},
      {"user configuration created",
       [](const std::string&, const std::string& home) {
         mkdir((home + "/config").c_str(), 0700);
         mkdir((home + "/config/fontconfig").c_str(), 0700);
         WriteFile(home + "/config/fontconfig/fonts.conf", "<fontconfig/>");
       }},
      {"another configuration file",
       [](const std::string&, const std::string&) {
         setenv("FONTCONFIG_FILE", "/etc/fonts/other.conf", 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FontPathCache cache(FontPathCache::DefaultFile());
    const std::string font = Font("face.ttf");
    ASSERT_TRUE(cache.Save({{font, 0}, {Font("bold.ttf"), 0}}));
    std::vector<FontPathCache::Face> loaded;
    ASSERT_TRUE(cache.Load(2, &loaded));
    c.change(font, fDir);
    EXPECT_FALSE(cache.Load(2, &loaded));
    unsetenv("FONTCONFIG_FILE");
    std::system(("rm -rf '" + fDir + "/config'").c_str());
  }
}

TEST_F(FontPathCacheTest, ADamagedCacheIsIgnoredAndThenRewritten) {
  const FontPathCache cache(FontPathCache::DefaultFile());
  const std::vector<FontPathCache::Face> faces = {{Font("a.ttf"), 0}, {Font("b.ttf"), 1}};
  ASSERT_TRUE(cache.Save(faces));
  const std::string file = FontPathCache::DefaultFile();
  const std::string good = ReadFile(file);
  const size_t firstFace = good.find("\nface ") + 1;
  const size_t secondFace = good.find("\nface ", firstFace) + 1;
  const size_t end = good.rfind("end\n");
  ASSERT_NE(end, std::string::npos);
  // Replaces the first `from` in the face lines.
  auto replaced = [&good, firstFace](const std::string& from, const std::string& to) {
    std::string text = good;
    text.replace(text.find(from, firstFace), from.size(), to);
    return text;
  };
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"cut in the header", good.substr(0, 7)},
      {"another version", "zorvane font paths 2" + good.substr(good.find('\n'))},
      {"cut after the first face", good.substr(0, secondFace)},
      {"cut inside a face", good.substr(0, secondFace + 9)},
      {"no end line", good.substr(0, end)},
      {"no final line break", good.substr(0, good.size() - 1)},
      {"a line after the end", good + "face 0 x\n"},
      {"one face missing", good.substr(0, firstFace) + good.substr(secondFace)},
      {"a face too many",
       good.substr(0, end) + good.substr(secondFace, end - secondFace) + "end\n"},
      {"an index that is no number", replaced("face 1 ", "face x ")},
      {"a negative index", replaced("face 1 ", "face -1 ")},
      {"an index with a leading zero", replaced("face 1 ", "face 01 ")},
      {"a relative path", replaced(" /", " ")},
      {"the size altered", replaced(" 6 ", " 7 ")},
      {"a CR LF line end", replaced("\n", "\r\n")},
      {"binary junk", std::string("\0\xff\x01zorvane", 10)},
      {"oversized", good + std::string(70000, '#')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(file, c.text);
    std::vector<FontPathCache::Face> loaded;
    EXPECT_FALSE(cache.Load(2, &loaded));
    EXPECT_TRUE(loaded.empty());
    ASSERT_TRUE(cache.Save(faces));
    EXPECT_EQ(ReadFile(file), good);
    EXPECT_TRUE(cache.Load(2, &loaded));
  }
  // A directory where the file should be: nothing to load, and nothing replaces it.
  unlink(file.c_str());
  ASSERT_EQ(mkdir(file.c_str(), 0700), 0);
  mkdir((file + "/inside").c_str(), 0700);
  std::vector<FontPathCache::Face> loaded;
  EXPECT_FALSE(cache.Load(2, &loaded));
  EXPECT_FALSE(cache.Save(faces));
}

TEST_F(FontPathCacheTest, OnlyWholeAbsolutePathsOfFilesThatExistAreRemembered) {
  const FontPathCache cache(FontPathCache::DefaultFile());
  const std::string font = Font("a.ttf");
  EXPECT_FALSE(cache.Save({{"fonts/a.ttf", 0}}));
  EXPECT_FALSE(cache.Save({{fDir + "/missing.ttf", 0}}));
  EXPECT_FALSE(cache.Save({{fDir, 0}}));  // a directory
  EXPECT_FALSE(cache.Save({{Font("line\nbreak.ttf"), 0}}));
  EXPECT_FALSE(cache.Save({{font, -1}}));
  std::vector<FontPathCache::Face> loaded;
  EXPECT_FALSE(cache.Load(1, &loaded));  // none of those wrote anything

  const FontPathCache none("");
  EXPECT_FALSE(none.Save({{font, 0}}));
  EXPECT_FALSE(none.Load(1, &loaded));
}

TEST(FontPathCacheFile, LivesInTheUsersCacheDirectory) {
  const std::string home = getenv("HOME") ? getenv("HOME") : "";
  struct Case {
    const char* xdg;   // null: unset
    const char* home;  // null: unset
    const char* file;
  } cases[] = {
      {"/xdg", "/home/u", "/xdg/zorvane/fonts"},
      {nullptr, "/home/u", "/home/u/.cache/zorvane/fonts"},
      {"", "/home/u", "/home/u/.cache/zorvane/fonts"},
      {"relative", "/home/u", "/home/u/.cache/zorvane/fonts"},  // only an absolute one counts
      {nullptr, nullptr, ""},
      {nullptr, "relative", ""},
  };
  for (const Case& c : cases) {
    c.xdg ? setenv("XDG_CACHE_HOME", c.xdg, 1) : unsetenv("XDG_CACHE_HOME");
    c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
    EXPECT_EQ(FontPathCache::DefaultFile(), c.file)
        << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
  }
  home.empty() ? unsetenv("HOME") : setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CACHE_HOME");
}

// The engine loads its faces once per process, and CTest runs each test in a process of its
// own; run alone in a shared process, these have nothing left to observe.
class FontEngineCache : public CacheHome {
protected:
  void SetUp() override {
    if (FontEngine::LoadMilliseconds() > 0) GTEST_SKIP() << "the faces are loaded already";
    CacheHome::SetUp();
  }
};

TEST_F(FontEngineCache, AStandingCacheOpensItsFilesWithoutFontconfig) {
  // The plain face stands in for the bold one too, which fontconfig would never choose:
  // equal widths prove the faces came from the cache.
  const std::string plain = Font("plain.ttf", ReadFile(kPlainFile));
  ASSERT_TRUE(FontPathCache(FontPathCache::DefaultFile()).Save({{plain, 0}, {plain, 0}}));
  EXPECT_GT(be_plain_font->StringWidth("High Scores"), 30);
  EXPECT_EQ(be_bold_font->StringWidth("High Scores"), be_plain_font->StringWidth("High Scores"));
  EXPECT_EQ(FontEngine::FontconfigLoads(), 0);
}

TEST_F(FontEngineCache, AChangedFontFileSendsTheLookupBackToFontconfig) {
  const std::string plain = Font("plain.ttf", ReadFile(kPlainFile));
  const FontPathCache cache(FontPathCache::DefaultFile());
  ASSERT_TRUE(cache.Save({{plain, 0}, {plain, 0}}));
  std::ofstream(plain, std::ios::app) << '\0';  // the size changes

  EXPECT_GT(be_bold_font->StringWidth("High Scores"), be_plain_font->StringWidth("High Scores"));
  EXPECT_EQ(FontEngine::FontconfigLoads(), 1);
  // fontconfig's answer replaced the stale one, for the next start.
  std::vector<FontPathCache::Face> faces;
  ASSERT_TRUE(cache.Load(2, &faces));
  EXPECT_NE(faces[0].file, plain);
  EXPECT_NE(faces[1].file, faces[0].file);
}

TEST_F(FontEngineCache, ADamagedCacheIsReplacedByFontconfigsAnswer) {
  const std::string file = FontPathCache::DefaultFile();
  ASSERT_EQ(mkdir((fDir + "/cache").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((fDir + "/cache/zorvane").c_str(), 0700), 0);
  WriteFile(file, "zorvane font paths 1\nface 0 garbage\n");
  EXPECT_GT(be_plain_font->StringWidth("Total"), 10);
  EXPECT_EQ(FontEngine::FontconfigLoads(), 1);
  std::vector<FontPathCache::Face> faces;
  EXPECT_TRUE(FontPathCache(file).Load(2, &faces));
}

// fontconfig's main configuration a FIFO that nobody writes: its open() waits for good. Text
// waits for it the limit, no more, and is drawn with the faces the build knows; when fontconfig
// answers at last, what it found is dropped and the faces drawn with stay.
TEST_F(FontEngineCache, AFontconfigThatDoesNotAnswerIsWaitedForTheLimitAndNoMore) {
  const std::string fifo = fDir + "/fonts.conf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  setenv("FONTCONFIG_FILE", fifo.c_str(), 1);
  testing::internal::CaptureStderr();
  const float width = be_plain_font->StringWidth("High Scores");
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_GE(FontEngine::LoadMilliseconds(), FontEngine::kLoadLimitMs);
  EXPECT_EQ(said, std::string("zorvane: the system's fonts were not found within 2 s; text is "
                              "drawn with ") + kPlainFile + "\n");
  EXPECT_GT(width, 30);
  EXPECT_GT(be_bold_font->StringWidth("High Scores"), width);

  const int fd = open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  const std::string empty = "<fontconfig></fontconfig>\n";
  EXPECT_EQ(write(fd, empty.data(), empty.size()), ssize_t(empty.size()));
  close(fd);
  usleep(100000);  // time for its answer to come, and be dropped
  EXPECT_EQ(be_plain_font->StringWidth("High Scores"), width);
}

// Text with characters the game's faces lack (kana here): fontconfig is asked once for a face
// that has them, while the cache stands for the game's faces, and its answer is remembered
// beside them; a remembered fallback that has them is opened without fontconfig.
constexpr const char* kKana = "\xe3\x81\x82\xe3\x81\x84";  // あい
constexpr const char* kCjkFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

TEST_F(FontEngineCache, TextTheFacesLackIsLookedUpOnceAndItsFaceRemembered) {
  const std::string plain = Font("plain.ttf", ReadFile(kPlainFile));
  const FontPathCache cache(FontPathCache::DefaultFile());
  ASSERT_TRUE(cache.Save({{plain, 0}, {plain, 0}}));
  FontEngine::ExpectText(kKana, strlen(kKana));
  EXPECT_TRUE(FontEngine::MissingCharacters(0, kKana, strlen(kKana)).empty());
  EXPECT_EQ(FontEngine::FontconfigLoads(), 1);
  std::vector<FontPathCache::Face> faces, fallbacks;
  ASSERT_TRUE(cache.Load(2, &faces, &fallbacks));
  EXPECT_EQ(faces[0].file, plain);  // the game's faces stand as they were
  ASSERT_FALSE(fallbacks.empty());
  EXPECT_NE(fallbacks[0].file, plain);
}

TEST_F(FontEngineCache, ARememberedFallbackThatHasTheTextIsOpenedWithoutFontconfig) {
  if (access(kCjkFile, R_OK) != 0) GTEST_SKIP() << kCjkFile << " is not installed";
  const std::string plain = Font("plain.ttf", ReadFile(kPlainFile));
  const std::string cjk = Font("cjk.ttc", ReadFile(kCjkFile));
  ASSERT_TRUE(FontPathCache(FontPathCache::DefaultFile()).Save({{plain, 0}, {plain, 0}}, {{cjk, 0}}));
  FontEngine::ExpectText(kKana, strlen(kKana));
  EXPECT_TRUE(FontEngine::MissingCharacters(1, kKana, strlen(kKana)).empty());
  EXPECT_EQ(FontEngine::FontconfigLoads(), 0);
}

// FIFOs nobody writes, put where the cache or a face named in it should be: neither is waited
// for (a blocking open would hold the start for good). The cache is passed over and made
// again; a face that is a FIFO is passed over for the fallback file.
TEST_F(FontEngineCache, AFifoAsTheCacheIsReplacedByFontconfigsAnswer) {
  const std::string file = FontPathCache::DefaultFile();
  ASSERT_EQ(mkdir((fDir + "/cache").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((fDir + "/cache/zorvane").c_str(), 0700), 0);
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  EXPECT_GT(be_plain_font->StringWidth("Total"), 10);
  EXPECT_EQ(FontEngine::FontconfigLoads(), 1);
  std::vector<FontPathCache::Face> faces;
  EXPECT_TRUE(FontPathCache(file).Load(2, &faces));
}

TEST_F(FontEngineCache, AFifoNamedAsAFaceIsPassedOver) {
  const std::string plain = Font("plain.ttf", ReadFile(kPlainFile));
  const std::string file = FontPathCache::DefaultFile();
  ASSERT_TRUE(FontPathCache(file).Save({{plain, 0}, {plain, 0}}));
  // The cache's lines, rewritten to name a FIFO with the state it has, as a cache made by hand
  // would: it stands, and names no font.
  const std::string fifo = fDir + "/fifo.ttf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct stat plainState, fifoState;
  ASSERT_EQ(stat(plain.c_str(), &plainState), 0);
  ASSERT_EQ(stat(fifo.c_str(), &fifoState), 0);
  auto state = [](char type, const struct stat& info, const std::string& path) {
    char text[256];
    snprintf(text, sizeof text, "%c %llu %llu %lld %lld %ld %s", type,
             static_cast<unsigned long long>(info.st_dev),
             static_cast<unsigned long long>(info.st_ino), static_cast<long long>(info.st_size),
             static_cast<long long>(info.st_mtim.tv_sec), static_cast<long>(info.st_mtim.tv_nsec),
             path.c_str());
    return std::string(text);
  };
  std::string text = ReadFile(file);
  const std::string from = state('f', plainState, plain), to = state('o', fifoState, fifo);
  for (size_t at; (at = text.find(from)) != std::string::npos;) text.replace(at, from.size(), to);
  WriteFile(file, text);
  std::vector<FontPathCache::Face> faces;
  ASSERT_TRUE(FontPathCache(file).Load(2, &faces));
  ASSERT_EQ(faces[0].file, fifo);

  EXPECT_GT(be_plain_font->StringWidth("High Scores"), 30);
  EXPECT_EQ(FontEngine::FontconfigLoads(), 0);
}

}  // namespace
