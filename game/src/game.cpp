/*
 * Installs the game into the engine and carries out the front-ends' operations on a running level.
 * Install checks the boot file and the ads options, chooses the scenes, wraps the first one with
 * the service objects and hands the list to the engine. On the way the level files are noted by
 * level number, and ActiveLevelFile and ReloadLevel later find the file through the active scene's
 * build index, so both lists must keep the same order. FillPiles and StageLevel advance the game
 * through the caller's `steps` until a level is up, then change its objects directly.
 */
#include "game/game.h"
#include "game/sample_scenes.h"

#include <fmt/format.h>

#include <filesystem>
#include <memory>

#include "ads/rewarded_ads_button_self_check.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/resources.h"
#include "engine/text.h"
#include "engine/text_file.h"
#include "gameplay/area_controller.h"
#include "gameplay/camera_controller.h"
#include "gameplay/money_controller.h"
#include "gameplay/player_controller.h"
#include "gameplay/prefab_defs.h"
#include "gameplay/build_list.h"
#include "gameplay/level_checker.h"
#include "gameplay/level_file.h"
#include "gameplay/level_manager.h"
#include "gameplay/money_creater.h"
#include "gameplay/node_controller.h"
#include "gameplay/sample_level.h"
#include "save/save_manager.h"
#include "screens/boot_file.h"
#include "screens/game_init.h"
#include "screens/effects_director.h"
#include "screens/game_sounds.h"
#include "screens/level_reload_notice.h"
#include "screens/level_screens.h"
#include "log_layers.h"
#include "services.h"

