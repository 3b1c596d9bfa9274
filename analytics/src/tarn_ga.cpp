/*
 * Turns the game's calls into SDK events: it builds an id from text parts or enum names, sends the
 * event and, except for the free-form design events, logs a line. The currency and item calls all
 * end in Resource, which decides between gain and spend by a flag. The progression calls share one
 * stored time mark: ProgressStart sets it, and ProgressEnd measures from it and moves it on, so a
 * level's start has to come before its complete or fail for the seconds to be that level's. The
 * other calls keep nothing between them and can come in any order.
 */
#include "analytics/tarn_ga.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "engine/app_info.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/time.h"
#include "framework/common_tools.h"
#include "sdk/game_analytics.h"

namespace {

sdk::GameAnalytics& Sdk() { return sdk::GameAnalytics::Instance(); }

// The parts come as pointers, so no string is copied on the way in. An empty part still keeps its
// place: "Shop", "", "Open" gives "Shop::Open".
std::string Join(std::initializer_list<const std::string*> parts) {
  std::string id;
  for (const std::string* p : parts) {
    // The second test compares addresses, not text. It puts the colon in after an empty first
    // part, where id is still empty: "" and "Open" gives ":Open".
    if (!id.empty() || p != *parts.begin()) id += ':';
    id += *p;
  }
  return id;
}

// Start, complete and fail all take their id from here, so the three events of a level match. The
// number is not padded: 3 gives "Level3", 12 gives "Level12".
std::string LevelPart(int level) { return fmt::format("Level{}", level); }

}  // namespace

// Reads the reachability once per call; a later change of network is not reported until the next
// call.
void TarnGA::WebCondition() {
  const char* id = nullptr;
  switch (eng::AppInfo::internetReachability()) {
    case eng::NetworkReachability::NotReachable: id = "NoInternet"; break;
    case eng::NetworkReachability::ReachableViaCarrier: id = "CellularData"; break;
    case eng::NetworkReachability::ReachableViaLocalArea: id = "Wi-Fi"; break;
  }
  // A state outside the three sends and logs nothing.
  if (!id) return;
  Sdk().AddDesignEvent(id);
  eng::Log::Info("{}", id);
}

void TarnGA::TimeStamp() {
  // Local wall-clock seconds since 1970-01-01 00:00:00 read as local too: no zone conversion.
  const int64_t s =
      std::chrono::duration_cast<std::chrono::seconds>(CommonTools::LocalNow().time_since_epoch()).count();
  Sdk().AddDesignEvent("TimeStamp", static_cast<float>(s));
  eng::Log::Info("当前时间戳: {}", s);
}

void TarnGA::ProgressStart(int level) {
  Sdk().AddProgressionEvent(sdk::GAProgressionStatus::Start, LevelPart(level));
  // Game time, like the reading in ProgressEnd; both must use the same clock or the difference
  // means nothing. A second start before an end replaces the mark, so the seconds then count from
  // the later start.
  eng::Prefs::SetFloat(kPlaytimeKey, eng::Time::time());
  eng::Log::Info("Level{} Start", level);
}

void TarnGA::ProgressComplete(int level) { ProgressEnd(level, true); }
void TarnGA::ProgressFail(int level) { ProgressEnd(level, false); }

void TarnGA::ProgressEnd(int level, bool complete) {
  // Read once, so the time scored and the new mark are the same instant and no time falls between
  // two attempts.
  const float now = eng::Time::time();
  // A start at 12.4 and an end at 75.1 differ by 62.7, which scores 62. With no mark stored the
  // default 0 makes it the whole game time so far.
  const auto elapsed = static_cast<int32_t>(std::floor(now - eng::Prefs::GetFloat(kPlaytimeKey, 0.0f)));
  Sdk().AddProgressionEvent(complete ? sdk::GAProgressionStatus::Complete : sdk::GAProgressionStatus::Fail,
                            LevelPart(level), "Time", elapsed);
  // Moving the mark means an end without a new start counts from the previous end: after one at
  // 75.1, another at 80.3 scores 5.
  eng::Prefs::SetFloat(kPlaytimeKey, now);
  eng::Log::Info("Level{} {}", level, complete ? "Complete" : "Fail");
}

// The shared path of the currency and item calls. The reason arrives as itemType and the detail as
// itemId.
void TarnGA::Resource(bool increase, const std::string& name, int amount, const std::string& itemType,
                      const std::string& itemId) {
  // The direction is carried by the flow type alone; amount is passed with the sign the caller
  // gave it. Callers therefore give a decrease as a positive number: spending 50 coins is Sink
  // with 50, logged as "Coin-50".
  Sdk().AddResourceEvent(increase ? sdk::GAResourceFlowType::Source : sdk::GAResourceFlowType::Sink, name,
                         static_cast<float>(amount), itemType, itemId);
  eng::Log::Info("{}{}{}", name, increase ? "+" : "-", amount);
}

