#pragma once
// The enumerations whose member names become the ids of resource events (TarnGA's
// CurrencyEnumToString, ItemEnumToString and ReasonEnumToString give the names).
#include <cstdint>

enum class Currency : int32_t { Coin = 0, Money = 1, Diamond = 2, Heart = 3, Star = 4, Flower = 5 };

// "Item" followed by the three-digit number; the value is the number less one.
enum class GameItem : int32_t {
  Item001 = 0,
  Item002,
  Item003,
  Item004,
  Item005,
  Item006,
  Item007,
  Item008,
  Item009,
  Item010,
  Item011,
};

enum class Reason : int32_t {
  DailyReward = 0,
  LevelPassReward = 1,
  LevelPassRewardDouble = 2,
  VideoReward = 3,
  TaskReward = 4,
  LevelUpReward = 5,
  InGameReward = 6,
  LuckyWheelReward = 7,
  BuildingOutput = 8,
  TreasureReward = 9,
  Upgrade = 100,
  StorePurchase = 101,
  SpecialLevelCost = 102,
  BuyItem = 103,
  Unlock = 104,
  Use = 105,
};