namespace game {

namespace {

// The screens' part of a level, its upgrade rows' ad buttons enabled only while a rewarded ad is
// ready (the ads layer sits above the screens, so it is attached here).
void AddLevelScreensWithAdButtons(const LevelDef& def, BuiltLevel& level) {
  screen_prefabs::LevelScreens screens = screen_prefabs::BuildLevelScreens(def, level);
  eng::BuildScope scope;
  for (const screen_prefabs::UpgradeRowParts& row : screens.upgradePanel.rows)
    if (row.adsUp) {
      auto* check = row.adsUp->gameObject().AddComponent<RewardedAdsButtonSelfCheck>();
      check->_adButton = row.adsUp;
      // Inactive children are searched too, so a label that starts hidden is still found.
      check->_adLabel = row.adsUp->gameObject().GetComponentInChildren<eng::Text>(/*includeInactive=*/true);
    }
}

// The level files of the installed build list, by level (empty: a sample level or test scenes),
// for live reload.
std::vector<std::string>& InstalledLevelFiles() {
  // One list for the whole process: Install clears it first, so it describes the latest
  // installation only.
  static std::vector<std::string> files;
  return files;
}

// Boot, World 0 and World 1, each level with every higher layer's part of it.
std::optional<std::vector<eng::SceneDef>> GameBuildList(std::shared_ptr<const BootDef> boot, const InstallOptions& install,
                                                        std::string* error) {
  BuildListOptions options;
  options.boot = BootScene(std::move(boot), install.skipBoot);
  options.onLevelFileError = install.onLevelFileError;
  options.levelAddOns.push_back(AddLevelScreensWithAdButtons);
  // A file takes the place of the level its own "level" key names, whatever its position in the
  // list; when two files name the same level, the later one wins.
  for (const std::string& file : install.levelFiles) {
    std::optional<LevelDef> level = LoadLevelFile(file, error);
    if (!level) return std::nullopt;
    // The cast turns a negative level into a huge number, so this one comparison refuses both -1
    // and a level past the last.
    if (static_cast<size_t>(level->level) >= std::size(kLevelFiles)) {
      if (error)
        *error = fmt::format("{}: /level: expected a level of the game (0 to {}), got {}", file,
                             std::size(kLevelFiles) - 1, level->level);
      return std::nullopt;
    }
    // Done inside the loop so that the list stays empty when no designer's file is given; resizing
    // again to the same size keeps the entries already set.
    options.levelFiles.resize(std::size(kLevelFiles));
    options.levelFiles[static_cast<size_t>(level->level)] = file;
  }
  options.priceScale = install.priceScale;
  const std::string levelsDir = eng::Resources::AssetsDir() + "/levels";
  // Entry i is level i. This must come before the next statement, which moves `options` away while
  // LevelFilePath still needs it.
  for (size_t i = 0; i < std::size(kLevelFiles); ++i) InstalledLevelFiles().push_back(LevelFilePath(levelsDir, options, i));
  return MakeBuildList(levelsDir, error, std::move(options));
}

}  // namespace

bool Install(eng::Engine& engine, const InstallOptions& options, std::string* error) {
  eng::Log::SetLayerOf(LogLayerOf);
  GameInit::keepLogInRelease = options.keepLog;
  // Emptied before anything can fail, so a live reload cannot find a file of an earlier
  // installation.
  InstalledLevelFiles().clear();
  std::optional<std::vector<eng::SceneDef>> scenes;
  std::optional<BootDef> boot = LoadBootFile(BootFilePath(), error);
  // Moving from *boot leaves the optional itself engaged, so the tests of `boot` below still tell
  // whether the file was read. A failed read gives a default BootDef.
  auto def = std::make_shared<const BootDef>(boot ? WithEnvironment(std::move(*boot)) : BootDef{});
  std::optional<PreparedAds> ads = boot ? PrepareAds(options.ads, error) : std::nullopt;
  if (!boot || !ads) {
    // Nothing to boot into: a bare boot scene, so the engine still has a scene to show.
  } else if (!options.scenes.empty()) {
    // Given scenes come before a sample level file, and that before the game's own build list.
    scenes = options.scenes;
  } else if (!options.sampleLevelFile.empty()) {
    if (std::optional<SampleLevelDef> sample = ::LoadSampleLevel(options.sampleLevelFile, error))
      scenes = SampleLevelScenes(std::move(*sample));
    else
      return false;
  } else {
    scenes = GameBuildList(def, options, error);
  }
  if (!scenes) {
    // GameBuildList notes the level files before its last step, which can still fail, so the list
    // may be filled by now.
    InstalledLevelFiles().clear();
    std::vector<eng::SceneDef> bare;
    bare.push_back({"Boot", [](eng::Scene&) {}});
    engine.SetBuildList(std::move(bare));
    return false;
  }
  // The first scene holds the service objects, whichever scene it is.
  scenes->front().build = WithServices(std::move(scenes->front().build), def, std::move(*ads), options.debugPanel);
  engine.SetBuildList(std::move(*scenes));
  return true;
}

std::string ActiveLevelFile(eng::Engine& engine) {
  // The build list is Boot, then the levels in order.
  const int index = engine.activeScene().buildIndex() - 1;
  // The boot screen gives index -1; a sample level or test scenes leave the list empty, so the
  // size test refuses them. Build index 2 gives index 1, the file of World 1.
  if (!LevelManager::Instance() || index < 0 || static_cast<size_t>(index) >= InstalledLevelFiles().size()) return {};
  return InstalledLevelFiles()[static_cast<size_t>(index)];
}

bool ReloadLevel(eng::Engine& engine, std::string* error) {
  const std::string path = ActiveLevelFile(engine);
  if (path.empty()) {
    LevelReloadNotice::Show("No level file is being played here", /*error=*/true);
    if (error) *error = "no level file is being played here";
    return false;
  }
  std::string message;
  std::optional<LevelDef> def = LoadLevelFile(path, &message);
  // The build index ties the running scene to one level, so a file whose key was changed is
  // refused: with World 1 being played, a file that says level 0 changes nothing.
  if (def && def->level != engine.activeScene().buildIndex() - 1)
    message = fmt::format("{}: /level: expected {} (the level being played), got {}", path,
                          engine.activeScene().buildIndex() - 1, def->level);
  else if (def)
    message.clear();
  // From here the message alone decides: the reader fills it on failure, the level check above
  // writes it, and a good file has cleared it.
  if (!message.empty()) {
    LevelReloadNotice::Show(message, /*error=*/true);
    if (error) *error = message;
    return false;
  }
  // The level starts again from the record, so the record must hold what was bought so far.
  if (SaveManager* save = SaveManager::Instance()) save->SaveData();
  eng::SceneManager::LoadScene(engine.activeScene().buildIndex());
  LevelReloadNotice::Show("Level reloaded from " + std::filesystem::path(path).filename().string(), /*error=*/false);
  return true;
}

int GameLevelCount() { return static_cast<int>(std::size(kLevelFiles)); }

std::string GameLevelFile(int level) {
  // The index is not checked: the caller keeps `level` between 0 and GameLevelCount() - 1. The
  // result is the shipped file even when a designer's file is played in its place.
  return eng::Resources::AssetsDir() + "/levels/" + kLevelFiles[static_cast<size_t>(level)];
}

std::optional<LevelDef> LoadLevel(const std::string& path, std::string* error) { return LoadLevelFile(path, error); }

std::vector<std::string> CheckLevelFile(const std::string& path, std::optional<LevelDef>* def) {
  std::vector<std::string> messages;
  for (const LevelProblem& p : LevelChecker::CheckFile(path, def)) messages.push_back(p.message);
  return messages;
}

bool WriteLevelStartSave(const std::string& dataDir, int level, std::string* error) {
  // Apart from the level, the record keeps the defaults of a new UserData.
  UserData record;
  record.level = level;
  const std::string folder = dataDir + "/SaveData";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::string path = folder + "/" + std::string(SaveManager::kFileName);
  // `ec` is tested first, so nothing is written when the folder could not be made. A folder that
  // exists already is no error.
  if (ec || !eng::WriteTextFileAtomic(path, record.ToJson())) {
    if (error) *error = fmt::format("cannot write the save record {}", path);
    return false;
  }
  return true;
}

std::vector<eng::SceneDef> SampleLevelScenes(SampleLevelDef def) {
  std::vector<eng::SceneDef> scenes;
  // The name is copied out before `def` moves into the build function, which keeps its own copy
  // and so can build the scene more than once.
  std::string name = def.name;
  scenes.push_back({std::move(name), [def = std::move(def)](eng::Scene&) { BuildSampleLevel(def); }});
  return scenes;
}

std::optional<SampleLevelDef> LoadSampleLevel(const std::string& path, std::string* error) {
  // The leading :: reaches the gameplay layer's reader; without it this function would call
  // itself.
  return ::LoadSampleLevel(path, error);
}

void AddEffects(eng::Engine& engine, eng::AudioMixer* mixer) {
  // The sounds are made once, here, and each scene's director gets a copy of the same set; a null
  // mixer leaves the set at its defaults.
  const GameSounds sounds = mixer ? GameSounds::Make(*mixer) : GameSounds{};
  engine.AddSceneLoaded([sounds](eng::Scene&, eng::LoadSceneMode) {
    eng::GameObject* go = eng::GameObject::Create("Effects");
    go->AddComponent<eng::ParticleSystem>();
    go->AddComponent<EffectsDirector>()->sounds = sounds;
  });
}

int FillPiles(eng::Engine& engine, int items, const std::function<void(int frames)>& steps) {
  // Gives up after 600 frames; without a level manager the buying below is skipped, and the count
  // is 0 when no generator is found either.
  for (int i = 0; i < 600 && !LevelManager::Instance(); ++i) steps(1);
  steps(5);
  if (LevelManager* level = LevelManager::Instance())
    for (auto& node : level->nodeControllers)
      if (node)
        for (auto& area : node->areas)
          if (area) area->InitUnlock();
  steps(1);
  std::vector<MoneyCreater*> creaters = engine.FindObjectsOfType<MoneyCreater>();
  if (creaters.empty()) return 0;
  // Each cap is raised to the full number before any item is laid, so no pile's own limit is below
  // what it is to receive.
  for (MoneyCreater* c : creaters) c->max = items;
  // Ten items over three generators come to 4, 3 and 3.
  for (int n = 0; n < items; ++n) creaters[static_cast<size_t>(n) % creaters.size()]->CreatMoney();
  // Full piles: the generators wait, as they do once nobody collects.
  int laid = 0;
  for (MoneyCreater* c : creaters) {
    // The cap is set to what the pile really holds, 4, 3 and 3 in that example, and `laid` adds up
    // these sizes, not the number asked for.
    c->max = static_cast<int32_t>(c->moneyStack.size());
    laid += c->max;
  }
  steps(5);
  return laid;
}

bool StageLevel(eng::Engine& engine, const Staging& staging, const std::function<void(int frames)>& steps) {
  // Past the boot screen and the game scene that loads the saved level, into a level scene.
  auto inLevel = [&] { return engine.activeScene().name().starts_with("World ") && LevelManager::Instance(); };
  for (int i = 0; i < 1200 && !inLevel(); ++i) steps(1);
  steps(5);
  if (!inLevel()) return false;
  LevelManager* level = LevelManager::Instance();
  PlayerController* player = PlayerController::Instance();
  if (!level || !player) return false;
  if (staging.openAll)
    for (auto& node : level->nodeControllers)
      if (node) {
        // The node's content (its areas) and its open models show; its barriers go.
        eng::Transform& root = node->transform();
        // ShowNode comes after this loop, so what it hides stays hidden; the other order would
        // switch the barriers on again.
        for (int i = 0; i < root.childCount(); ++i) root.GetChild(i)->gameObject().SetActive(true);
        node->ShowNode();
        for (auto& area : node->areas)
          if (area) area->InitUnlock();
      }
  if (staging.place) {
    // The vec3 packs x, z and yaw, so its y is the world's z and its z is an angle in degrees. A
    // place of (3, -2, 90) stands the player at x 3, z -2, turned a quarter round the vertical
    // axis; the height stays as it was.
    player->transform().SetPosition(glm::vec3(staging.place->x, player->transform().position().y, staging.place->y));
    player->transform().SetRotation(glm::angleAxis(glm::radians(staging.place->z), glm::vec3(0.0f, 1.0f, 0.0f)));
    // The camera is moved along at once, so it need not travel from the old place while the last
    // frames run.
    if (CameraController* camera = CameraController::Instance())
      camera->transform().SetPosition(player->transform().position());
  }
  for (int n = 0; n < staging.carry; ++n) {
    eng::GameObject* item = eng::Resources::Instantiate(kItemTemplatePath, &player->transform());
    // Without the item template the carrying stops here, and the staging still counts as done.
    if (!item) break;
    if (auto* money = item->GetComponent<MoneyController>()) money->Creat(ItemType::Money);
    player->PickUp(ItemType::Money, &item->transform());
  }
  // The items land and the camera settles.
  steps(45);
  return true;
}

}  // namespace game
