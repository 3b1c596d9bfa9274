// The binaries as a package puts them: a copied tree (bin/ and share/stackyard/) run from the
// root folder, with no path of the build tree to lean on; and the log's layer tags.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sdk/java_classes.h"
#include "support/run_command.h"
#include "support/unique_dir.h"

namespace {

namespace fs = std::filesystem;

std::string SlurpInstalled(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// bin/stackyard and share/stackyard/{assets,java} in a fresh folder, all copies (no links back).
fs::path CopiedTree() {
  const fs::path root = stackyard_test::UniqueDir("install-tree");
  const fs::path built = fs::path(STACKYARD_HEADLESS_FILE).parent_path();
  fs::create_directories(root / "bin");
  fs::copy_file(STACKYARD_HEADLESS_FILE, root / "bin" / "stackyard");
  fs::create_directories(root / "share" / "stackyard");
  fs::copy(fs::canonical(built / "share" / "stackyard" / "assets"), root / "share" / "stackyard" / "assets",
           fs::copy_options::recursive);
  if (fs::exists(built / "share" / "stackyard" / "java"))
    fs::copy(built / "share" / "stackyard" / "java", root / "share" / "stackyard" / "java", fs::copy_options::recursive);
  return root;
}

TEST(Install, ACopiedTreeFindsItsAssetsAndJavaClassesBesideTheBinaryFromAnyFolder) {
  const fs::path root = CopiedTree();
  const fs::path scratch = stackyard_test::UniqueDir("install-run");
  // The copy's levels differ from the source's, so a run that read the build tree's would show it.
  const fs::path level = root / "share" / "stackyard" / "assets" / "levels" / "world0.json";
  std::ofstream(level, std::ios::app) << "\n";
  const std::string command = "cd / && env -u STACKYARD_ASSETS_DIR -u STACKYARD_JAVA_CLASSPATH STACKYARD_DATA_DIR='" +
                              (scratch / "data").string() + "' '" + (root / "bin" / "stackyard").string() +
                              "' sim --bot --seconds 30 --log-file '" + (scratch / "log").string() + "' 2>/dev/null";
  stackyard_test::RunResult r = stackyard_test::RunCommand(command);
  ASSERT_EQ(r.exitCode, 0) << r.output << SlurpInstalled(scratch / "log");
  EXPECT_NE(r.output.find("node 0 area 0"), std::string::npos) << "the level was played: " << r.output;
  if (!sdk::JavaClassesJar().empty()) {
    EXPECT_NE(r.output.find("publisher messages: 2 "), std::string::npos) << r.output << SlurpInstalled(scratch / "log");
  }

  // Without its data folder the binary says where it looked.
  fs::remove_all(root / "share");
  stackyard_test::RunResult bare = stackyard_test::RunCommand(
      "cd / && env -u STACKYARD_ASSETS_DIR STACKYARD_DATA_DIR='" + (scratch / "data2").string() + "' '" +
      (root / "bin" / "stackyard").string() + "' sim --skip-boot --seconds 1 2>&1");
  EXPECT_NE(bare.exitCode, 0) << bare.output;
}

TEST(Install, EveryLogLineNamesItsLayerBeforeTheGamesOwnText) {
  const fs::path scratch = stackyard_test::UniqueDir("install-layers");
  const std::string command = "STACKYARD_DATA_DIR='" + (scratch / "data").string() + "' '" STACKYARD_HEADLESS_FILE
                              "' sim --seconds 30 --log-file '" + (scratch / "log").string() + "' >/dev/null 2>&1";
  ASSERT_EQ(stackyard_test::RunCommand(command).exitCode, 0);
  const std::string log = SlurpInstalled(scratch / "log");
  for (const char* line : {"[ads] [info] 30_3\n", "[ads] [info] 20_60\n", "[ads] [info] Base Ads Manager Init Success!\n",
                           "[analytics] [info] 当前时间戳: ", "[save] [info] " })
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  if (!sdk::JavaClassesJar().empty()) {
    EXPECT_NE(log.find("[publisher] [info] ========== Game Start Vixo\n"), std::string::npos) << log;
  }
  std::istringstream lines(log);
  for (std::string l; std::getline(lines, l);) {
    EXPECT_EQ(l.rfind('[', 0), 0u) << l;
    const size_t close = l.find("] [");
    ASSERT_NE(close, std::string::npos) << "no layer tag: " << l;
    EXPECT_GT(close, 1u) << l;
  }
}

}  // namespace
