/*
 * Keeps the game's record in step with one JSON file and tallies how that went. Awake loads the
 * file into `data`; the setters, a pause and quitting go through SaveData, which serialises the
 * whole record and writes it on the calling thread. The tallies sit in a function-local static
 * outside any manager, so a new manager goes on from the old one's numbers.
 */
#include "save/save_manager.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/services.h"
#include "engine/text_file.h"

namespace fs = std::filesystem;

namespace {

const std::string& DataDir() { return eng::Engine::Get().services().dataDir(); }

// Main thread only, like every save.
SaveManager::Figures& TheCounts() {
  static SaveManager::Figures counts;
  return counts;
}

// Sets an unusable save file aside, so the player's old bytes are kept for a look later and
// the next save does not fail on the same file again.
void KeepAside(const std::string& path, const std::string& problem) {
  ++TheCounts().setAside;
  // KeepFileAsideText does the keeping aside while the arguments are evaluated and returns the
  // words for the log, so the call must survive any change to the message.
  eng::Log::Warning("save file \"{}\" is unusable ({}); {}; starting from a new record", path, problem,
                    eng::KeepFileAsideText(path));
}

}  // namespace

SaveManager::Figures SaveManager::Counts() { return TheCounts(); }

void SaveManager::ResetCounts() { TheCounts() = Figures{}; }

std::string SaveManager::SaveDirectory() { return DataDir() + "/" + std::string(kDirName); }

std::string SaveManager::SaveFilePath() { return SaveDirectory() + "/" + std::string(kFileName); }

void SaveManager::Awake() {
  GlobalSingleton::Awake();
  LoadData();
}

void SaveManager::OnApplicationPause(bool paused) {
  if (paused) SaveData();
}

void SaveManager::OnApplicationQuit() { SaveData(); }

void SaveManager::SetLevel(int32_t value) {
  data.level = value;
  SaveData();
}

void SaveManager::SetMoveSpeedLevel(int32_t value) {
  data.moveSpeedLevel = value;
  SaveData();
}

void SaveManager::SetCollectSpeedLevel(int32_t value) {
  data.collectSpeedLevel = value;
  SaveData();
}

void SaveManager::SetCarryLevel(int32_t value) {
  data.carryLevel = value;
  SaveData();
}

void SaveManager::SetNodes(std::optional<std::vector<Node>> nodes) {
  data.nodes = std::move(nodes);
  SaveData();
}

void SaveManager::LoadData() {
  const std::string path = SaveFilePath();
  eng::RemoveStaleTempFiles(path);
  // Reset before the read, so the early returns below leave a new record and not values from an
  // earlier load.
  data = UserData{};
  eng::StoredFileRead file = eng::ReadStoredFile(path);
  switch (file.status) {
    case eng::StoredFileRead::Status::Missing:
      return;
    case eng::StoredFileRead::Status::Unreadable:
    case eng::StoredFileRead::Status::TooLarge:
      KeepAside(path, file.problem);
      return;
    case eng::StoredFileRead::Status::Ok:
      break;
  }
  std::string error;
  // The record is replaced only when the whole text parses: a file cut off after {"level":3 gives
  // nothing, and `error` becomes the reason in the warning.
  if (std::optional<UserData> loaded = UserData::FromJson(file.text, &error, std::string(kFileName))) {
    data = std::move(*loaded);
    return;
  }
  KeepAside(path, error);
}

void SaveManager::SetFileAside(std::string_view reason) {
  const std::string path = SaveFilePath();
  std::error_code ec;
  // A failed check also counts as no file, because exists then returns false and `ec` is not read.
  if (!fs::exists(path, ec)) return;
  ++TheCounts().setAside;
  eng::Log::Warning("save file \"{}\" is replaced ({}); the old one is {}", path, reason,
                    eng::KeepFileAsideText(path));
}

bool SaveManager::SaveData() {
  eng::Log::Info("{}", DataDir());
  const std::string dir = SaveDirectory();
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec) {
      eng::Log::Warning("cannot create the save directory \"{}\": {}", dir, ec.message());
      // Counted here because this return skips the tally below; each call thus adds one to either
      // written or failed.
      ++TheCounts().failed;
      return false;
    }
  }
  const bool written = eng::WriteTextFileAtomic(SaveFilePath(), data.ToJson());
  ++(written ? TheCounts().written : TheCounts().failed);
  return written;
}

// Static, so it cannot reach `data`: a manager that still holds the old record writes it back at
// its next save. ClearSaveDate resets the record too.
void SaveManager::ClearUserData() {
  const std::string path = SaveFilePath();
  std::error_code ec;
  fs::remove(path, ec);  // a missing file is fine
  if (ec) eng::Log::Warning("cannot delete the save file \"{}\": {}", path, ec.message());
  ClearPlayerPrefs();
}

void SaveManager::ClearPlayerPrefs() {
  eng::Prefs::DeleteAll();
  // Written at once, so a crash before the next flush cannot bring the old keys back beside a
  // new record.
  eng::Prefs::Save();
}

void SaveManager::ClearSaveDate() {
  ClearUserData();
  ClearPlayerPrefs();
  data = UserData{};
}
