/*
 * Turns JSON text into an AdProfile and maps ad kinds and error codes to their names.
 * LoadAdProfile reads a file and passes its text to ReadAdProfile, which checks the root, then
 * hands each kind's object to ReadKind and each script entry to ReadStep. These helpers throw Bad
 * at the first problem; ReadAdProfile catches it, so a caller gets either a whole profile or
 * nullopt with a message. An optional key that is absent leaves its field at the default.
 */
#include "sdk/ad_profile.h"

#include <fmt/format.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace sdk {

namespace {

using nlohmann::json;

// ReadAdProfile reads the kinds in this order, and ReadStep matches a step's kind against the same
// list. A kind left out here is neither read from its own object nor accepted in a script.
constexpr AdKind kKinds[] = {AdKind::Interstitial, AdKind::Rewarded, AdKind::Banner, AdKind::AppOpen};

struct FaultName {
  Fault fault;
  const char* name;
};
constexpr FaultName kFaults[] = {
    {Fault::LoadFail, "load-fail"},
    {Fault::ShowFail, "show-fail"},
    {Fault::RewardAfterHidden, "reward-after-hidden"},
    {Fault::RewardTwice, "reward-twice"},
    {Fault::RewardNever, "reward-never"},
    {Fault::CloseBeforeReward, "close-before-reward"},
    {Fault::StrayEvents, "stray-events"},
};

// A reading failure: the path and what was expected.
struct Bad {
  std::string what;
};

// Makes a misspelt key fail the read instead of being ignored. The path already ends in its dot,
// so "rewarded." and "fillrate" give "rewarded.fillrate: unknown key".
void CheckKeys(const json& object, const std::string& path, std::initializer_list<const char*> known) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool ok = false;
    for (const char* k : known) ok = ok || it.key() == k;
    if (!ok) throw Bad{fmt::format("{}{}: unknown key", path, it.key())};
  }
}

// The key must be present: at() throws the JSON library's own exception for a missing one, which
// the handler for Bad does not catch. The result refers into the parent and lives only as long as
// it does.
const json& ObjectAt(const json& parent, const char* key, const std::string& path) {
  const json& v = parent.at(key);
  if (!v.is_object()) throw Bad{fmt::format("{}{}: expected an object", path, key)};
  return v;
}

// An absent key leaves out untouched. Both bounds are inclusive unless minOpen is set, which
// excludes min itself: an adLength of 0 is refused while a loadLatency of 0 passes.
template <class T>
void Number(const json& object, const char* key, const std::string& path, T& out, double min, double max,
            bool minOpen = false) {
  if (!object.contains(key)) return;
  const json& v = object.at(key);
  // The type test has to come first, because get<double>() throws on a text.
  const bool inRange = v.is_number() && (minOpen ? v.get<double>() > min : v.get<double>() >= min) &&
                       v.get<double>() <= max;
  if (!inRange) {
    // A max of 1e300 or more stands for no upper limit, so the message then names the lower bound
    // only.
    const std::string range = max >= 1e300 ? fmt::format("{} {}", minOpen ? ">" : ">=", min)
                                           : fmt::format("from {} to {}", min, max);
    throw Bad{fmt::format("{}{}: expected a number {}, found {}", path, key, range, v.dump())};
  }
  out = static_cast<T>(v.get<double>());
}

// rewardRate is a known key for rewarded ads alone; in a banner object it fails as an unknown key.
void ReadKind(const json& object, const std::string& path, KindProfile& k, bool rewarded) {
  if (rewarded)
    CheckKeys(object, path, {"fillRate", "loadLatency", "adLength", "clickRate", "revenue", "rewardRate"});
  else
    CheckKeys(object, path, {"fillRate", "loadLatency", "adLength", "clickRate", "revenue"});
  constexpr double kAny = 1e308;
  Number(object, "fillRate", path, k.fillRate, 0, 1);
  Number(object, "loadLatency", path, k.loadLatency, 0, kAny);
  Number(object, "adLength", path, k.adLength, 0, kAny, /*minOpen=*/true);
  Number(object, "clickRate", path, k.clickRate, 0, 1);
  Number(object, "revenue", path, k.revenue, 0, kAny);
  if (rewarded) Number(object, "rewardRate", path, k.rewardRate, 0, 1);
}

