/*
 * Checks the save manager against real files: what it loads, which events write, and how it copes
 * with files it cannot use. The first Instance() call after an engine start loads the record, so
 * tests plant a file before that call and use Restart() to load again. File contents are compared
 * as exact text, so key order and spacing count as part of the format. Some tests also cover the
 * stored preferences and the mission progress, which is held in a static that outlives the engine
 * and has to be reset by hand.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/services.h"
#include "engine/text_file.h"
#include "save/save_manager.h"
#include "save/static_data.h"
#include "save_fixture.h"

namespace {

namespace fs = std::filesystem;
using savetest::ListDir;
using savetest::ReadFile;
using savetest::SaveTest;
using savetest::WriteFile;

// The exact text of an untouched record. The null stands for a node list that was never set, which
// is different from an empty one.
constexpr const char* kNewRecord =
    R"({"level":0,"moveSpeedLevel":0,"collectSpeedLevel":0,"carryLevel":0,"nodes":null})";
constexpr const char* kLevel1 =
    R"({"level":1,"moveSpeedLevel":0,"collectSpeedLevel":0,"carryLevel":0,"nodes":null})";

// Builds one node per count with every area locked: {2, 3} gives two nodes holding two and three
// false flags.
std::vector<Node> FreshNodes(const std::vector<int>& areaCounts) {
  std::vector<Node> nodes;
  for (int n : areaCounts) {
    Node node;
    node.areaUnlock = std::vector<bool>(static_cast<size_t>(n), false);
    nodes.push_back(node);
  }
  return nodes;
}

class SaveManagerTest : public SaveTest {};

// Asking for the instance creates the manager in the persistent scene but must not touch the disk;
// SetNodes is the first call here that writes.
TEST_F(SaveManagerTest, FirstRunStartsEmptyAndTheNodeListCreatesTheFile) {
  SaveManager* save = SaveManager::Instance();
  ASSERT_NE(save, nullptr);
  EXPECT_EQ(save->gameObject().name(), "SaveManager");
  EXPECT_TRUE(save->gameObject().scene()->persistent());
  EXPECT_EQ(save->data, UserData{});
  // Loading writes nothing.
  EXPECT_FALSE(fs::exists(SaveDir()));

  save->SetNodes(FreshNodes({2, 3}));
  EXPECT_EQ(ReadFile(SaveFile()),
            R"({"level":0,"moveSpeedLevel":0,"collectSpeedLevel":0,"carryLevel":0,"nodes":[)"
            R"({"nodeUnlock":false,"areaUnlock":[false,false],"staffLevel":0,"coinLevel":0},)"
            R"({"nodeUnlock":false,"areaUnlock":[false,false,false],"staffLevel":0,"coinLevel":0}]})");
  // The atomic write leaves no temporary file behind.
  EXPECT_EQ(ListDir(SaveDir()), std::vector<std::string>{"GameData.json"});
  // The data directory's path is logged at information level on each save.
  bool logged = false;
  // Compares whole lines, so the path has to be logged by itself with nothing around it.
  for (const auto& line : log.Lines(eng::LogLevel::Info)) logged |= line.text == dataDir.string();
  EXPECT_TRUE(logged);
}

TEST_F(SaveManagerTest, SurvivesASceneChangeAndARestart) {
  SaveManager* save = SaveManager::Instance();
  save->SetNodes(FreshNodes({2}));
  (*save->Nodes())[0].areaUnlock->at(1) = true;
  (*save->Nodes())[0].coinLevel = 2;
  // The edits to the node above are only in memory; this setter writes the whole record and takes
  // them along.
  save->SetCarryLevel(3);
  const UserData expected = save->data;

  // The load happens during a later step, hence the frames before the check that the same manager
  // and record are still there.
  eng::SceneManager::LoadScene(1);
  Step(2);
  EXPECT_EQ(SaveManager::Instance(), save);
  EXPECT_EQ(save->data, expected);

  // Destroys the manager that save points to, so from here on only the copied record may be
  // compared.
  Restart();
  EXPECT_EQ(SaveManager::Instance()->data, expected);
}

// Keys absent from the file keep their default values, and an absent node list stays unset.
TEST_F(SaveManagerTest, AFileHoldingOnlyTheLevelLoadsWithDefaults) {
  WriteFile(SaveFile(), R"({"level":1})");
  UserData expected;
  expected.level = 1;
  EXPECT_EQ(SaveManager::Instance()->data, expected);
  EXPECT_FALSE(SaveManager::Instance()->Nodes().has_value());
}

// Saving writes the record's own fields and does not merge with the old file, so the gems and
// settings keys vanish.
TEST_F(SaveManagerTest, UnknownKeysAreDroppedOnTheNextSave) {
  WriteFile(SaveFile(), R"({"level":1,"gems":99,"nodes":null,"settings":{"sound":true}})");
  SaveManager::Instance()->RequestSave();
  EXPECT_EQ(ReadFile(SaveFile()), kLevel1);
}

TEST_F(SaveManagerTest, EveryUnusableFileIsKeptAsideAndPlayStartsAfresh) {
  // Thirty characters end just after the comma that follows moveSpeedLevel, so the object is never
  // closed.
  const std::string truncated = std::string(kLevel1).substr(0, 30);
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"garbage", "\x89PNG garbage"},
      {"truncated", truncated},
      {"empty", ""},
      {"wrong shape", R"({"level":"one"})"},
      // Refused unread: a huge file must not be held in memory to find out it is no record.
      {"over the size bound", std::string(eng::kMaxStoredFileBytes + 1, ' ')},
  };
  // Grows by one text per case and is compared with all kept files, so both their contents and
  // their order are checked.
  std::vector<std::string> kept;
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    // A fresh engine makes the next Instance() load again. The log is cleared after it, so that
    // only warnings from this load are counted.
    Restart();
    log.Clear();
    WriteFile(SaveFile(), text);

    SaveManager* save = SaveManager::Instance();
    EXPECT_EQ(save->data, UserData{});
    EXPECT_FALSE(fs::exists(SaveFile()));
    // Every bad file met so far is kept: a later one never overwrites an earlier one.
    kept.push_back(text);
    EXPECT_EQ(KeptContents(), kept);
    // One bad file gives exactly one warning, and it must name the newest kept copy so that the
    // file can be found.
    const auto warnings = log.Lines(eng::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].text.find(KeptFiles().back().string()), std::string::npos) << warnings[0].text;

    // Play goes on normally: the next save writes a good file beside the kept ones.
    save->SetLevel(1);
    EXPECT_EQ(ReadFile(SaveFile()), kLevel1);
  }
  // The five cases must fill the limit exactly, or the next bad file would not push out the
  // oldest. If the limit changes, the table has to change with it.
  ASSERT_EQ(kept.size(), eng::kKeptAsideCopies);
  // One more: the oldest copy goes, the newest few stay.
  Restart();
  WriteFile(SaveFile(), "{");
  SaveManager::Instance();
  kept.erase(kept.begin());
  kept.push_back("{");
  EXPECT_EQ(KeptContents(), kept);
}

// The obstacle is moved aside whole, still a directory, which frees the path for the next save.
TEST_F(SaveManagerTest, AFileThatCannotBeReadIsKeptAside) {
  // A directory where the file should be: it exists but cannot be read as text.
  fs::create_directories(SaveFile());
  SaveManager* save = SaveManager::Instance();
  EXPECT_EQ(save->data, UserData{});
  ASSERT_EQ(KeptFiles().size(), 1u);
  EXPECT_TRUE(fs::is_directory(KeptFiles()[0]));
  EXPECT_FALSE(log.Lines(eng::LogLevel::Warning).empty());
  save->RequestSave();
  EXPECT_EQ(ReadFile(SaveFile()), kNewRecord);
}

TEST_F(SaveManagerTest, TheStartRemovesTemporaryFilesOfKilledWritesOnly) {
  // A writer that no longer runs: a child that has exited and been reaped.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  const std::string stale = "GameData.json.tmp-" + std::to_string(gone) + "-0";
  // Carries this process's own id, so its writer counts as running and the file must stay.
  const std::string live = "GameData.json.tmp-" + std::to_string(getpid()) + "-99";
  WriteFile(SaveDir() / stale, "{\"level\":1");
  WriteFile(SaveDir() / live, "{");
  WriteFile(SaveFile(), kLevel1);
  Restart();
  EXPECT_EQ(SaveManager::Instance()->data.level, 1);
  // Sorted order puts the save file first, since its name is a prefix of the temporary one.
  EXPECT_EQ(ListDir(SaveDir()), (std::vector<std::string>{"GameData.json", live}));
}

// Makes a save fail in two ways, at the final rename and at creating the directory. Both times
// SaveData() returns false and leaves whatever stood in the way as it was.
TEST_F(SaveManagerTest, AFailedWriteKeepsTheRecordInMemory) {
  SaveManager* save = SaveManager::Instance();
  save->SetLevel(1);
  // A directory in the way of the new file makes the rename fail.
  fs::remove(SaveFile());
  // The entry inside matters: a file cannot be renamed over a directory, and the check below uses
  // it to see that the directory was left alone.
  fs::create_directories(SaveFile() / "blocker");
  log.Clear();
  save->data.carryLevel = 4;
  EXPECT_FALSE(save->SaveData());
  EXPECT_FALSE(log.Lines(eng::LogLevel::Warning).empty());
  EXPECT_EQ(save->data.carryLevel, 4);
  EXPECT_TRUE(fs::exists(SaveFile() / "blocker"));
  EXPECT_EQ(ListDir(SaveDir()), std::vector<std::string>{"GameData.json"});  // no temp left

  // The directory cannot be created either: a file stands where it should be.
  fs::remove_all(SaveDir());
  WriteFile(SaveDir(), "not a directory");
  EXPECT_FALSE(save->SaveData());
  EXPECT_EQ(ReadFile(SaveDir()), "not a directory");
}

// Pairs each setter with its getter and the full expected file, so a setter that changed a second
// field would show in the text.
TEST_F(SaveManagerTest, EverySetterWritesTheFile) {
  struct Case {
    const char* name;
    std::function<void(SaveManager&)> set;
    std::function<int32_t(const SaveManager&)> get;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"Level", [](SaveManager& s) { s.SetLevel(1); }, [](const SaveManager& s) { return s.Level(); },
       kLevel1},
      {"MoveSpeedLevel", [](SaveManager& s) { s.SetMoveSpeedLevel(2); },
       [](const SaveManager& s) { return s.MoveSpeedLevel(); },
       R"({"level":0,"moveSpeedLevel":2,"collectSpeedLevel":0,"carryLevel":0,"nodes":null})"},
      {"CollectSpeedLevel", [](SaveManager& s) { s.SetCollectSpeedLevel(3); },
       [](const SaveManager& s) { return s.CollectSpeedLevel(); },
       R"({"level":0,"moveSpeedLevel":0,"collectSpeedLevel":3,"carryLevel":0,"nodes":null})"},
      {"CarryLevel", [](SaveManager& s) { s.SetCarryLevel(4); },
       [](const SaveManager& s) { return s.CarryLevel(); },
       R"({"level":0,"moveSpeedLevel":0,"collectSpeedLevel":0,"carryLevel":4,"nodes":null})"},
  };
  // Parallel to cases by index. The values differ, so a getter that reads another field cannot
  // pass by chance.
  const int32_t values[] = {1, 2, 3, 4};
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    // Each expected text has a single field changed, so the file and the record of the previous
    // case must be gone before the setter runs.
    Restart();
    fs::remove_all(SaveDir());
    SaveManager* save = SaveManager::Instance();
    save->data = UserData{};
    cases[i].set(*save);
    EXPECT_EQ(cases[i].get(*save), values[i]);
    EXPECT_EQ(ReadFile(SaveFile()), cases[i].text);
  }
}

// Nodes() gives access to the record itself, so edits through it take effect in memory at once,
// yet passing frames do not write them.
TEST_F(SaveManagerTest, ChangesInMemoryWaitForTheNextSave) {
  SaveManager* save = SaveManager::Instance();
  save->SetNodes(FreshNodes({1}));
  const std::string before = ReadFile(SaveFile());
  (*save->Nodes())[0].areaUnlock->at(0) = true;
  (*save->Nodes())[0].staffLevel = 1;
  Step(3);
  EXPECT_EQ(ReadFile(SaveFile()), before);
  save->RequestSave();
  EXPECT_EQ(ReadFile(SaveFile()),
            R"({"level":0,"moveSpeedLevel":0,"collectSpeedLevel":0,"carryLevel":0,"nodes":[)"
            R"({"nodeUnlock":false,"areaUnlock":[true],"staffLevel":1,"coinLevel":0}]})");
}

TEST_F(SaveManagerTest, PauseWritesResumeDoesNotQuitWrites) {
  SaveManager* save = SaveManager::Instance();
  // Sets the field directly, since SetLevel would write the file and hide whether the pause did.
  save->data.level = 1;

  engine->SendApplicationPause(false);
  EXPECT_FALSE(fs::exists(SaveFile()));

  engine->SendApplicationPause(true);
  EXPECT_EQ(ReadFile(SaveFile()), kLevel1);

  save->data.carryLevel = 5;
  // The carry level is now 5 in memory only; a resume that wrote would put it in the file.
  engine->SendApplicationPause(false);
  EXPECT_EQ(ReadFile(SaveFile()), kLevel1);

  engine->SendApplicationQuit();
  EXPECT_EQ(ReadFile(SaveFile()),
            R"({"level":1,"moveSpeedLevel":0,"collectSpeedLevel":0,"carryLevel":5,"nodes":null})");
}

TEST_F(SaveManagerTest, ClearSaveDateLeavesNoFileAndNoPreferences) {
  SaveManager* save = SaveManager::Instance();
  save->SetNodes(FreshNodes({2}));
  save->SetCarryLevel(2);
  StaticData::SetMissionProgress(4);
  eng::Prefs::SetFloat("PlaytimeGA", 12.5f);
  // Puts both keys on disk first, so that their absence later shows they were deleted there and
  // not merely never stored.
  ASSERT_TRUE(eng::Prefs::Save());

  save->ClearSaveDate();
  EXPECT_EQ(save->data, UserData{});
  EXPECT_FALSE(fs::exists(SaveFile()));
  EXPECT_FALSE(eng::Prefs::HasKey("MissionProgress"));
  EXPECT_FALSE(eng::Prefs::HasKey("PlaytimeGA"));
  // Nothing survives on disk either: the stored preferences are empty too.
  eng::PrefsStore stored((dataDir / eng::PrefsStore::kFileName).string());
  EXPECT_FALSE(stored.HasKey("MissionProgress"));
  EXPECT_FALSE(stored.HasKey("PlaytimeGA"));

  // A restart before the next save starts from a new record.
  StaticData::missionProgress = 0;
  Restart();
  EXPECT_EQ(SaveManager::Instance()->data, UserData{});
  // The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(eng::Prefs::GetInt("MissionProgress", -1), -1);
}

TEST_F(SaveManagerTest, ALevelChangeWritesOnlyTheNewLevel) {
  SaveManager* save = SaveManager::Instance();
  save->SetNodes(FreshNodes({2, 3}));
  save->SetMoveSpeedLevel(3);
  // Has to be read before the clear, which puts the level back to 0. Here it is 0 + 1 = 1, and
  // saving it after the clear gives a file with no trace of the old nodes or speed level.
  const int32_t next = save->Level() + 1;
  save->ClearSaveDate();
  save->SetLevel(next);
  EXPECT_EQ(ReadFile(SaveFile()), kLevel1);
}

// The static call works without a manager having been asked for, and a missing file is no cause
// for a warning.
TEST_F(SaveManagerTest, ClearUserDataWithoutAFileIsFine) {
  eng::Prefs::SetInt("MissionProgress", 2);
  log.Clear();
  SaveManager::ClearUserData();
  EXPECT_FALSE(fs::exists(SaveFile()));
  EXPECT_FALSE(eng::Prefs::HasKey("MissionProgress"));
  EXPECT_TRUE(log.Lines(eng::LogLevel::Warning).empty());
}

TEST_F(SaveManagerTest, ADuplicateFromANewSceneIsRemovedAndTheRecordIsReloaded) {
  SaveManager* save = SaveManager::Instance();
  save->SetLevel(1);

  eng::GameObject* holder = nullptr;
  // The second scene now builds its own manager. The lambda runs only when the scene loads, and
  // hands the object out through holder.
  engine->SetBuildList({{"A", {}}, {"B", [&](eng::Scene&) {
                                       holder = eng::GameObject::Create("SaveManager");
                                       holder->AddComponent<SaveManager>();
                                     }}});
  // Only requests the load, so clearing the log afterwards still catches the warning given during
  // the step.
  eng::SceneManager::LoadScene(1);
  log.Clear();
  Step(1);  // the load: the duplicate's creation hook rejects it
  ASSERT_NE(holder, nullptr);
  int duplicateWarnings = 0;
  for (const auto& line : log.Lines(eng::LogLevel::Warning))
    duplicateWarnings += line.text == "SaveManager单例重复！";
  EXPECT_EQ(duplicateWarnings, 1);
  Step(1);  // the deferred destroy of the duplicate clears the record

  // Only the component went; its object stays.
  bool holderAlive = false;
  // Looks for the pointer among the live objects first, because using holder would be invalid if
  // its object had been destroyed.
  for (eng::GameObject* go : engine->allObjects()) holderAlive |= go == holder;
  ASSERT_TRUE(holderAlive);
  EXPECT_EQ(holder->GetComponent<SaveManager>(), nullptr);

  // The next access finds the survivor again and reloads the record from storage.
  WriteFile(SaveFile(), R"({"level":1,"carryLevel":7})");
  // The file's carry level of 7 was never set in memory, so reading it back shows that the record
  // came from the file.
  SaveManager* again = SaveManager::Instance();
  EXPECT_EQ(again, save);
  EXPECT_EQ(again->CarryLevel(), 7);
}

TEST_F(SaveManagerTest, MissionProgressIsReadFromMemoryOnly) {
  StaticData::missionProgress = 0;
  eng::Prefs::SetInt("MissionProgress", 6);
  // The guide has not started in this run: the stored value is not read.
  EXPECT_EQ(StaticData::MissionProgress(), 0);

  // Stores 6 + 1 = 7; the setter updates both the static and the preference, as the next two
  // checks show.
  StaticData::SetMissionProgress(eng::Prefs::GetInt("MissionProgress", 0) + 1);
  EXPECT_EQ(StaticData::MissionProgress(), 7);
  EXPECT_EQ(eng::Prefs::GetInt("MissionProgress", 0), 7);
  // Puts the static back to 0 so that the value does not leak into later tests in the same
  // process.
  StaticData::missionProgress = 0;
}

}  // namespace
