#include "save/save_manager.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/services.h"
#include "engine/text_file.h"
#include "save/save_writer.h"

namespace fs = std::filesystem;

namespace {

const std::string& DataDir() { return eng::Engine::Get().services().dataDir(); }

// Main thread only, like every save. The writes' own outcomes are the writer's figures.
SaveManager::Figures& TheCounts() {
  static SaveManager::Figures counts;
  return counts;
}

SaveManager::Figures WithWrites(SaveManager::Figures counts, const SaveWriter::Figures& writes) {
  counts.written += writes.written;
  counts.failed += writes.failed;
  return counts;
}

// Sets an unusable save file aside, so the player's old bytes are kept for a look later and
// the next save does not fail on the same file again.
void KeepAside(const std::string& path, const std::string& problem) {
  ++TheCounts().setAside;
  eng::Log::Warning("save file \"{}\" is unusable ({}); {}; starting from a new record", path, problem,
                    eng::KeepFileAsideText(path));
}

}  // namespace

SaveManager::Figures SaveManager::Counts() {
  SaveWriter::Get().Finish();
  return WithWrites(TheCounts(), SaveWriter::Get().Ended());
}

SaveManager::Figures SaveManager::CountsSoFar() { return WithWrites(TheCounts(), SaveWriter::Get().Ended()); }

void SaveManager::ResetCounts() {
  SaveWriter::Get().ResetFigures();
  TheCounts() = Figures{};
}

void SaveManager::FinishWrites() { SaveWriter::Get().Finish(); }

std::string SaveManager::SaveDirectory() { return DataDir() + "/" + std::string(kDirName); }

std::string SaveManager::SaveFilePath() { return SaveDirectory() + "/" + std::string(kFileName); }

void SaveManager::Awake() {
  GlobalSingleton::Awake();
  LoadData();
}

// The process may be killed in the background or go after the quit: the record is on the disk
// before these return.
void SaveManager::OnApplicationPause(bool paused) {
  if (!paused) return;
  SaveData();
  FinishWrites();
}

void SaveManager::OnApplicationQuit() {
  SaveData();
  FinishWrites();
}

void SaveManager::OnDestroy() {
  GlobalSingleton::OnDestroy();
  // Its writes end with it, not in the middle of whatever comes next (another game's folder).
  FinishWrites();
}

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
  FinishWrites();  // the file read is the last one handed over
  const std::string path = SaveFilePath();
  eng::RemoveStaleTempFiles(path);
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
  if (std::optional<UserData> loaded = UserData::FromJson(file.text, &error, std::string(kFileName))) {
    data = std::move(*loaded);
    return;
  }
  KeepAside(path, error);
}

void SaveManager::SetFileAside(std::string_view reason) {
  FinishWrites();
  const std::string path = SaveFilePath();
  std::error_code ec;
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
      ++TheCounts().failed;
      return false;
    }
  }
  SaveWriter::Get().Write(SaveFilePath(), data.ToJson());
  return true;
}

void SaveManager::ClearUserData() {
  FinishWrites();  // a write still under way would bring the file back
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