// Reads one script entry, whose path has the form "script[2]" without a dot. The kind and fault
// are required; count, message and code are optional and keep the defaults of ScriptStep.
ScriptStep ReadStep(const json& v, const std::string& path) {
  if (!v.is_object()) throw Bad{fmt::format("{}: expected an object", path)};
  CheckKeys(v, path + ".", {"kind", "fault", "count", "message", "code"});
  ScriptStep step;
  // A null pointer marks a missing key, so a missing kind, one that is not a text and an unknown
  // name all end in the same message below. The fault is handled the same way.
  const json* kind = v.contains("kind") ? &v.at("kind") : nullptr;
  bool found = false;
  for (AdKind k : kKinds)
    if (kind && kind->is_string() && kind->get<std::string>() == AdKindName(k)) {
      step.kind = k;
      found = true;
    }
  if (!found) throw Bad{fmt::format("{}.kind: expected interstitial, rewarded, banner or appOpen", path)};
  const json* fault = v.contains("fault") ? &v.at("fault") : nullptr;
  found = false;
  for (const FaultName& f : kFaults)
    if (fault && fault->is_string() && fault->get<std::string>() == f.name) {
      step.fault = f.fault;
      found = true;
    }
  if (!found) throw Bad{fmt::format("{}.fault: expected one of load-fail, show-fail, reward-after-hidden, "
                                    "reward-twice, reward-never, close-before-reward, stray-events", path)};
  // All faults but the two failures need a rewarded ad, stray-events included: a banner with
  // "reward-twice" is refused. The fault pointer cannot be null here, as found is set only after
  // it was read as a text.
  const bool rewardFault = step.fault != Fault::LoadFail && step.fault != Fault::ShowFail;
  if (rewardFault && step.kind != AdKind::Rewarded)
    throw Bad{fmt::format("{}.fault: {} applies to rewarded ads only", path, fault->get<std::string>())};
  if (v.contains("count")) {
    const json& c = v.at("count");
    // The range is checked on 64 bits before the value is narrowed to int. A count written as 2.0
    // is a float to the JSON library and is refused.
    if (!c.is_number_integer() || c.get<int64_t>() < 1 || c.get<int64_t>() > 1000000)
      throw Bad{fmt::format("{}.count: expected an integer from 1 to 1000000", path)};
    step.count = c.get<int>();
  }
  if (v.contains("message")) {
    if (!v.at("message").is_string()) throw Bad{fmt::format("{}.message: expected a text", path)};
    step.message = v.at("message").get<std::string>();
  }
  if (v.contains("code")) {
    const json& c = v.at("code");
    // A value that is not a text and a name that is not in the table both become nullopt and share
    // one message.
    std::optional<ErrorCode> code = c.is_string() ? ErrorCodeNamed(c.get<std::string>()) : std::nullopt;
    if (!code) throw Bad{fmt::format("{}.code: expected an error code name such as FullscreenAdNotReady", path)};
    step.code = *code;
  }
  return step;
}

}  // namespace

// These spellings are also the profile's keys and the script's kind values, so changing one
// changes which profiles can be read.
std::string_view AdKindName(AdKind kind) {
  switch (kind) {
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Rewarded: return "rewarded";
    case AdKind::Banner: return "banner";
    case AdKind::AppOpen: return "appOpen";
  }
  return "unknown";
}

namespace {
// One table serves both directions, so a code added here can be written and read. The lookup by
// name is exact, including case.
constexpr std::pair<ErrorCode, const char*> kCodes[] = {
    {ErrorCode::Unspecified, "Unspecified"},
    {ErrorCode::NoFill, "NoFill"},
    {ErrorCode::AdLoadFailed, "AdLoadFailed"},
    {ErrorCode::NetworkError, "NetworkError"},
    {ErrorCode::FullscreenAdAlreadyShowing, "FullscreenAdAlreadyShowing"},
    {ErrorCode::FullscreenAdNotReady, "FullscreenAdNotReady"},
    {ErrorCode::DontKeepActivitiesEnabled, "DontKeepActivitiesEnabled"},
};
}  // namespace

std::string_view ErrorCodeName(ErrorCode code) {
  for (const auto& [c, name] : kCodes)
    if (c == code) return name;
  return "Unspecified";
}

std::optional<ErrorCode> ErrorCodeNamed(std::string_view name) {
  for (const auto& [c, n] : kCodes)
    if (name == n) return c;
  return std::nullopt;
}

std::optional<AdProfile> ReadAdProfile(std::string_view text, std::string* error) {
  // With exceptions off, malformed text gives a discarded value, which must be ruled out before
  // anything is read from it.
  json root = json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded()) {
    if (error) *error = "not valid JSON";
    return std::nullopt;
  }
  try {
    if (!root.is_object()) throw Bad{"the profile: expected an object"};
    CheckKeys(root, "", {"initLatency", "initNeverCompletes", "interstitial", "rewarded", "banner", "appOpen", "script"});
    AdProfile p;
    Number(root, "initLatency", "", p.initLatency, 0, 1e308);
    if (root.contains("initNeverCompletes")) {
      if (!root.at("initNeverCompletes").is_boolean()) throw Bad{"initNeverCompletes: expected true or false"};
      p.initNeverCompletes = root.at("initNeverCompletes").get<bool>();
    }
    // The enum value is the index into p.kinds. A kind without an object in the profile keeps its
    // defaults.
    for (AdKind k : kKinds) {
      const std::string key(AdKindName(k));
      if (root.contains(key))
        ReadKind(ObjectAt(root, key.c_str(), ""), key + ".", p.kinds[static_cast<int>(k)], k == AdKind::Rewarded);
    }
    if (root.contains("script")) {
      const json& script = root.at("script");
      if (!script.is_array()) throw Bad{"script: expected a list"};
      for (size_t i = 0; i < script.size(); ++i) p.script.push_back(ReadStep(script[i], fmt::format("script[{}]", i)));
    }
    return p;
  } catch (const Bad& bad) {
    if (error) *error = bad.what;
    return std::nullopt;
  }
}

// Puts the file's path before the reader's message, as in "p.json: script[0].kind: expected ...".
// The error pointer may be null and is written only on failure.
std::optional<AdProfile> LoadAdProfile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = fmt::format("{}: cannot be read", path);
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string why;
  std::optional<AdProfile> p = ReadAdProfile(text.str(), &why);
  if (!p && error) *error = fmt::format("{}: {}", path, why);
  return p;
}

}  // namespace sdk
