// The real binary in a real window under Xvfb: what a player would see on the screenshot.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <fstream>
#include <iterator>
#include <vector>
#include <string>

#include <fmt/format.h>

#include "engine/camera.h"
#include "gameplay/level_file.h"
#include "render/scene_view.h"
#include "engine/transform.h"
#include "render_test_util.h"
#include "support/run_command.h"
#include "x_server.h"
#include "support/unique_dir.h"

namespace {

using stackyard_test::HaveXvfb;
using stackyard_test::kWithX;
using stackyard_test::RunResult;

RunResult RunPlay(const std::string& args, const std::string& wrapper = kWithX) {
  const std::string data = stackyard_test::UniqueDir("window-render");
  const std::string command = "STACKYARD_DATA_DIR='" + data + "' timeout -k 10 120 " + wrapper + " '" STACKYARD_BINARY
                              "' play " + args + " 2>&1";
  return stackyard_test::RunCommand(command);
}

struct Rgb {
  int r, g, b;
};

class Picture {
 public:
  explicit Picture(const std::string& path) {
    pixels_ = stbi_load(path.c_str(), &width_, &height_, &channels_, 3);
  }
  ~Picture() { stbi_image_free(pixels_); }
  bool ok() const { return pixels_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  // x from the left, y from the top.
  Rgb at(int x, int y) const {
    const unsigned char* p = pixels_ + (static_cast<size_t>(y) * width_ + x) * 3;
    return {p[0], p[1], p[2]};
  }
  template <class Pred>
  int Count(int x0, int y0, int x1, int y1, Pred pred) const {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) n += pred(at(x, y)) ? 1 : 0;
    return n;
  }

