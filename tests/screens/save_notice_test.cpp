// The notice a player sees when progress stops reaching the disk: shown at the first failed
// save, for a few seconds of real time (an ad that stops the game does not hold it), once a run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/game_object.h"
#include "save/save_manager.h"
#include "screens/save_notice.h"
#include "screens_fixture.h"

namespace {

class SaveNoticeTest : public sctest::ScreensTest {
 protected:
  SaveNoticeTest() {
    SaveManager::ResetCounts();
    eng::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
    notice = SaveNotice::Build();
  }
  bool PlateShown() const { return notice->plate.get()->activeSelf(); }
  // The save folder's name taken by a file: every write fails.
  void BreakTheDisk() {
    std::filesystem::remove_all(SaveManager::SaveDirectory());
    std::ofstream(SaveManager::SaveDirectory()) << "x";
  }

  SaveNotice* notice = nullptr;
};

TEST_F(SaveNoticeTest, AFailedSaveShowsThePlateOnceForItsSeconds) {
  ASSERT_TRUE(SaveManager::Instance()->SaveData());
  Step(10);
  EXPECT_FALSE(PlateShown());

  BreakTheDisk();
  EXPECT_FALSE(SaveManager::Instance()->SaveData());
  Step();
  EXPECT_TRUE(PlateShown());
  engine->SetTimeScale(0.0f);  // as under a full-screen ad
  const int frames = StepUntil([&] { return !PlateShown(); }, 1000);
  EXPECT_NEAR(frames * sctest::kFrame, SaveNotice::kShowSeconds, 2 * sctest::kFrame);

  // Later failures of the same run stay in the log only.
  EXPECT_FALSE(SaveManager::Instance()->SaveData());
  Step(10);
  EXPECT_FALSE(PlateShown());
  EXPECT_EQ(SaveManager::Counts().failed, 2);
  EXPECT_EQ(SaveManager::Counts().written, 1);
  EXPECT_EQ(Count(eng::LogLevel::Warning), 2);
}

}  // namespace
