#pragma once
// Buying upgrades: when the bot carries enough for a useful row (coin, staff, carry, move speed,
// collect speed) and cannot finish a purchase with what it carries, it
// walks into the upgrade zone, waits for the panel, clicks the money buttons of the rows it can
// pay, and leaves through the exit button. With ads allowed it also clicks a useful row's ad
// button when it cannot pay for it, once per row and visit, while an ads manager is there.
#include <array>
#include <cstdint>
#include <vector>

#include "bot/bot_behaviour.h"

namespace bot {

class UpgradeBehaviour : public BotBehaviour {
 public:
  explicit UpgradeBehaviour(bool ads) : ads_(ads) {}

  const char* name() const override { return "upgrade"; }
  std::optional<Intent> Decide(const BotContext& context) override;
  // Upgrades are never owed: a level is finished without them.
  bool HasWork(const BotContext&) const override { return false; }
  void Reset() override;

  uint64_t bought() const { return bought_; }
  uint64_t adsTaken() const { return adsTaken_; }

  // The rows in the order they are bought.
  enum class Row { Coin, Staff, Carry, MoveSpeed, CollectSpeed };

  // Whether hired helpers may be bought at all (the simulator's --no-bot-staff leaves them out).
  void set_staff(bool staff) { staff_ = staff; }

 private:
  using RowState = game::UpgradeRowState;
  RowState StateOf(const BotContext& context, Row row) const;
  // Whether the row's next level pays for itself before the level is over, judging by where the
  // bot's time goes and how fast it pays money in.
  bool Worth(const BotContext& context, Row row, const RowState& state) const;
  // Some useful row the carried money pays for.
  bool Affordable(const BotContext& context) const;
  bool AdWorthTaking(const BotContext& context) const;
  std::optional<Intent> InPanel(const BotContext& context);

  bool ads_;
  // A visit: walking in, the panel, and leaving.
  bool visiting_ = false;
  float visitStarted_ = 0.0f;  // the last time the player was outside the zone during the visit
  float avoidZone_ = -1.0f;
  bool panelSeen_ = false;
  std::array<bool, 5> adTried_{};
  bool staff_ = true;
  float lastAdVisit_ = -1e9f;
  uint64_t bought_ = 0;
  uint64_t adsTaken_ = 0;
  // The money carried and the row levels when the last click went out, to tell it landed.
  int lastSignature_ = -1;
  mutable float leftAt_ = -1.0f;
  mutable float priceLeft_ = 0.0f;
  mutable std::vector<game::NodeStaff> staffScratch_;
};

}  // namespace bot
