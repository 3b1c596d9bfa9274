#pragma once
// Holds the one save record for the whole app and writes it as
// <data directory>/SaveData/GameData.json. Other code changes `data` in place through
// Instance(); the file is rewritten whole by the setters, RequestSave, SaveData, on pause and
// on quit. Changes made directly to `data` wait in memory for the next of these.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/global_singleton.h"
#include "save/user_data.h"

class SaveManager : public GlobalSingleton<SaveManager> {
 public:
  static constexpr std::string_view kDirName = "SaveData";
  static constexpr std::string_view kFileName = "GameData.json";

  UserData data;

  int32_t Level() const { return data.level; }
  void SetLevel(int32_t value);
  int32_t MoveSpeedLevel() const { return data.moveSpeedLevel; }
  void SetMoveSpeedLevel(int32_t value);
  int32_t CollectSpeedLevel() const { return data.collectSpeedLevel; }
  void SetCollectSpeedLevel(int32_t value);
  int32_t CarryLevel() const { return data.carryLevel; }
  void SetCarryLevel(int32_t value);
  std::optional<std::vector<Node>>& Nodes() { return data.nodes; }
  const std::optional<std::vector<Node>>& Nodes() const { return data.nodes; }
  // Replaces the whole list, then saves.
  void SetNodes(std::optional<std::vector<Node>> nodes);

  void Init() { LoadData(); }
  // Replaces `data` with the file's record, or with a new record when there is no file. A file
  // that cannot be read or parsed, or is over eng::kMaxStoredFileBytes, is kept aside as
  // "GameData.json.bad-<time>" with a warning, and play starts from a new record. Temporary
  // files of earlier writes that were killed are removed first. Nothing is written.
  void LoadData();
  // Keeps the save file aside, as LoadData does with an unreadable one, before a readable record
  // that cannot be played is replaced; `reason` goes into the warning. No file: nothing to do.
  void SetFileAside(std::string_view reason);
  // Writes `data` atomically: a crash leaves the old file or the new one, never a mix. False,
  // with a warning, when the write failed; the record stays in memory for the next save.
  bool SaveData();
  void RequestSave() { SaveData(); }

  // Deletes the save file and every preference key.
  static void ClearUserData();
  // Deletes every preference key, whichever part of the game stored it.
  static void ClearPlayerPrefs();
  // Deletes the file and every preference key and starts a new record in memory, which reaches
  // the disk at the next save.
  void ClearSaveDate();

  // What this process's saves came to: the sim's report counts them, a sim whose every save
  // failed ends with an error, and the window tells the player once. Kept across scenes and
  // save managers, as the disk they describe is.
  struct Figures {
    int64_t written = 0;
    int64_t failed = 0;
    int64_t setAside = 0;  // save files kept aside as unusable or replaced
  };
  static Figures Counts();
  static void ResetCounts();

  // <data directory>/SaveData and <data directory>/SaveData/GameData.json.
  static std::string SaveDirectory();
  static std::string SaveFilePath();

  // Engine hooks (public so the engine can see they are overridden).
  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
};