 private:
  unsigned char* pixels_ = nullptr;
  int width_ = 0, height_ = 0, channels_ = 0;
};

// The items' green, lit or in shade; the lawn and the paths are far greyer.
bool MoneyGreen(Rgb c) { return c.g > 120 && c.r < 0.6 * c.g && c.b < 0.65 * c.g; }
// The player's blue body, also under the joystick's see-through base (the bot presses in the
// middle of the screen); the sky and the next-node zones are greyer.
bool PlayerBlue(Rgb c) {
  return (c.b > 140 && c.g < 0.62 * c.b && c.r < 0.45 * c.b) || (c.b > 200 && c.b - c.g > 55 && c.b - c.r > 85);
}
// The same green in the shade of every other bill of a stack.
bool BillGreen(Rgb c) { return c.g > 80 && c.r < 0.6 * c.g && c.b < 0.65 * c.g; }
// The player's see-through silhouette over green bills: a grey-blue, bluer than it is green.
bool Silhouette(Rgb c) { return c.b > 120 && c.b > c.g + 10 && c.r < 0.7 * c.b; }
bool TextWhite(Rgb c) { return c.r > 235 && c.g > 235 && c.b > 235; }
bool OutlineDark(Rgb c) { return c.r < 90 && c.g < 90 && c.b < 120; }
bool Grey(Rgb c) { return std::abs(c.r - c.b) < 30 && std::abs(c.r - c.g) < 30 && c.r < 215; }
bool Sand(Rgb c) { return c.r - c.b > 50 && c.r > 180; }
// The guide arrows' yellow, lit or in shade; the gold pay zones lie far from the starter spots.
bool ArrowYellow(Rgb c) { return c.r > 170 && c.g > 0.62 * c.r && c.g < 0.95 * c.r && c.b < 0.35 * c.r; }

// Halfway between the darkest and the lightest green of a column's money pixels.
int LightGreenThreshold(const Picture& p, int x, int y0, int y1) {
  int lo = 255, hi = 0;
  for (int y = y0; y < y1; ++y)
    if (const Rgb c = p.at(x, y); BillGreen(c)) lo = std::min(lo, c.g), hi = std::max(hi, c.g);
  return (lo + hi) / 2;
}

class WindowRender : public testing::Test {
 protected:
  void SetUp() override {
    if (!HaveXvfb()) GTEST_SKIP() << stackyard_test::kNoXvfb;
  }
};

TEST_F(WindowRender, AfterTwentySecondsOfTheBotInWorldZeroThePlayerSeesTheGame) {
  const std::string shot = stackyard_test::UniqueDir("window-shot") + "/world0_bot.png";
  std::filesystem::remove(shot);
  // The sound goes to a file (SDL's disk driver) instead of a sound card, to be read back below.
  const std::string sound = stackyard_test::UniqueDir("window-sound") + "/world0_bot.raw";
  std::filesystem::remove(sound);
  // Twenty seconds of play after the loading screen's five.
  const RunResult r = RunPlay("--bot --screenshot '" + shot + "' --after 25 --quit",
                              "env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + sound + "' " + kWithX);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("play: sound on (disk)"), std::string::npos) << r.output;
  {
    // Mono 32-bit floats: the pick-ups and pays of twenty seconds of play are heard, below full scale.
    std::ifstream in(sound, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    const auto heard = std::count_if(samples.begin(), samples.end(), [](float v) { return std::fabs(v) > 1e-3f; });
    float peak = 0.0f;
    for (float v : samples) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(samples.size(), 44100u * 15) << "about twenty seconds of output";
    EXPECT_GT(heard, 44100 / 2) << "half a second of sounds at least";
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.05f);
  }
  EXPECT_NE(r.output.find("play: screenshot "), std::string::npos) << r.output;
  Picture p(shot);
  ASSERT_TRUE(p.ok()) << shot;
  ASSERT_EQ(p.width(), 540);
  ASSERT_EQ(p.height(), 960);

  // Not one colour: many distinct colours across the picture.
  std::vector<bool> seen(1 << 15, false);
  int distinct = 0;
  for (int y = 0; y < p.height(); y += 3)
    for (int x = 0; x < p.width(); x += 3) {
      const Rgb c = p.at(x, y);
      const int key = (c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3);
      if (!seen[key]) {
        seen[key] = true;
        ++distinct;
      }
    }
  EXPECT_GT(distinct, 60);

  // The HUD money label at the top centre: white text with its dark outline.
  EXPECT_GT(p.Count(140, 24, 400, 84, TextWhite), 80);
  EXPECT_GT(p.Count(140, 24, 400, 84, OutlineDark), 40);

  // Money items lie about and ride on the player's back by now.
  EXPECT_GT(p.Count(0, 0, 540, 960, MoneyGreen), 400);

  // The camera rig keeps the player in the lower middle of the view, the yard ahead.
  double sx = 0, sy = 0;
  int blue = 0;
  for (int y = 0; y < p.height(); ++y)
    for (int x = 0; x < p.width(); ++x)
      if (PlayerBlue(p.at(x, y))) {
        sx += x;
        sy += y;
        ++blue;
      }
  ASSERT_GT(blue, 120);
  const int px = static_cast<int>(sx / blue), py = static_cast<int>(sy / blue);
  EXPECT_NEAR(px, 270.0, 540 * 0.1);
  EXPECT_GT(py, 480 + 960 / 10) << "the player stands in the lower half";
  EXPECT_LT(py, 960 - 960 / 8) << "with room in front of the lower edge";

  // What rides on his back reads bill by bill: StagedView.AStackOfEighty... below.
}

TEST_F(WindowRender, AWorldPointIsDrawnOnThePixelTheViewProjectsItTo) {
  const std::string shot = stackyard_test::UniqueDir("window-shot") + "/render_projection.png";
  std::filesystem::remove(shot);
  const RunResult r = RunPlay("--sample-level '" + rendertest::FixturePath("render_level.json") + "' --screenshot '" +
                              shot + "' --after 0.5 --quit");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  Picture p(shot);
  ASSERT_TRUE(p.ok());
  // The level has no camera, so the view looks down on the player, who stands at the origin.
  const app::render::SceneView view = app::render::SceneView::LookingDownOn(glm::vec3(0.0f), glm::vec2(540, 960));
  auto pixel = [&](glm::vec3 world) {
    const glm::vec3 s = view.WorldToScreen(world);
    return glm::ivec2(static_cast<int>(s.x), 960 - 1 - static_cast<int>(s.y));
  };
  // The empty grey slab of the "Marker" generator (top at y 0.1), and the paving just beside it.
  const glm::ivec2 slab = pixel({4, 0.1f, -3});
  const glm::ivec2 paving = pixel({2, 0, -3});
  EXPECT_GE(p.Count(slab.x - 3, slab.y - 3, slab.x + 4, slab.y + 4, Grey), 45)
      << "slab at " << slab.x << "," << slab.y;
  EXPECT_GE(p.Count(paving.x - 3, paving.y - 3, paving.x + 4, paving.y + 4, Sand), 45)
      << "paving at " << paving.x << "," << paving.y;
}

TEST_F(WindowRender, TheGuideArrowsPointAtTheStarterMoneyTheyMark) {
  const std::string shot = stackyard_test::UniqueDir("window-shot") + "/guide_arrows.png";
  std::filesystem::remove(shot);
  // Three seconds into World 0 (after the loading screen's five), nobody steering: the player and
  // the camera rig stand at the start, the first mission marks the six starter spots.
  const RunResult r = RunPlay("--screenshot '" + shot + "' --after 8 --quit");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  Picture p(shot);
  ASSERT_TRUE(p.ok());

  // The view World 0's camera (assets/levels/world0.json) has over the player's start at
  // (0, 0, -15): 20 up and 12 behind, looking at a point 4 ahead, a 48 degree lens.
  eng::Engine engine{rendertest::Config(540, 960)};
  eng::GameObject* cameraObject = eng::GameObject::Create("Main Camera");
  cameraObject->set_tag("MainCamera");
  const glm::vec3 start{0.0f, 0.0f, -15.0f};
  const glm::vec3 offset{0.0f, 20.0f, -12.0f};
  cameraObject->transform().SetLocalPosition(start + offset);
  cameraObject->transform().SetLocalRotation(eng::LookRotation(glm::vec3(0.0f, 0.0f, 4.0f) - offset));
  cameraObject->AddComponent<eng::Camera>()->fieldOfView = 48.0f;
  ASSERT_NE(eng::Camera::main(), nullptr);
  const app::render::SceneView view = app::render::SceneView::FromCamera(*eng::Camera::main(), glm::vec2(540, 960));
  auto pixel = [&](glm::vec3 world) {
    const glm::vec3 s = view.WorldToScreen(world);
    return glm::vec2(s.x, 960.0f - s.y);
  };
  // World 0's starter spots (assets/levels/world0.json): a row at z -12. An arrow's tip hovers
  // 0.3 to 0.6 units over its spot as it bobs.
  for (const float x : {-3.25f, -1.95f, -0.65f, 0.65f, 1.95f, 3.25f}) {
    const glm::vec2 target = pixel({x, 0.0f, -12.0f});
    const glm::vec2 high = pixel({x, 0.7f, -12.0f});
    // The arrow's lowest yellow pixels near the spot are its tip.
    int tipY = -1;
    for (int y = static_cast<int>(high.y) - 60; y <= static_cast<int>(target.y) + 20; ++y)
      if (p.Count(static_cast<int>(target.x) - 20, y, static_cast<int>(target.x) + 21, y + 1, ArrowYellow) > 0) tipY = y;
    ASSERT_GE(tipY, 0) << "no arrow over the spot at x " << x << " (pixel " << target.x << "," << target.y << ")";
    double sum = 0;
    int n = 0;
    for (int y = tipY - 3; y <= tipY; ++y)
      for (int px = static_cast<int>(target.x) - 20; px <= static_cast<int>(target.x) + 20; ++px)
        if (ArrowYellow(p.at(px, y))) sum += px, ++n;
    const double tipX = sum / n;
    EXPECT_NEAR(tipX, target.x, 4.0) << "tip over the spot at x " << x;
    EXPECT_LE(tipY, target.y + 2) << "the tip stays above its spot at x " << x;
    EXPECT_GE(tipY, high.y - 2) << "and within a few pixels of it, at x " << x << ": tip " << tipY << ", spot "
                                << target.y;
  }
}

TEST_F(WindowRender, BenchFramesPrintsFrameTimes) {
  const RunResult r = RunPlay("--sample-level '" + rendertest::FixturePath("render_level.json") + "' --bench-frames 20");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("play: 20 frames in "), std::string::npos) << r.output;
  const size_t at = r.output.find("bench: 20 frames at 540x960, ");
  ASSERT_NE(at, std::string::npos) << r.output;
  const std::string line = r.output.substr(at, r.output.find('\n', at) - at);
  for (const char* part : {" mesh instances (", " in view), ", " draw calls: mean ", " ms, p99 ", " fps"})
    EXPECT_NE(line.find(part), std::string::npos) << line;
}

TEST_F(WindowRender, AScreenshotThatCannotBeWrittenFailsTheRun) {
  const RunResult r = RunPlay("--screenshot /nonexistent/dir/shot.png --quit");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("/nonexistent/dir/shot.png"), std::string::npos) << r.output;
}

