/*
 * Checks how the data directory is chosen and created, and which platform facts, overrides and
 * animator parameters callers see. Several tests build an Engine and then use static calls such as
 * those of AppInfo, Screen, Audio and Prefs, which take no engine argument and so depend on state
 * shared beyond the test. Environment variables are shared as well, so a test that changes them
 * first takes an EnvGuard, which restores them when the test ends.
 */
#include "engine/services.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/animator.h"
#include "engine/app_info.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/prefs.h"
#include "engine/text_file.h"
#include "services_test_support.h"

namespace eng {
namespace {

using testing::TempDir;

// Sets or clears environment variables for one test and puts the old values back.
class EnvGuard {
 public:
  // Saves the values before the test changes them. An unset variable is kept as nullopt and an
  // empty one as "", since getenv tells the two apart and the restore must too.
  explicit EnvGuard(std::initializer_list<const char*> names) {
    for (const char* n : names) {
      const char* v = ::getenv(n);
      saved_.push_back({n, v ? std::optional<std::string>(v) : std::nullopt});
    }
  }
  ~EnvGuard() {
    for (const auto& [name, value] : saved_) Set(name, value);
  }
  // With nullopt the variable is removed, while an empty string leaves it present but empty; the
  // table in the first test needs both states. The 1 makes setenv overwrite a value that is
  // already there.
  static void Set(const std::string& name, const std::optional<std::string>& value) {
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(Services, DataDirResolutionOrder) {
  EnvGuard guard({"STACKYARD_DATA_DIR", "XDG_DATA_HOME", "HOME"});
  using Opt = std::optional<std::string>;
  // Each row gives all three variables, so no row depends on the one before. A directory from the
  // config or STACKYARD_DATA_DIR is taken as it stands, whereas XDG_DATA_HOME gets a subdirectory
  // (/xdg becomes /xdg/stackyard) and HOME a longer one.
  const struct {
    const char* what;
    std::string configured;
    Opt stackyard, xdg, home;
    std::string expected;
  } cases[] = {
      {"config wins", "/cfg", "/env", "/xdg", "/home/u", "/cfg"},
      {"then STACKYARD_DATA_DIR", "", "/env", "/xdg", "/home/u", "/env"},
      {"then XDG_DATA_HOME", "", std::nullopt, "/xdg", "/home/u", "/xdg/stackyard"},
      {"empty variables count as unset", "", "", "", "/home/u", "/home/u/.local/share/stackyard"},
      {"relative XDG_DATA_HOME is ignored", "", std::nullopt, "rel/xdg", "/home/u",
       "/home/u/.local/share/stackyard"},
      {"then HOME", "", std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/stackyard"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EnvGuard::Set("STACKYARD_DATA_DIR", c.stackyard);
    EnvGuard::Set("XDG_DATA_HOME", c.xdg);
    EnvGuard::Set("HOME", c.home);
    EXPECT_EQ(Services::ResolveDataDir(c.configured), c.expected);
  }
  // Without HOME the user database still names a home, so there is always a directory.
  EnvGuard::Set("STACKYARD_DATA_DIR", std::nullopt);
  EnvGuard::Set("XDG_DATA_HOME", std::nullopt);
  EnvGuard::Set("HOME", std::nullopt);
  EXPECT_FALSE(Services::ResolveDataDir("").empty());
}

TEST(Services, DataDirIsCreatedOnFirstUseAndPrefsLiveInIt) {
  TempDir tmp;
  EnvGuard guard({"STACKYARD_DATA_DIR"});
  // Neither nested nor data exists yet, so creating the directory has to make the parent too.
  const std::string dir = tmp / "nested/data";
  EnvGuard::Set("STACKYARD_DATA_DIR", dir);
  // Declared last, so the engine is destroyed while the variable still holds this path and the
  // directory still exists.
  Engine e;  // no dataDir in the config: the variable decides
  EXPECT_FALSE(std::filesystem::exists(dir)) << "nothing is created before it is needed";
  // Asking for the directory is what creates it, so the check that it is absent has to come before
  // this call.
  EXPECT_EQ(e.services().dataDir(), dir);
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  Prefs::SetInt("x", 1);
  // The test relies on Flush, not on SetInt, to put the value on disk, so the file is looked for
  // only afterwards.
  EXPECT_TRUE(e.services().Flush());
  EXPECT_TRUE(std::filesystem::exists(dir + "/prefs.json"));
  EXPECT_TRUE(WriteTextFileAtomic(e.services().dataDir() + "/other.txt", "t"));
}

TEST(Services, AppFactsComeFromTheConfigAndCanBeOverridden) {
  {
    // The block ends this engine before the second one is built, so its settings become the old
    // state that the second must not show.
    Engine e;
    EXPECT_TRUE(AppInfo::isDebugBuild());
    EXPECT_EQ(AppInfo::packageIdentifier(), "com.stackyard.game");
    EXPECT_EQ(AppInfo::deviceType(), DeviceType::Desktop);
    EXPECT_FALSE(AppInfo::deviceModel().empty());
    EXPECT_EQ(AppInfo::deviceModel().find_first_of("\n\r"), std::string::npos);
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    EXPECT_FALSE(Audio::paused());

    AppInfo::SetDeviceType(DeviceType::Handheld);
    AppInfo::SetDeviceModel("iPad Pro");
    Screen::SetSize(720, 1280);
    Audio::SetPaused(true);
    EXPECT_EQ(AppInfo::deviceType(), DeviceType::Handheld);
    EXPECT_EQ(AppInfo::deviceModel(), "iPad Pro");
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_EQ(Screen::height(), 1280);
    EXPECT_TRUE(Audio::paused());
    Audio::SetPaused(false);
    EXPECT_FALSE(Audio::paused());
    // Audio has to be left paused here, or the later check that the second engine starts unpaused
    // would prove nothing.
    Audio::SetPaused(true);
    Screen::SetSize(0, -5);  // a minimised window never reports a zero size
    // Zero and negative sizes both become 1, which keeps a ratio such as width / height defined.
    EXPECT_EQ(Screen::width(), 1);
    EXPECT_EQ(Screen::height(), 1);
  }
  EngineConfig config;
  config.debugBuild = false;
  config.packageIdentifier = "com.example.other";
  config.screenWidth = 1080;
  config.screenHeight = 1920;
  Engine e(config);
  EXPECT_FALSE(AppInfo::isDebugBuild());
  EXPECT_EQ(AppInfo::packageIdentifier(), "com.example.other");
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 1920);
  // State of the previous engine does not leak into this one.
  EXPECT_FALSE(Audio::paused());
  EXPECT_EQ(AppInfo::deviceType(), DeviceType::Desktop);
}

TEST(Services, ReachabilityOverrideReplacesTheProbeUntilCleared) {
  Engine e;
  for (auto r : {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrier,
                 NetworkReachability::ReachableViaLocalArea}) {
    AppInfo::SetReachabilityOverride(r);
    EXPECT_EQ(AppInfo::internetReachability(), r);
  }
  AppInfo::SetReachabilityOverride(std::nullopt);
  // The real answer depends on the machine running the test, so only two things are checked: it is
  // not the carrier value, and with the override cleared AppInfo agrees with the probe.
  const NetworkReachability probed = Services::ProbeReachability();
  EXPECT_NE(probed, NetworkReachability::ReachableViaCarrier) << "a desktop has no carrier";
  EXPECT_EQ(AppInfo::internetReachability(), probed);
}

TEST(Animator, FloatParametersByNameWithZeroForUnknown) {
  Engine e;
  auto* animator = GameObject::Create("Player")->AddComponent<Animator>();
  EXPECT_EQ(animator->GetFloat("InputMagnitude"), 0.0f);
  // Asked after GetFloat, so it also shows that reading an unknown name does not create the
  // parameter.
  EXPECT_FALSE(animator->HasParameter("InputMagnitude"));
  animator->SetFloat("InputMagnitude", 0.25f);
  animator->SetFloat("Other", -3.0f);
  animator->SetFloat("InputMagnitude", 1.0f);
  EXPECT_EQ(animator->GetFloat("InputMagnitude"), 1.0f);
  EXPECT_EQ(animator->GetFloat("Other"), -3.0f);
  EXPECT_EQ(animator->GetFloat("inputmagnitude"), 0.0f) << "names are case-sensitive";
  // Writing parameters costs nothing per frame: the animator is on no hook list.
  EXPECT_EQ(animator->hookMask(), 0u);
}

}  // namespace
}  // namespace eng
