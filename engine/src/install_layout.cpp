/*
 * Finds the data folder by climbing from the running executable's directory; an empty path means
 * none was found.
 */
#include "engine/install_layout.h"

#include <system_error>

#ifndef ENG_DATA_FOLDER_NAME
#define ENG_DATA_FOLDER_NAME "stackyard"
#endif

namespace eng {

namespace fs = std::filesystem;

fs::path InstallLayout::ExecutableDir() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return {};
  return self.parent_path();
}

fs::path InstallLayout::DataDirFrom(const fs::path& start) {
  std::error_code ec;
  // From /opt/game/bin this looks under /opt/game/bin/share, then /opt/game/share, and so on
  // upward.
  for (fs::path dir = start; !dir.empty(); dir = dir.parent_path()) {
    fs::path candidate = dir / "share" / ENG_DATA_FOLDER_NAME;
    if (fs::is_directory(candidate, ec)) return candidate;
    // The root is its own parent, so without this break a failed search would never end.
    if (dir == dir.root_path()) break;
  }
  return {};
}

fs::path InstallLayout::DataDir() {
  fs::path exe = ExecutableDir();
  return exe.empty() ? fs::path{} : DataDirFrom(exe);
}

}  // namespace eng
