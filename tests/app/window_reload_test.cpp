// Live reload of the level file in a real window under Xvfb: an edit and F9 change what the
// player sees; a broken edit and F9 keep the old level on screen and show the file's problem.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "support/run_command.h"
#include "x_server.h"

namespace {

bool ReloadToolInstalled(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

// Pixels of a screenshot for which `pred(r, g, b)` holds; -1 when it cannot be read.
int ReloadScreenshotPixels(const std::string& path, const std::function<bool(int, int, int)>& pred) {
  int w = 0, h = 0, channels = 0;
  unsigned char* p = stbi_load(path.c_str(), &w, &h, &channels, 3);
  if (!p) return -1;
  int n = 0;
  for (int i = 0; i < w * h; ++i) n += pred(p[3 * i], p[3 * i + 1], p[3 * i + 2]) ? 1 : 0;
  stbi_image_free(p);
  return n;
}

bool ReloadBlue(int r, int g, int b) { return b > 120 && b > 2 * r && b > g + 40; }
// The error plate's colour (LevelReloadNotice::kErrorColor, 0.8, 0.1, 0.7).
bool ReloadMagenta(int r, int g, int b) { return std::abs(r - 204) < 14 && std::abs(g - 26) < 14 && std::abs(b - 178) < 14; }

TEST(WindowReload, F9RebuildsTheLevelFromTheEditedFileAndABadEditKeepsItWithTheMessage) {
  for (const char* tool : {"Xvfb", "openbox", "xdotool"})
    if (!ReloadToolInstalled(tool)) GTEST_SKIP() << tool << " is not installed (scripts/bootstrap installs it)";
  std::string work = testing::TempDir() + "stackyard-reload-XXXXXX";
  ASSERT_TRUE(mkdtemp(work.data()));
  const std::string script = std::string(STACKYARD_TESTS_DIR) + "/app/scripts/reload_level.sh";
  const std::string levels = std::string(STACKYARD_TESTS_DIR) + "/../assets/levels";
  const std::string out = stackyard_test::RunCommand("timeout -k 10 120 " + stackyard_test::kWithX + " -s 600x1000x24 '" + script +
                                                     "' '" STACKYARD_BINARY "' '" + levels + "' '" + work + "' 2>&1")
                              .output;
  const std::string level = work + "/world0.json";
  EXPECT_EQ(out.find("the edit did not take"), std::string::npos) << out;
  EXPECT_NE(out.find("play: level reloaded from " + level), std::string::npos) << out;
  EXPECT_NE(out.find("play: level not reloaded: " + level + ": not valid JSON"), std::string::npos) << out;

  const std::string shots = work + "/game/screenshot-";
  const int before = ReloadScreenshotPixels(shots + "1.png", ReloadBlue);
  const int edited = ReloadScreenshotPixels(shots + "2.png", ReloadBlue);
  const int broken = ReloadScreenshotPixels(shots + "3.png", ReloadBlue);
  ASSERT_GE(before, 0) << out;
  ASSERT_GE(edited, 0) << out;
  ASSERT_GE(broken, 0) << out;
  // The ground fills much of the view: blue after the edit, and still blue after the bad one.
  const int pixels = 270 * 480;
  EXPECT_LT(before, pixels / 50) << out;
  EXPECT_GT(edited, pixels / 5) << out;
  EXPECT_GT(broken, pixels / 5) << out;
  // The error plate shows after the bad edit only.
  EXPECT_LT(ReloadScreenshotPixels(shots + "2.png", ReloadMagenta), 50) << out;
  EXPECT_GT(ReloadScreenshotPixels(shots + "3.png", ReloadMagenta), 1500) << out;
  std::error_code ec;
  std::filesystem::remove_all(work, ec);
}

}  // namespace
