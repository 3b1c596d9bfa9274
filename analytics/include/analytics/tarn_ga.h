#pragma once
// The game's analytics facade: ready-made formats for progression, resource and design events,
// and the two start reports. Every event goes to the game-analytics SDK, which validates it by
// its own rules (a rejected event is logged by the SDK and dropped); nothing here checks input
// or reads an answer.
//
// Stored state: the preference "PlaytimeGA" (float), the game time since the app started at
// the last progression event, so a complete or fail event scores the whole seconds since it.
#include <string>
#include <string_view>

#include "analytics/ga_enums.h"

class TarnGA {
 public:
  static constexpr const char* kPlaytimeKey = "PlaytimeGA";

  // A design event naming the network reachability ("NoInternet", "CellularData", "Wi-Fi"),
  // logged as well.
  static void WebCondition();
  // A design event "TimeStamp" with the local wall-clock seconds since 1970 (as a float).
  static void TimeStamp();

  static void ProgressStart(int level);
  static void ProgressComplete(int level);
  static void ProgressFail(int level);

  static void CurrencyIncrease(Currency currency, int amount, const std::string& reason, const std::string& detail);
  static void CurrencyDecrease(Currency currency, int amount, const std::string& reason, const std::string& detail);
  static void CurrencyIncrease(Currency currency, int amount, Reason reason, const std::string& detail);
  static void CurrencyDecrease(Currency currency, int amount, Reason reason, const std::string& detail);
  static void ItemIncrease(GameItem item, int amount, const std::string& reason, const std::string& detail);
  static void ItemDecrease(GameItem item, int amount, const std::string& reason, const std::string& detail);
  static void ItemIncrease(GameItem item, int amount, Reason reason, const std::string& detail);
  static void ItemDecrease(GameItem item, int amount, Reason reason, const std::string& detail);

  // The member's name; a value that is no member gives its decimal digits.
  static std::string CurrencyEnumToString(Currency currency);
  static std::string ItemEnumToString(GameItem item);
  static std::string ReasonEnumToString(Reason reason);

  // A design event whose id is the parts joined with ":", with or without a value.
  static void IndependentEventRecord(const std::string& eventDetailOne);
  static void IndependentEventRecord(const std::string& eventDetailOne, float numberToRecord);
  static void IndependentEventRecord(const std::string& eventDetailOne, const std::string& eventDetailTwo);
  static void IndependentEventRecord(const std::string& eventDetailOne, const std::string& eventDetailTwo,
                                     float numberToRecord);
  static void IndependentEventRecord(const std::string& eventDetailOne, const std::string& eventDetailTwo,
                                     const std::string& eventDetailThree);
  static void IndependentEventRecord(const std::string& eventDetailOne, const std::string& eventDetailTwo,
                                     const std::string& eventDetailThree, float numberToRecord);
  static void IndependentEventRecord(const std::string& eventDetailOne, const std::string& eventDetailTwo,
                                     const std::string& eventDetailThree, const std::string& eventDetailFour);
  static void IndependentEventRecord(const std::string& eventDetailOne, const std::string& eventDetailTwo,
                                     const std::string& eventDetailThree, const std::string& eventDetailFour,
                                     float numberToRecord);
  static void IndependentEventRecord(const std::string& eventDetailOne, const std::string& eventDetailTwo,
                                     const std::string& eventDetailThree, const std::string& eventDetailFour,
                                     const std::string& eventDetailFive);
  static void IndependentEventRecord(const std::string& eventDetailOne, const std::string& eventDetailTwo,
                                     const std::string& eventDetailThree, const std::string& eventDetailFour,
                                     const std::string& eventDetailFive, float numberToRecord);

 private:
  static void ProgressEnd(int level, bool complete);
  static void Resource(bool increase, const std::string& name, int amount, const std::string& itemType,
                       const std::string& itemId);
};
