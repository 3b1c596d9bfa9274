#pragma once
// Scratch directories for tests. ctest runs every test case as its own process, several at a
// time, and other checkouts on the same machine run theirs too: a fixed name ("stackyard_cli",
// or one made from the test's name) lets two of them share a folder and break each other.
// mkdtemp gives each call a name no other process holds.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace stackyard_test {

namespace detail {
// Removes, when the test process ends, the directories UniqueDir made.
struct MadeDirs {
  std::vector<std::string> dirs;
  ~MadeDirs() {
    std::error_code ec;
    for (const std::string& dir : dirs) std::filesystem::remove_all(dir, ec);
  }
};
inline MadeDirs& Made() {
  static MadeDirs made;
  return made;
}
}  // namespace detail

// A new empty directory "<temp>/stackyard-<tag>-XXXXXX", removed when the process ends.
inline std::string UniqueDir(std::string_view tag) {
  std::string name = "stackyard-" + std::string(tag) + "-XXXXXX";
  for (char& c : name)
    if (c == '/') c = '_';
  std::string pattern = (std::filesystem::path(::testing::TempDir()) / name).string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot create a directory like " << pattern;
    return pattern;
  }
  detail::Made().dirs.push_back(pattern);
  return pattern;
}

// The same, named after the running test, so that a path in a failure message says whose it is.
inline std::string UniqueDirForTest(std::string_view area) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string tag(area);
  if (info != nullptr) tag += std::string("-") + info->test_suite_name() + "-" + info->name();
  return UniqueDir(tag);
}

}  // namespace stackyard_test
