// Where a test leaves what it makes for a person to look at (screenshots, a trace): a folder of
// the build tree, never the folder the test happens to run in.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

// `name` inside the build's test-pictures folder, which is made when missing.
inline std::string PicturePath(const std::string& name) {
  const std::filesystem::path folder(ZV_TEST_PICTURES);
  std::error_code ignored;  // a folder that cannot be made fails the save, which the test sees
  std::filesystem::create_directories(folder, ignored);
  return (folder / name).string();
}
