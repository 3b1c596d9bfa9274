#pragma once
// Where a program's read-only data sits, found from the running binary rather than from a path
// compiled in, so that a build tree, a copy of it and an installed package all work.
//
// The data folder is the first `share/<name>` in the binary's own folder or one of its parents:
//   build tree   build/dev/stackyard             -> build/dev/share/<name>   (made by the build)
//   tests        build/dev/tests/x_tests         -> build/dev/share/<name>
//   installed    /usr/bin/stackyard              -> /usr/share/<name>
// <name> is the build's data folder name (ENG_DATA_FOLDER_NAME). Nothing is cached: the lookup is
// a handful of stat calls, made once or twice per run.
#include <filesystem>

namespace eng {

class InstallLayout {
 public:
  // Folder of the running binary (/proc/self/exe); empty where the system cannot say (the web).
  static std::filesystem::path ExecutableDir();
  // The data folder found as above, or empty when there is none.
  static std::filesystem::path DataDir();
  // The same search from a given folder (tests use a copied tree).
  static std::filesystem::path DataDirFrom(const std::filesystem::path& start);
};

}  // namespace eng
