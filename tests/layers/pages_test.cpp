// What README.md says of the tests, read against the tree: each run of the real program is a
// script registered in the CMake file of its name beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The scripts beside it that a CMake file runs: each "${CMAKE_CURRENT_LIST_DIR}/NAME.sh" it names.
std::vector<std::string> ScriptsRun(const std::string& cmake) {
  const std::string dir = "${CMAKE_CURRENT_LIST_DIR}/";
  std::vector<std::string> scripts;
  for (size_t at = cmake.find(dir); at != std::string::npos; at = cmake.find(dir, at + 1)) {
    const size_t begin = at + dir.size();
    const size_t end = cmake.find_first_of(" \t\n)", begin);
    const std::string name = cmake.substr(begin, end - begin);
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".sh") == 0) scripts.push_back(name);
  }
  return scripts;
}

bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

TEST(Pages, EachRunOfTheRealProgramIsRegisteredInTheCmakeFileOfItsName) {
  const fs::path app = fs::path(ZV_SOURCE_DIR) / "tests" / "app";
  const std::string lists = Read(app / "CMakeLists.txt");
  std::map<std::string, std::string> registeredIn;  // script -> the CMake file that runs it
  std::vector<std::string> wrong;
  std::vector<std::string> scripts;
  std::string allScripts;
  for (const fs::directory_entry& entry : fs::directory_iterator(app)) {
    const std::string leaf = entry.path().filename().string();
    if (EndsWith(leaf, ".cmake")) {
      if (lists.find("include(" + leaf + ")") == std::string::npos)
        wrong.push_back(leaf + ": not included by tests/app/CMakeLists.txt");
      for (const std::string& script : ScriptsRun(Read(entry.path()))) registeredIn[script] = leaf;
    } else if (EndsWith(leaf, ".sh")) {
      scripts.push_back(leaf);
      allScripts += Read(entry.path());
    }
  }
  for (const auto& [script, cmake] : registeredIn) {
    const std::string stem = script.substr(0, script.size() - 3);
    if (cmake != stem + ".cmake") wrong.push_back(script + ": registered in " + cmake);
    const std::string text = Read(app / cmake);
    if (EndsWith(stem, "_e2e") && text.find("LABELS e2e") == std::string::npos &&
        text.find("LABELS xvfb") == std::string::npos)
      wrong.push_back(cmake + ": labels its run neither e2e nor xvfb");
  }
  for (const std::string& script : scripts) {
    if (registeredIn.count(script)) continue;
    // A script no CMake file runs is one the runs source, which is no test of its own.
    if (EndsWith(script, "_e2e.sh")) wrong.push_back(script + ": no CMake file runs it");
    else if (allScripts.find("/" + script + "\"") == std::string::npos)
      wrong.push_back(script + ": neither registered nor sourced by a run");
  }
  EXPECT_GE(registeredIn.size(), 10u) << "the scan found too few runs to have read tests/app";
  std::string list;
  for (const std::string& line : wrong) list += line + "\n";
  EXPECT_TRUE(wrong.empty()) << "runs of the real program, against README.md's \"Adding a test\":\n"
                             << list;
}

}  // namespace
