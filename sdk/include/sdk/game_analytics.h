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
// - Main thread, except WriteEvent, which is locked.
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

// The remote values in a JSON object of texts (numbers and booleans are taken as their text);
// nullopt with *error set when the text is not such an object.
std::optional<std::map<std::string, std::string>> ReadRemoteConfig(std::string_view text, std::string* error);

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
};

}  // namespace sdk