TEST(PlayOptions, ScreenshotAndLevelOptionsAreChecked) {
  struct Case {
    const char* args;
    const char* expected;
  };
  for (const Case& c : {Case{"--after 3", "--screenshot"}, Case{"--quit", "--screenshot"},
                        Case{"--screenshot x.png --after -1", "--after"}, Case{"--bench-frames 0", "--bench-frames"},
                        Case{"--sample-level /nonexistent/level.json", "/nonexistent/level.json"},
                        // An empty file name would never be written, and --quit would wait for it.
                        Case{"--screenshot '' --quit", "--screenshot: expected a file, got an empty text"},
                        Case{"--bench-frames 10 --bench-items 100001", "--bench-items: expected a whole number from 1 to 100000"},
                        Case{"--bench-frames 1e9", "--bench-frames: expected a whole number from 1 to 10000000"}}) {
    const RunResult r = RunPlay(c.args, "");
    EXPECT_NE(r.exitCode, 0) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.expected), std::string::npos) << c.args << "\n" << r.output;
  }
}


// --- Staged views: the player stood at a table of places in both levels -------------------------

// The view the level's camera has from its rig standing on `at` (the level file's camera data).
// One camera serves every view (the engine's main camera, made on first use).
app::render::SceneView LevelView(const LevelDef& def, glm::vec3 at) {
  eng::Camera* camera = eng::Camera::main();
  if (!camera) {
    eng::GameObject* cameraObject = eng::GameObject::Create("Main Camera");
    cameraObject->set_tag("MainCamera");
    camera = cameraObject->AddComponent<eng::Camera>();
  }
  camera->transform().SetLocalPosition(at + def.camera.offset);
  camera->transform().SetLocalRotation(eng::LookRotation(glm::vec3(0.0f, 0.0f, def.camera.lookAhead) - def.camera.offset));
  camera->fieldOfView = def.camera.fieldOfView;
  return app::render::SceneView::FromCamera(*camera, glm::vec2(540, 960));
}

