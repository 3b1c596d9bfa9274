/*
 * Reads an ad profile from JSON into the AdProfile that AdNetwork plays. Both public readers pass
 * ReadProfile to the shared reader, once for text and once for a file; it reads the root, gives
 * each ad kind to ReadKind and each script step to ReadStep. The same name tables serve reading
 * and printing. JsonSite carries the file and key along, so that a refused value can be reported
 * with its place.
 */
#include "sdk/ad_profile.h"

#include <fmt/format.h>

#include <cfloat>
#include <nlohmann/json.hpp>

#include "engine/json_site.h"

namespace sdk {

namespace {

using nlohmann::json;

// ReadProfile and ReadStep both walk this list: a kind missing from it would be neither read from
// a profile nor accepted in a script.
constexpr AdKind kKinds[] = {AdKind::Interstitial, AdKind::Rewarded, AdKind::Banner, AdKind::AppOpen};

struct FaultName {
  Fault fault;
  const char* name;
};
// The spellings a script uses. The error text in ReadStep repeats them, so a new fault needs both
// changed.
constexpr FaultName kFaults[] = {
    {Fault::LoadFail, "load-fail"},
    {Fault::ShowFail, "show-fail"},
    {Fault::RewardAfterHidden, "reward-after-hidden"},
    {Fault::RewardTwice, "reward-twice"},
    {Fault::RewardNever, "reward-never"},
    {Fault::CloseBeforeReward, "close-before-reward"},
    {Fault::StrayEvents, "stray-events"},
};

using eng::JsonSite;
using namespace eng::reader;

// Every wait and every ad lasts at most an hour: a longer one would hold the boot screen or the
// game for the whole run, and a float cannot hold the larger numbers a profile might carry.
constexpr double kMaxSeconds = 3600;
constexpr NumberRange kRate{0, 1};
constexpr NumberRange kWait{0, kMaxSeconds};
// Zero is shut out because a banner takes its length as the refresh interval, and 0 would mean an
// impression in each Tick while it shows.
constexpr NumberRange kLength{0, kMaxSeconds, /*aboveMin=*/true};
constexpr NumberRange kRevenue{0, DBL_MAX};

constexpr std::string_view kRootKeys[] = {"initLatency", "initNeverCompletes", "rewardDelivery", "rewardLateBy",
                                          "interstitial", "rewarded",          "banner",         "appOpen",
                                          "script"};
constexpr std::pair<RewardDelivery, std::string_view> kDeliveries[] = {
    {RewardDelivery::InStep, "in-step"},           {RewardDelivery::AnyMoment, "any-moment"},
    {RewardDelivery::BeforeClose, "before-close"}, {RewardDelivery::AtClose, "at-close"},
    {RewardDelivery::AfterClose, "after-close"},   {RewardDelivery::Late, "late"}};
constexpr std::string_view kKindKeys[] = {"fillRate", "loadLatency", "adLength", "clickRate", "revenue"};
// The keys of kKindKeys plus rewardRate; a field shared by the kinds has to be added to both
// lists.
constexpr std::string_view kRewardedKeys[] = {"fillRate", "loadLatency", "adLength", "clickRate", "revenue",
                                              "rewardRate"};
constexpr std::string_view kStepKeys[] = {"kind", "fault", "count", "message", "code"};

// Writes into the k it is given, an entry of the profile being built. Only rewarded ads have a
// rewardRate, as Show draws it for no other kind.
void ReadKind(const json& object, const JsonSite& site, KindProfile& k, bool rewarded) {
  if (rewarded)
    RequireObjectWith(object, site, kRewardedKeys);
  else
    RequireObjectWith(object, site, kKindKeys);
  ReadIn(object, site, "fillRate", k.fillRate, kRate);
  ReadIn(object, site, "loadLatency", k.loadLatency, kWait);
  ReadIn(object, site, "adLength", k.adLength, kLength);
  ReadIn(object, site, "clickRate", k.clickRate, kRate);
  ReadIn(object, site, "revenue", k.revenue, kRevenue);
  if (rewarded) ReadIn(object, site, "rewardRate", k.rewardRate, kRate);
}

// Kind and fault are required. A missing one leaves found false and so fails with the same message
// as an unknown name.
ScriptStep ReadStep(const json& v, const JsonSite& site) {
  RequireObjectWith(v, site, kStepKeys);
  ScriptStep step;
  std::string kind;
  bool found = false;
  if (Read(v, site, "kind", kind))
    for (AdKind k : kKinds)
      if (kind == AdKindName(k)) {
        step.kind = k;
        found = true;
      }
  if (!found) Fail(site.Key("kind"), "expected interstitial, rewarded, banner or appOpen");
  std::string fault;
  found = false;
  if (Read(v, site, "fault", fault))
    for (const FaultName& f : kFaults)
      if (fault == f.name) {
        step.fault = f.fault;
        found = true;
      }
  if (!found)
    Fail(site.Key("fault"), "expected one of load-fail, show-fail, reward-after-hidden, reward-twice, reward-never, "
                            "close-before-reward, stray-events");
  // Show looks for these faults only when a rewarded ad is shown, so a step for another kind would
  // wait in the script unused.
  const bool rewardFault = step.fault != Fault::LoadFail && step.fault != Fault::ShowFail;
  if (rewardFault && step.kind != AdKind::Rewarded)
    Fail(site.Key("fault"), fmt::format("{} applies to rewarded ads only", fault));
  // The least is 1 because TakeFault hands a step out before it lowers the count: a step of 0
  // would still act once.
  Read(v, site, "count", step.count, 1, 1000000);
  Read(v, site, "message", step.message);
  std::string code;
  if (Read(v, site, "code", code)) {
    std::optional<ErrorCode> named = ErrorCodeNamed(code);
    // The line after this reads the value without a test, so it relies on Fail not returning.
    if (!named) Fail(site.Key("code"), "expected an error code name such as FullscreenAdNotReady");
    step.code = *named;
  }
  return step;
}

AdProfile ReadProfile(const json& root, const std::string& file) {
  const JsonSite site(file, "");
  RequireObjectWith(root, site, kRootKeys);
  AdProfile p;
  ReadIn(root, site, "initLatency", p.initLatency, kWait);
  Read(root, site, "initNeverCompletes", p.initNeverCompletes);
  std::string delivery;
  if (Read(root, site, "rewardDelivery", delivery)) {
    bool found = false;
    for (const auto& [d, name] : kDeliveries)
      if (delivery == name) {
        p.rewardDelivery = d;
        found = true;
      }
    if (!found)
      Fail(site.Key("rewardDelivery"), "expected in-step, any-moment, before-close, at-close, after-close or late");
  }
  ReadIn(root, site, "rewardLateBy", p.rewardLateBy, kWait);
  // The name from AdKindName is the key in the file, and the enum value is the index into p.kinds.
  // A kind that is absent keeps the values AdProfile starts with.
  for (AdKind k : kKinds) {
    const std::string_view key = AdKindName(k);
    if (auto it = root.find(key); it != root.end())
      ReadKind(*it, site.Key(key), p.kinds[static_cast<int>(k)], k == AdKind::Rewarded);
  }
  // The order of the list matters, since TakeFault uses the first step that fits.
  ReadList(root, site, "script", p.script, ReadStep);
  return p;
}

}  // namespace

// These names are part of the profile format, and analytics also writes them as ad_format, so
// changing one affects both.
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
// Read in both directions, by ErrorCodeName and ErrorCodeNamed, so each code and each name should
// stand here once.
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

// The match is exact: NoFill is found, while nofill gives nullopt, which ReadStep turns into an
// error.
std::optional<ErrorCode> ErrorCodeNamed(std::string_view name) {
  for (const auto& [c, n] : kCodes)
    if (name == n) return c;
  return std::nullopt;
}

// The file argument is not opened here; it serves to name the source of the text in messages.
std::optional<AdProfile> ReadAdProfile(std::string_view text, std::string* error, const std::string& file) {
  return eng::reader::ReadText<AdProfile>(text, file, error, ReadProfile);
}

std::optional<AdProfile> LoadAdProfile(const std::string& path, std::string* error) {
  return eng::reader::LoadFile<AdProfile>(path, error, ReadProfile);
}

}  // namespace sdk