void TarnGA::CurrencyIncrease(Currency currency, int amount, const std::string& reason, const std::string& detail) {
  Resource(true, CurrencyEnumToString(currency), amount, reason, detail);
}
void TarnGA::CurrencyDecrease(Currency currency, int amount, const std::string& reason, const std::string& detail) {
  Resource(false, CurrencyEnumToString(currency), amount, reason, detail);
}
// The enum overload sends the same event as the text one given the member's name: Reason::Upgrade
// and "Upgrade" are indistinguishable in the reports.
void TarnGA::CurrencyIncrease(Currency currency, int amount, Reason reason, const std::string& detail) {
  Resource(true, CurrencyEnumToString(currency), amount, ReasonEnumToString(reason), detail);
}
void TarnGA::CurrencyDecrease(Currency currency, int amount, Reason reason, const std::string& detail) {
  Resource(false, CurrencyEnumToString(currency), amount, ReasonEnumToString(reason), detail);
}
void TarnGA::ItemIncrease(GameItem item, int amount, const std::string& reason, const std::string& detail) {
  Resource(true, ItemEnumToString(item), amount, reason, detail);
}
void TarnGA::ItemDecrease(GameItem item, int amount, const std::string& reason, const std::string& detail) {
  Resource(false, ItemEnumToString(item), amount, reason, detail);
}
void TarnGA::ItemIncrease(GameItem item, int amount, Reason reason, const std::string& detail) {
  Resource(true, ItemEnumToString(item), amount, ReasonEnumToString(reason), detail);
}
void TarnGA::ItemDecrease(GameItem item, int amount, Reason reason, const std::string& detail) {
  Resource(false, ItemEnumToString(item), amount, ReasonEnumToString(reason), detail);
}

// These names go out as the resource's name in events, so changing one splits its figures from
// those already collected. A new member needs a case here, or it is reported as a number.
std::string TarnGA::CurrencyEnumToString(Currency currency) {
  switch (currency) {
    case Currency::Coin: return "Coin";
    case Currency::Money: return "Money";
    case Currency::Diamond: return "Diamond";
    case Currency::Heart: return "Heart";
    case Currency::Star: return "Star";
    case Currency::Flower: return "Flower";
  }
  return std::to_string(static_cast<int32_t>(currency));
}

std::string TarnGA::ItemEnumToString(GameItem item) {
  const auto v = static_cast<int32_t>(item);
  // The name is computed, so it is right only while the members are consecutive and Item001 is 0:
  // value 4 then gives "Item005". A member added after Item011 needs the upper bound moved, or it
  // is sent as plain digits.
  if (v >= static_cast<int32_t>(GameItem::Item001) && v <= static_cast<int32_t>(GameItem::Item011))
    return fmt::format("Item{:03}", v + 1);
  return std::to_string(v);
}

// The result becomes the itemType of a resource event, next to reasons that callers pass as free
// text.
std::string TarnGA::ReasonEnumToString(Reason reason) {
  switch (reason) {
    case Reason::DailyReward: return "DailyReward";
    case Reason::LevelPassReward: return "LevelPassReward";
    case Reason::LevelPassRewardDouble: return "LevelPassRewardDouble";
    case Reason::VideoReward: return "VideoReward";
    case Reason::TaskReward: return "TaskReward";
    case Reason::LevelUpReward: return "LevelUpReward";
    case Reason::InGameReward: return "InGameReward";
    case Reason::LuckyWheelReward: return "LuckyWheelReward";
    case Reason::BuildingOutput: return "BuildingOutput";
    case Reason::TreasureReward: return "TreasureReward";
    case Reason::Upgrade: return "Upgrade";
    case Reason::StorePurchase: return "StorePurchase";
    case Reason::SpecialLevelCost: return "SpecialLevelCost";
    case Reason::BuyItem: return "BuyItem";
    case Reason::Unlock: return "Unlock";
    case Reason::Use: return "Use";
  }
  return std::to_string(static_cast<int32_t>(reason));
}

void TarnGA::IndependentEventRecord(const std::string& a) { Sdk().AddDesignEvent(a); }
// A value of 0 is still sent as a value, which is not the same event as the overload without one.
void TarnGA::IndependentEventRecord(const std::string& a, float value) { Sdk().AddDesignEvent(a, value); }
void TarnGA::IndependentEventRecord(const std::string& a, const std::string& b) {
  Sdk().AddDesignEvent(Join({&a, &b}));
}
void TarnGA::IndependentEventRecord(const std::string& a, const std::string& b, float value) {
  Sdk().AddDesignEvent(Join({&a, &b}), value);
}
void TarnGA::IndependentEventRecord(const std::string& a, const std::string& b, const std::string& c) {
  Sdk().AddDesignEvent(Join({&a, &b, &c}));
}
void TarnGA::IndependentEventRecord(const std::string& a, const std::string& b, const std::string& c, float value) {
  Sdk().AddDesignEvent(Join({&a, &b, &c}), value);
}
void TarnGA::IndependentEventRecord(const std::string& a, const std::string& b, const std::string& c,
                                    const std::string& d) {
  Sdk().AddDesignEvent(Join({&a, &b, &c, &d}));
}
void TarnGA::IndependentEventRecord(const std::string& a, const std::string& b, const std::string& c,
                                    const std::string& d, float value) {
  Sdk().AddDesignEvent(Join({&a, &b, &c, &d}), value);
}
void TarnGA::IndependentEventRecord(const std::string& a, const std::string& b, const std::string& c,
                                    const std::string& d, const std::string& e) {
  Sdk().AddDesignEvent(Join({&a, &b, &c, &d, &e}));
}
void TarnGA::IndependentEventRecord(const std::string& a, const std::string& b, const std::string& c,
                                    const std::string& d, const std::string& e, float value) {
  Sdk().AddDesignEvent(Join({&a, &b, &c, &d, &e}), value);
}
