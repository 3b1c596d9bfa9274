/*
 * Writes analytics events as lines of JSON into a file for each run, and holds the remote
 * configuration values. The design, progression and resource calls check their input through
 * GAValidator and Accept, then build the fields and pass them to WriteEvent, which numbers, stamps
 * and appends the line. WriteEvent holds writeLock_ for the file and its counters. Initialize has
 * to come first, as events before it are dropped. Impressions arrive from an AdNetwork through a
 * handler subscribed to it.
 */
#include "sdk/game_analytics.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "engine/json_site.h"
#include "engine/log.h"
#include "sdk/ad_network.h"
#include "sdk/ga_validator.h"

namespace sdk {

namespace fs = std::filesystem;
using nlohmann::json;

// The texts of these overloads go into the event file as they stand, so changing one changes the
// file format. A value outside the enumerators gives undefined.
std::string_view NameOf(GAAdAction action) {
  switch (action) {
    case GAAdAction::Clicked: return "clicked";
    case GAAdAction::Show: return "show";
    case GAAdAction::FailedShow: return "failedshow";
    case GAAdAction::RewardReceived: return "rewardreceived";
    case GAAdAction::Request: return "request";
    case GAAdAction::Loaded: return "loaded";
  }
  return "undefined";
}

std::string_view NameOf(GAAdType type) {
  switch (type) {
    case GAAdType::Video: return "video";
    case GAAdType::RewardedVideo: return "rewardedvideo";
    case GAAdType::Playable: return "playable";
    case GAAdType::Interstitial: return "interstitial";
    case GAAdType::OfferWall: return "offerwall";
    case GAAdType::Banner: return "banner";
  }
  return "undefined";
}

// Capitalised, unlike the ad names, and used as the first part of the event_id.
std::string_view NameOf(GAProgressionStatus status) {
  switch (status) {
    case GAProgressionStatus::Start: return "Start";
    case GAProgressionStatus::Complete: return "Complete";
    case GAProgressionStatus::Fail: return "Fail";
  }
  return "undefined";
}

std::string_view NameOf(GAResourceFlowType flow) {
  switch (flow) {
    case GAResourceFlowType::Source: return "Source";
    case GAResourceFlowType::Sink: return "Sink";
  }
  return "undefined";
}

namespace {

// Flattens the values to text: 3 becomes "3", 1.50 becomes "1.5" and true becomes "true". A null,
// list or nested object fails the whole read instead of being skipped.
std::map<std::string, std::string> ReadRemoteValues(const json& root, const std::string& file) {
  const eng::JsonSite site(file, "");
  if (!root.is_object())
    eng::reader::Fail(site, fmt::format("expected an object of key: value, got {}", eng::reader::Shown(root)));
  std::map<std::string, std::string> values;
  for (auto it = root.begin(); it != root.end(); ++it) {
    const json& v = it.value();
    if (v.is_string())
      values[it.key()] = v.get<std::string>();
    else if (v.is_number() || v.is_boolean())
      values[it.key()] = v.dump();
    else
      eng::reader::Fail(site.Key(it.key()),
                        fmt::format("expected a text, a number or true/false, got {}", eng::reader::Shown(v)));
  }
  return values;
}

}  // namespace

std::optional<std::map<std::string, std::string>> ReadRemoteConfig(std::string_view text, std::string* error,
                                                                   const std::string& file) {
  return eng::reader::ReadText<std::map<std::string, std::string>>(text, file, error, ReadRemoteValues);
}

std::optional<std::map<std::string, std::string>> LoadRemoteConfig(const std::string& path, std::string* error) {
  return eng::reader::LoadFile<std::map<std::string, std::string>>(path, error, ReadRemoteValues);
}

GameAnalytics& GameAnalytics::Instance() {
  static GameAnalytics sdk;
  return sdk;
}

const std::vector<std::string_view>& GameAnalytics::AdSdkNames() {
  static const std::vector<std::string_view> names = {"admob", "applovin", "chartboost", "facebook", "fyber",
                                                      "ironsource", "mopub", "unityads", "vungle"};
  return names;
}

// Compares exactly, so admob passes and AdMob does not.
bool GameAnalytics::IsAdSdkName(std::string_view name) {
  const auto& names = AdSdkNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Calls after the first are ignored until Reset, even with another directory.
void GameAnalytics::Initialize(const std::string& dataDir, uint64_t maxFileBytes) {
  if (initialized_) return;
  initialized_ = true;
  dataDir_ = dataDir;
  maxFileBytes_ = std::max<uint64_t>(maxFileBytes, 256);
  OpenFile();
  const fs::path remote = fs::path(dataDir_) / "remote_config.json";
  std::error_code ec;
  // The file is optional: without it nothing is said, and one that cannot be read costs a warning
  // but leaves event writing as it is.
  if (fs::exists(remote, ec)) {
    std::string error;
    if (!LoadRemoteConfigs(remote.string(), &error)) eng::Log::Warning("remote configuration not read: {}", error);
  }
}

void GameAnalytics::OpenFile() {
  std::error_code ec;
  fs::create_directories(dataDir_, ec);
  // Runs are named by their start; the oldest beyond the few kept go.
  std::vector<fs::path> runs;
  for (const auto& entry : fs::directory_iterator(dataDir_, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("analytics-", 0) == 0 && name.find(".jsonl") != std::string::npos) runs.push_back(entry.path());
  }
  // Names start with a UTC time of fixed width, so sorting by name sorts by age. It also brings a
  // run's .jsonl and .jsonl.1 next to each other, which the stem check below needs to count them
  // as one run.
  std::sort(runs.begin(), runs.end());
  std::vector<std::string> stems;
  for (const fs::path& p : runs) {
    std::string stem = p.filename().string();
    stem = stem.substr(0, stem.find(".jsonl"));
    if (stems.empty() || stems.back() != stem) stems.push_back(stem);
  }
  // Leaves room for the run about to start. Were kRunsKept 5, with 7 earlier runs 7 - 4 = 3 would
  // go, and the 4 left make 5 with the new one.
  const size_t drop = stems.size() >= kRunsKept ? stems.size() - (kRunsKept - 1) : 0;
  for (const fs::path& p : runs) {
    std::string stem = p.filename().string();
    stem = stem.substr(0, stem.find(".jsonl"));
    // Compares by stem, so a dropped run loses its rotated file as well.
    if (std::find(stems.begin(), stems.begin() + static_cast<long>(drop), stem) != stems.begin() + static_cast<long>(drop))
      fs::remove(p, ec);
  }
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  // The process id keeps apart two processes that start within the same second.
  eventFile_ = (fs::path(dataDir_) / fmt::format("analytics-{:%Y%m%d-%H%M%S}-{}.jsonl", utc, ::getpid())).string();
  // Appending keeps lines already there, as when a Reset and a new Initialize within one second
  // give the same name.
  out_.open(eventFile_, std::ios::app | std::ios::binary);
  if (!out_) eng::Log::Warning("analytics events cannot be written to {}", eventFile_);
  fileBytes_ = 0;
}

// Takes the lock so that a WriteEvent on another thread runs wholly before or after it. An open
// session is forgotten without a session_end event.
void GameAnalytics::Reset() {
  std::lock_guard<std::mutex> guard(writeLock_);
  if (out_.is_open()) out_.close();
  initialized_ = false;
  warnedUninitialised_ = false;
  dataDir_.clear();
  eventFile_.clear();
  fileBytes_ = 0;
  eventsWritten_ = 0;
  remote_.clear();
  subscribed_.clear();
  sessionOpen_ = false;
  sessionNum_ = 0;
  sessionId_.clear();
  eventsRejected_ = 0;
  onRemoteConfigsUpdated.Clear();
}

// Locked because events can come from several threads: AdNetwork raises its reward handlers on a
// worker, and such a handler may log.
void GameAnalytics::WriteEvent(std::string_view category, json fields) {
  std::lock_guard<std::mutex> guard(writeLock_);
  if (!initialized_) {
    // Warned once until the next Reset, however many events are dropped.
    if (!warnedUninitialised_) eng::Log::Warning("analytics event before the SDK was initialised: dropped");
    warnedUninitialised_ = true;
    return;
  }
  json line = json::object();
  line["n"] = eventsWritten_ + 1;
  line["category"] = category;
  line["ts"] = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // Merged last, so a field called n, category or ts would replace the value set above.
  if (fields.is_object()) line.update(fields);
  const std::string text = line.dump() + "\n";
  // Rotates before the line that would pass the limit: at a limit of 1000 with 950 written, a line
  // of 80 starts a new file. A line longer than the limit still goes into an empty file. Only one
  // older part is kept, since the rename replaces an earlier .1 file, while n counts on across the
  // parts.
  if (fileBytes_ + text.size() > maxFileBytes_ && fileBytes_ > 0) {
    out_.close();
    std::error_code ec;
    fs::rename(eventFile_, eventFile_ + ".1", ec);
    out_.open(eventFile_, std::ios::trunc | std::ios::binary);
    fileBytes_ = 0;
  }
  out_ << text;
  // Flushed for each event, so the lines written so far outlast a crash of the process.
  out_.flush();
  fileBytes_ += text.size();
  ++eventsWritten_;
}

// The name is checked here rather than through Accept, so a refused one is not counted in
// eventsRejected_.
void GameAnalytics::AddAdEvent(GAAdAction action, GAAdType type, std::string_view adSdkName, std::string_view placement) {
  if (!IsAdSdkName(adSdkName)) {
    eng::Log::Warning("analytics ad event dropped: \"{}\" is not an ad SDK name", adSdkName);
    return;
  }
  WriteEvent("ads", {{"action", NameOf(action)}, {"ad_type", NameOf(type)}, {"ad_sdk_name", adSdkName},
                     {"ad_placement", placement}});
}

std::string GameAnalytics::GetRemoteConfigsValueAsString(std::string_view key, std::string_view defaultValue) const {
  auto it = remote_.find(std::string(key));
  return it == remote_.end() ? std::string(defaultValue) : it->second;
}

// When the read fails, the values held before stay and no update is raised.
bool GameAnalytics::LoadRemoteConfigs(const std::string& path, std::string* error) {
  auto values = LoadRemoteConfig(path, error);
  if (!values) return false;
  SetRemoteConfigs(std::move(*values));
  return true;
}

// Replaces the whole set, so keys missing from the new one are gone. The values are stored before
// the event is raised, so handlers already read the new ones.
void GameAnalytics::SetRemoteConfigs(std::map<std::string, std::string> values) {
  remote_ = std::move(values);
  onRemoteConfigsUpdated.Raise();
}

void GameAnalytics::SubscribeAdNetworkImpressions(AdNetwork& network) {
  // AdNetwork::Reset drops its handlers and raises the generation. Two calls in one generation
  // therefore add one handler, and a call after such a reset adds it again.
  const std::pair<const AdNetwork*, uint64_t> key{&network, network.generation()};
  if (std::find(subscribed_.begin(), subscribed_.end(), key) != subscribed_.end()) return;
  subscribed_.push_back(key);
  network.impressionRevenue += [this](const AdInfo& info) {
    WriteEvent("impression", {{"ad_network", info.networkName}, {"ad_unit", info.adUnitIdentifier},
                              {"ad_format", AdKindName(info.kind)}, {"revenue", info.revenue}});
  };
}

}  // namespace sdk

namespace sdk {

// An empty problem means the event is good. Otherwise it is counted and logged, and the caller
// must return without writing; kind only labels the message.
bool GameAnalytics::Accept(std::string_view kind, const std::optional<std::string>& problem) {
  if (!problem) return true;
  ++eventsRejected_;
  eng::Log::Warning("analytics {} event dropped: {}", kind, *problem);
  return false;
}

// Sessions do not overlap: an open one is ended first, so its session_end is written before
// sessionId_ changes. The third session of process 4120 gets the id 4120-3.
void GameAnalytics::StartSession() {
  if (sessionOpen_) EndSession();
  sessionOpen_ = true;
  ++sessionNum_;
  sessionId_ = fmt::format("{}-{}", ::getpid(), sessionNum_);
  // The steady clock keeps the length right when the system time is changed during a session.
  sessionStart_ = std::chrono::steady_clock::now();
  WriteEvent("user", {{"session_id", sessionId_}, {"session_num", sessionNum_}});
}

// Does nothing without an open session, so a second call writes no second event. The length is cut
// to whole seconds: 59.9 is written as 59.
void GameAnalytics::EndSession() {
  if (!sessionOpen_) return;
  sessionOpen_ = false;
  const auto length =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - sessionStart_).count();
  WriteEvent("session_end", {{"session_id", sessionId_}, {"length", length}});
}

void GameAnalytics::AddDesignEvent(std::string_view eventId) {
  if (!Accept("design", GAValidator::DesignId(eventId))) return;
  WriteEvent("design", {{"event_id", eventId}});
}

void GameAnalytics::AddDesignEvent(std::string_view eventId, float value) {
  // Stops at the first problem, so an event with both a bad id and a bad value counts as one
  // rejection.
  if (!Accept("design", GAValidator::DesignId(eventId)) || !Accept("design", GAValidator::DesignValue(value))) return;
  WriteEvent("design", {{"event_id", eventId}, {"value", value}});
}

void GameAnalytics::AddProgressionEvent(GAProgressionStatus status, std::string_view progression01) {
  AddProgression(status, progression01, {}, std::nullopt);
}

void GameAnalytics::AddProgressionEvent(GAProgressionStatus status, std::string_view progression01,
                                        std::string_view progression02, int score) {
  AddProgression(status, progression01, progression02, score);
}

// Builds the id from the status and the parts: Complete, World1 and Level3 give
// Complete:World1:Level3, and an empty second part is left out with its colon. A score of 0 is
// written; only an absent one leaves the field out.
void GameAnalytics::AddProgression(GAProgressionStatus status, std::string_view first, std::string_view second,
                                   std::optional<int> score) {
  if (!Accept("progression", GAValidator::Progression(first, second))) return;
  std::string id = fmt::format("{}:{}", NameOf(status), first);
  if (!second.empty()) id += fmt::format(":{}", second);
  json fields = {{"event_id", id}};
  if (score) fields["score"] = *score;
  WriteEvent("progression", std::move(fields));
}

// The event_id joins flow, currency, item type and item id, as in Sink:gems:boost:speed. The same
// parts are also written as fields of their own, so a reader need not split the id; the amount
// stands only in its field.
void GameAnalytics::AddResourceEvent(GAResourceFlowType flow, std::string_view currency, float amount,
                                     std::string_view itemType, std::string_view itemId) {
  if (!Accept("resource", GAValidator::Resource(currency, amount, itemType, itemId))) return;
  WriteEvent("resource", {{"event_id", fmt::format("{}:{}:{}:{}", NameOf(flow), currency, itemType, itemId)},
                          {"flow", NameOf(flow)},
                          {"currency", currency},
                          {"amount", amount},
                          {"item_type", itemType},
                          {"item_id", itemId}});
}

}  // namespace sdk
