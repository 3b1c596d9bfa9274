#pragma once
// The game-analytics SDK stand-in. Every event is appended as one JSON line to a file of its
// own per run in the data directory ("analytics-<UTC time>-<process id>.jsonl"); a file that
// reaches its size bound is moved to "<name>.1" and started afresh, and only the newest few
// runs' files are kept, so a long run cannot fill the disk.
//
// Remote configuration values are texts by key: read from "remote_config.json" in the data
// directory when the SDK initialises, and again from any file on request; each successful read
// replaces the values and raises onRemoteConfigsUpdated.
//
// Rules:
// - Initialize may be called any number of times; only the first starts a file.
// - Events before Initialize are dropped (a warning, once), as the real SDK ignores them.
// - Every event goes through WriteEvent: new event kinds add one call there, nothing else.
// - Design, progression and resource events obey GAValidator's id rules; one that breaks them
//   is logged (a warning naming the rule) and dropped, never written.
// - Main thread, except WriteEvent, which is locked.
#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/event.h"

namespace sdk {

class AdNetwork;

enum class GAAdAction { Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
enum class GAAdType { Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };
std::string_view NameOf(GAAdAction action);
std::string_view NameOf(GAAdType type);

enum class GAProgressionStatus { Start, Complete, Fail };
enum class GAResourceFlowType { Source, Sink };
std::string_view NameOf(GAProgressionStatus status);
std::string_view NameOf(GAResourceFlowType flow);

// The remote values in a JSON object of texts (numbers and booleans are taken as their text);
// nullopt with *error set (naming `file` and the key, engine/json_site.h) when the text is not
// such an object. The file's form reads at most eng::kMaxStoredFileBytes.
std::optional<std::map<std::string, std::string>> ReadRemoteConfig(std::string_view text, std::string* error,
                                                                   const std::string& file = "remote configuration");
std::optional<std::map<std::string, std::string>> LoadRemoteConfig(const std::string& path, std::string* error);

class GameAnalytics {
 public:
  static constexpr uint64_t kDefaultMaxFileBytes = 4u << 20;
  static constexpr int kRunsKept = 5;

  static GameAnalytics& Instance();

  void Initialize(const std::string& dataDir, uint64_t maxFileBytes = kDefaultMaxFileBytes);
  bool IsInitialized() const { return initialized_; }
  // Closes the file and forgets values and listeners (a new engine in tests).
  void Reset();

  // The ad SDK names the SDK accepts; an ad event with another name is dropped with a warning.
  static const std::vector<std::string_view>& AdSdkNames();
  static bool IsAdSdkName(std::string_view name);
  void AddAdEvent(GAAdAction action, GAAdType type, std::string_view adSdkName, std::string_view placement);

  std::string GetRemoteConfigsValueAsString(std::string_view key, std::string_view defaultValue) const;
  // Reads a remote configuration file; false with *error set (values kept) when it cannot.
  bool LoadRemoteConfigs(const std::string& path, std::string* error);
  void SetRemoteConfigs(std::map<std::string, std::string> values);
  Event<> onRemoteConfigsUpdated;

  // --- Sessions, design, progression and resource events ---
  // Events are checked against GAValidator's id rules; one that fails is logged as a warning
  // and dropped. A session start while one is open ends that one first; an end without an open
  // session does nothing.
  void StartSession();
  void EndSession();
  bool sessionOpen() const { return sessionOpen_; }
  void AddDesignEvent(std::string_view eventId);
  void AddDesignEvent(std::string_view eventId, float value);
  void AddProgressionEvent(GAProgressionStatus status, std::string_view progression01);
  void AddProgressionEvent(GAProgressionStatus status, std::string_view progression01,
                           std::string_view progression02, int score);
  void AddResourceEvent(GAResourceFlowType flow, std::string_view currency, float amount, std::string_view itemType,
                        std::string_view itemId);
  uint64_t eventsRejected() const { return eventsRejected_; }

  // Writes an "impression" event for every revenue report of the network; once per network.
  void SubscribeAdNetworkImpressions(AdNetwork& network);

  // The one event-writing step: {"n": sequence, "category": category, "ts": epoch seconds,
  // ...fields} as one line.
  void WriteEvent(std::string_view category, nlohmann::json fields);

  const std::string& eventFile() const { return eventFile_; }
  uint64_t eventsWritten() const { return eventsWritten_; }

 private:
  void OpenFile();
  bool initialized_ = false;
  bool warnedUninitialised_ = false;
  std::string dataDir_;
  std::string eventFile_;
  uint64_t maxFileBytes_ = kDefaultMaxFileBytes;
  uint64_t fileBytes_ = 0;
  uint64_t eventsWritten_ = 0;
  std::ofstream out_;
  std::mutex writeLock_;
  std::map<std::string, std::string> remote_;
  std::vector<std::pair<const AdNetwork*, uint64_t>> subscribed_;

  // False, with the reason logged, when an event breaks the id rules.
  bool Accept(std::string_view kind, const std::optional<std::string>& problem);
  void AddProgression(GAProgressionStatus status, std::string_view first, std::string_view second,
                      std::optional<int> score);
  bool sessionOpen_ = false;
  uint64_t sessionNum_ = 0;
  std::string sessionId_;
  std::chrono::steady_clock::time_point sessionStart_;
  uint64_t eventsRejected_ = 0;
};

}  // namespace sdk