// The playfield: below the HUD's plates (money, hint) and above the banner's strip.
constexpr int kPlayfieldTop = 150, kPlayfieldBottom = 960 - 85;

// The share of the playfield whose line of sight meets the ground outside the yard (or no ground
// at all: the sky).
double OutsideShare(const app::render::SceneView& view, const GroundDef& ground) {
  const glm::mat4 inverse = glm::inverse(view.viewProjection);
  int outside = 0, all = 0;
  for (int y = kPlayfieldTop; y < kPlayfieldBottom; y += 2)
    for (int x = 0; x < 540; x += 2) {
      const glm::vec2 ndc{(x + 0.5f) / 540.0f * 2.0f - 1.0f, 1.0f - (y + 0.5f) / 960.0f * 2.0f};
      glm::vec4 a = inverse * glm::vec4(ndc, -1.0f, 1.0f), b = inverse * glm::vec4(ndc, 1.0f, 1.0f);
      const glm::vec3 from = glm::vec3(a) / a.w, to = glm::vec3(b) / b.w;
      ++all;
      const glm::vec3 d = to - from;
      if (d.y >= 0.0f) {
        ++outside;
        continue;
      }
      const glm::vec3 hit = from + d * (-from.y / d.y);
      const glm::vec2 off = glm::vec2(hit.x, hit.z) - ground.centre;
      if (std::abs(off.x) > 0.5f * ground.size.x || std::abs(off.y) > 0.5f * ground.size.y) ++outside;
    }
  return static_cast<double>(outside) / all;
}

bool Sky(Rgb c) { return std::abs(c.r - 153) < 12 && std::abs(c.g - 207) < 12 && std::abs(c.b - 245) < 12; }

struct Staged {
  int level;
  glm::vec3 place;  // x, z, yaw
  int carry = 0;
};

// Plays each level staged so, without ads, a few windows at a time, and returns the
// screenshots' paths (empty where a run failed, with its output in `outputs`).
std::vector<std::string> ShootStaged(const std::vector<Staged>& table, const std::string& name,
                                     std::vector<std::string>& outputs) {
  const std::string dir = stackyard_test::UniqueDir("window-staged");
  std::vector<std::string> shots(table.size());
  outputs.assign(table.size(), "");
  for (size_t first = 0; first < table.size(); first += 4) {
    std::string script;
    for (size_t i = first; i < std::min(first + 4, table.size()); ++i) {
      const Staged& s = table[i];
      const std::string data = fmt::format("{}/{}{}", dir, name, i);
      std::filesystem::create_directories(data + "/SaveData");
      if (s.level > 0)
        std::ofstream(data + "/SaveData/GameData.json")
            << "{\"level\":" << s.level << ",\"moveSpeedLevel\":0,\"collectSpeedLevel\":0,\"carryLevel\":0,\"nodes\":null}";
      shots[i] = data + ".png";
      std::string args = fmt::format("--place {},{},{}", s.place.x, s.place.y, s.place.z);
      if (s.carry > 0) args += fmt::format(" --carry {}", s.carry);
      // The level is up 5 s after the start; World 0's tour of its first pay zone has come and
      // gone 2.5 s later.
      script += "STACKYARD_DATA_DIR='" + data + "' timeout -k 10 120 xvfb-run -a '" STACKYARD_BINARY "' --no-ads play " +
                args + " --screenshot '" + shots[i] + "' --after 8 --quit >'" + data + ".log' 2>&1 & ";
    }
    stackyard_test::RunCommand(script + "wait");
  }
  for (size_t i = 0; i < table.size(); ++i) {
    std::ifstream log(shots[i].substr(0, shots[i].size() - 4) + ".log");
    outputs[i].assign(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
    if (!std::filesystem::exists(shots[i])) shots[i].clear();
  }
  return shots;
}

std::optional<LevelDef> ShippedLevel(int level) {
  std::string error;
  auto def = LoadLevelFile(std::string(STACKYARD_TESTS_DIR) + "/../assets/levels/world" + std::to_string(level) + ".json",
                           &error);
  EXPECT_TRUE(def) << error;
  return def;
}

TEST_F(WindowRender, WhereverThePlayerStandsTheYardFillsThePlayfield) {
  // Each level's start, its rows, its sides and its far end.
  const std::vector<Staged> table = {
      {0, {0, -15, 0}},  {0, {7.5f, -16, 0}}, {0, {-6, 0, 0}},    {0, {0, 6, 0}},   {0, {7.5f, 10, 0}},
      {0, {0, 17, 0}},   {0, {-7.5f, 27, 0}}, {1, {0, -15, 0}},   {1, {8, -5, 0}},  {1, {0, 6, 0}},
      {1, {-6, 20, 0}},  {1, {3, 36, 0}},     {1, {-8, 52, 0}},   {1, {8, 53, 0}},
  };
  eng::Engine engine{rendertest::Config(540, 960)};
  const std::optional<LevelDef> levels[2] = {ShippedLevel(0), ShippedLevel(1)};
  ASSERT_TRUE(levels[0] && levels[1]);
  std::vector<std::string> outputs;
  const std::vector<std::string> shots = ShootStaged(table, "yard", outputs);
  for (size_t i = 0; i < table.size(); ++i) {
    const Staged& s = table[i];
    const std::string where = fmt::format("World {} at ({}, {})", s.level, s.place.x, s.place.y);
    ASSERT_FALSE(shots[i].empty()) << where << "\n" << outputs[i];
    Picture p(shots[i]);
    ASSERT_TRUE(p.ok()) << shots[i];
    const LevelDef& def = *levels[s.level];
    const app::render::SceneView view = LevelView(def, glm::vec3(s.place.x, 0.0f, s.place.y));
    // The view worked out here is the one drawn: the player's blue stands where it projects.
    const glm::vec3 feet = view.WorldToScreen(glm::vec3(s.place.x, 0.9f, s.place.y));
    const int fx = static_cast<int>(feet.x), fy = 960 - 1 - static_cast<int>(feet.y);
    EXPECT_GT(p.Count(fx - 30, fy - 40, fx + 30, fy + 30, PlayerBlue), 150) << where << ": no player at " << fx << "," << fy;
    // At most a tenth of the playfield looks past the wall, and as little shows the sky (rows
    // of the sky's blue from edge to edge; a see-through plan of a building is a bluish patch).
    const double outside = OutsideShare(view, def.ground);
    EXPECT_LE(outside, 0.10) << where;
    int skyRows = 0;
    for (int y = kPlayfieldTop; y < kPlayfieldBottom; ++y) skyRows += p.Count(0, y, 540, y + 1, Sky) > 500 ? 1 : 0;
    EXPECT_LE(skyRows, (kPlayfieldBottom - kPlayfieldTop) / 10) << where;
    std::printf("%s: %.1f %% of the playfield past the wall\n", where.c_str(), 100.0 * outside);
  }
}

TEST_F(WindowRender, WithEightyItemsTheStackStaysReadableAndThePlayerInSight) {
  const std::vector<Staged> table = {
      {0, {0, -10, 0}, 80},    // walking away from the camera: the stack between it and him
      {0, {0, -10, 180}, 80},  // facing the camera
      {1, {0, 6, 0}, 80},
  };
  eng::Engine engine{rendertest::Config(540, 960)};
  const std::optional<LevelDef> levels[2] = {ShippedLevel(0), ShippedLevel(1)};
  ASSERT_TRUE(levels[0] && levels[1]);
  std::vector<std::string> outputs;
  const std::vector<std::string> shots = ShootStaged(table, "stack", outputs);
  for (size_t i = 0; i < table.size(); ++i) {
    const Staged& s = table[i];
    const std::string where = fmt::format("World {} at ({}, {}) facing {}", s.level, s.place.x, s.place.y, s.place.z);
    ASSERT_FALSE(shots[i].empty()) << where << "\n" << outputs[i];
    Picture p(shots[i]);
    ASSERT_TRUE(p.ok()) << shots[i];
    const app::render::SceneView view = LevelView(*levels[s.level], glm::vec3(s.place.x, 0.0f, s.place.y));
    const glm::vec3 body = view.WorldToScreen(glm::vec3(s.place.x, 0.9f, s.place.y));
    const int px = static_cast<int>(body.x), py = 960 - 1 - static_cast<int>(body.y);
    // The player shows: his body in its own blue, or his silhouette through the stack.
    EXPECT_GT(p.Count(px - 30, py - 40, px + 30, py + 30, [](Rgb c) { return PlayerBlue(c) || Silhouette(c); }), 150)
        << where;
    // The stack is drawn 25 bills high, well inside the playfield, not 80 running off the top.
    const glm::vec3 top = view.WorldToScreen(glm::vec3(s.place.x, 1.0f + 26 * 0.15f + 0.3f, s.place.y - 0.45f));
    const int topY = 960 - 1 - static_cast<int>(top.y);
    EXPECT_GT(topY, kPlayfieldTop) << where;
    EXPECT_GT(p.Count(px - 40, py - 200, px + 40, py, BillGreen), 200) << where << ": no stack";
    EXPECT_LT(p.Count(px - 40, kPlayfieldTop, px + 40, topY - 40, BillGreen), 20) << where << ": the stack runs on up";
    // The stack on the player's back reads bill by bill: down the columns above the player,
    // lighter and darker greens alternate (a single green pillar would show one shade).
    int bestChanges = 0, bestColumn = -1, stackPixels = 0;
    for (int x = px - 60; x <= px + 60; ++x) {
      const int n = p.Count(x, py - 200, x + 1, py, BillGreen);
      stackPixels = std::max(stackPixels, n);
      if (n < 12) continue;
      const int threshold = LightGreenThreshold(p, x, py - 200, py);
      int changes = 0, last = -1;
      for (int y = py - 200; y < py; ++y) {
        const Rgb c = p.at(x, y);
        if (!BillGreen(c)) continue;
        const int shade = c.g > threshold ? 1 : 0;
        if (last >= 0 && shade != last) ++changes;
        last = shade;
      }
      if (changes > bestChanges) bestChanges = changes, bestColumn = x;
    }
    ASSERT_GT(stackPixels, 20) << "no stack above the player at " << px << "," << py;
    // A single green pillar shows one shade (or two, at its top face); a short stack still shows
    // several bills.
    EXPECT_GE(bestChanges, 4) << where << ": bills along column " << bestColumn;
  }
}

}  // namespace
