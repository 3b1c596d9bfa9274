#include "bot/upgrade_behaviour.h"

#include <fmt/format.h>

#include "engine/button.h"
#include "engine/game_object.h"
#include "engine/rect_transform.h"

namespace bot {

namespace {

constexpr std::array<UpgradeBehaviour::Row, 5> kRows{UpgradeBehaviour::Row::Coin, UpgradeBehaviour::Row::Staff,
                                                     UpgradeBehaviour::Row::Carry, UpgradeBehaviour::Row::MoveSpeed,
                                                     UpgradeBehaviour::Row::CollectSpeed};
// The length of a helper's typical round trip.
constexpr float kHelperTripLength = 24.0f;
// A visit whose panel has not opened by then is abandoned (the zone opens it after one second).
constexpr float kPanelWaitSeconds = 4.0f;
// Ad visits come at most this often.
constexpr float kAdVisitEvery = 60.0f;
// Seconds of play before the bot judges what an upgrade is worth.
constexpr float kJudgeAfter = 30.0f;
// The base rate the coin row's gain is judged at.
constexpr int kCoinBase = 100;
// An upgrade must save this many times what it costs.
constexpr float kPayback = 1.5f;

const char* RowName(UpgradeBehaviour::Row row) {
  switch (row) {
    case UpgradeBehaviour::Row::Coin: return "coin";
    case UpgradeBehaviour::Row::Staff: return "staff";
    case UpgradeBehaviour::Row::Carry: return "carry";
    case UpgradeBehaviour::Row::MoveSpeed: return "move speed";
    case UpgradeBehaviour::Row::CollectSpeed: return "collect speed";
  }
  return "";
}

game::UpgradeRow PanelRow(UpgradeBehaviour::Row row) {
  switch (row) {
    case UpgradeBehaviour::Row::Coin: return game::UpgradeRow::Coin;
    case UpgradeBehaviour::Row::Staff: return game::UpgradeRow::Staff;
    case UpgradeBehaviour::Row::Carry: return game::UpgradeRow::Carry;
    case UpgradeBehaviour::Row::MoveSpeed: return game::UpgradeRow::MoveSpeed;
    case UpgradeBehaviour::Row::CollectSpeed: return game::UpgradeRow::CollectSpeed;
  }
  return game::UpgradeRow::Coin;
}

Intent TapOn(eng::Button& button, std::string label) {
  Intent intent;
  intent.kind = Intent::Kind::Tap;
  intent.key = &button;
  intent.tapPoint = BotWorld::CenterOf(*button.GetComponent<eng::RectTransform>());
  intent.label = std::move(label);
  return intent;
}

}  // namespace

void UpgradeBehaviour::Reset() {
  visiting_ = false;
  panelSeen_ = false;
  adTried_ = {};
  lastSignature_ = -1;
}

UpgradeBehaviour::RowState UpgradeBehaviour::StateOf(const BotContext& context, Row row) const {
  return context.world.UpgradeRowOf(PanelRow(row));
}

bool UpgradeBehaviour::Worth(const BotContext& context, Row row, const RowState& state) const {
  const TimeUse* use = context.timeUse;
  if (use == nullptr || use->total() < kJudgeAfter) return false;
  const float rate = use->payRate();
  if (!(rate > 0)) return false;
  const BotWorld& world = context.world;
  // Seconds of play left; the price left is summed once per plan.
  if (leftAt_ != context.time) {
    leftAt_ = context.time;
    priceLeft_ = static_cast<float>(world.RemainingPrice());
  }
  const float left = priceLeft_ / rate;
  // Full piles: the bot holds the level up; empty piles: the generators do.
  const float botBound = use->pileFill();
  const float walking = use->Share(TimeUse::Kind::Walking);
  float saved = 0.0f;  // the share of the time left that the next level saves
  switch (row) {
    case Row::MoveSpeed: {
      const float speed = BotWorld::MoveSpeedFor(state.level);
      saved = botBound * walking * (1.0f - speed / BotWorld::MoveSpeedFor(state.level + 1));
      break;
    }
    case Row::CollectSpeed: {
      // The pause between two items picked up shrinks by the next level's share.
      const float shorter = 1.0f - game::rules::CollectSeconds(state.level + 1) / game::rules::CollectSeconds(state.level);
      saved = botBound * use->Share(TimeUse::Kind::Picking) * shorter;
      break;
    }
    case Row::Carry: {
      // Full stacks make trips; a bigger stack makes fewer of them.
      const float limit = static_cast<float>(game::rules::CarryLimit(state.level));
      const float more = static_cast<float>(game::rules::CarryLimit(state.level + 1)) - limit;
      saved = botBound * walking * 0.5f * use->fullTrips() * (more / (limit + more));
      break;
    }
    case Row::Coin: {
      // One more coin level: every generator makes more by the rule's step (here for a base
      // rate of 100, so that the truncation to whole units does not show).
      const float now = static_cast<float>(game::rules::CoinRate(kCoinBase, state.level));
      const float gain = static_cast<float>(game::rules::CoinRate(kCoinBase, state.level + 1)) / now - 1.0f;
      saved = (1.0f - botBound) * gain / (1.0f + gain);
      break;
    }
    case Row::Staff: {
      // One more helper for every node still to be paid for, while the nodes have room: it
      // carries beside the bot, so it helps as far as the bot holds the level up.
      if (!staff_) return false;
      world.Staff(staffScratch_);
      const game::NodeStaff* node = nullptr;
      for (const game::NodeStaff& n : staffScratch_)
        if (n.open && !n.finished) {
          node = &n;
          break;
        }
      if (node == nullptr || node->hired >= node->cap || node->carryLimit <= 0 || !(node->moveSpeed > 0)) return false;
      const float load = static_cast<float>(node->carryLimit);
      // Besides walking, a helper fills its stack at the first collect pace and pays it out at
      // the pay zones' pace.
      const float helper =
          load / (kHelperTripLength / node->moveSpeed + load * (game::rules::CollectSeconds(0) + game::rules::PaySeconds()));
      saved = botBound * helper / (rate + helper);
      break;
    }
  }
  float trip = 2.0f * BotWorld::UpgradeZoneOpenSeconds();
  if (const eng::Component* zone = world.upgradeZone()) {
    const glm::vec3 d = world.PlaceOf(*zone).center - world.playerPosition();
    trip += 2.0f * glm::length(glm::vec2(d.x, d.z)) / std::max(world.moveSpeed(), 0.1f);
  }
  const float cost = static_cast<float>(state.price) / rate + trip;
  return saved * left > kPayback * cost;
}

bool UpgradeBehaviour::Affordable(const BotContext& context) const {
  const int carried = context.world.carried();
  for (Row row : kRows) {
    const RowState s = StateOf(context, row);
    if (!s.atMax && s.price <= carried && Worth(context, row, s)) return true;
  }
  return false;
}

bool UpgradeBehaviour::AdWorthTaking(const BotContext& context) const {
  if (!ads_ || !BotWorld::AdsAvailable() || context.time - lastAdVisit_ < kAdVisitEvery) return false;
  for (Row row : kRows)
    if (!StateOf(context, row).atMax) return true;
  return false;
}

std::optional<Intent> UpgradeBehaviour::InPanel(const BotContext& context) {
  const BotWorld& world = context.world;
  const int carried = world.carried();
  // Money first, in row order, each only while the carried money pays the row's true price.
  for (Row row : kRows) {
    const RowState s = StateOf(context, row);
    if (s.coinUp == nullptr) continue;
    if (s.atMax || s.price > carried || s.shownPrice != s.price || !Worth(context, row, s)) continue;
    return TapOn(*s.coinUp, fmt::format("buy {} level {}", RowName(row), s.level + 1));
  }
  if (ads_ && BotWorld::AdsAvailable()) {
    for (size_t i = 0; i < kRows.size(); ++i) {
      const RowState s = StateOf(context, kRows[i]);
      if (adTried_[i] || s.adsUp == nullptr || s.atMax) continue;
      adTried_[i] = true;
      ++adsTaken_;
      lastAdVisit_ = context.time;
      return TapOn(*s.adsUp, fmt::format("watch an ad for {}", RowName(kRows[i])));
    }
  }
  if (eng::Button* exit = world.UpgradePanelExit()) return TapOn(*exit, "leave the upgrade panel");
  return std::nullopt;
}

std::optional<Intent> UpgradeBehaviour::Decide(const BotContext& context) {
  const BotWorld& world = context.world;
  const eng::Component* zone = world.upgradeZone();
  if (world.upgradePanelOpen()) {
    if (!panelSeen_) {
      panelSeen_ = true;
      adTried_ = {};
      // A visit counts as the ad visit too: a panel whose ad buttons do not show (no ad ready,
      // or the row offers money) must not draw the bot straight back.
      lastAdVisit_ = context.time;
    }
    // Count the purchases the last clicks made.
    int signature = 0;
    for (Row row : kRows) signature = signature * 31 + StateOf(context, row).level;
    if (lastSignature_ >= 0 && signature != lastSignature_) ++bought_;
    lastSignature_ = signature;
    if (auto intent = InPanel(context)) return intent;
    Intent wait;
    wait.label = "wait in the upgrade panel";
    return wait;
  }
  if (panelSeen_) {
    // The panel was closed: this visit is over; the zone opens again only after leaving it.
    visiting_ = false;
    panelSeen_ = false;
    lastSignature_ = -1;
  }
  if (zone == nullptr || !world.hasUpgradePanel()) return std::nullopt;

  if (visiting_) {
    // The zone opens the panel after a second of standing in it; a zone that does not, or that
    // cannot be reached, is left alone for a while.
    if (context.IsAvoided(zone)) {
      visiting_ = false;
      return std::nullopt;
    }
    if (!world.PlaceOf(*zone).Contains(world.playerPosition(), 0.0f)) {
      visitStarted_ = context.time;
    } else if (context.time - visitStarted_ > kPanelWaitSeconds) {
      visiting_ = false;
      avoidZone_ = context.time + kAdVisitEvery;
      return std::nullopt;
    }
  } else {
    if (context.time < avoidZone_) return std::nullopt;
    if (context.IsAvoided(zone)) return std::nullopt;
    bool go = Affordable(context);
    if (go) {
      // A purchase the carried money finishes comes first: it opens more of the level.
      std::vector<PayZone> zones;
      world.OpenPayZones(zones);
      for (const PayZone& z : zones)
        if (!context.IsAvoided(z.key) && z.remaining() <= world.carried()) go = false;
    }
    if (!go && !AdWorthTaking(context)) return std::nullopt;
    if (world.upgradeZoneOpen()) {
      // Still inside after the last visit: step out first, so that the zone can open again.
      const Place& place = world.PlaceOf(*zone);
      Intent out;
      out.kind = Intent::Kind::Walk;
      out.key = &adTried_;  // a goal of its own, apart from the zone
      out.place.center = place.center + glm::vec3(place.halfExtents.x + 2.0f, 0.0f, 0.0f);
      out.place.halfExtents = glm::vec2(1.0f);
      out.label = "step out of the upgrade zone";
      return out;
    }
    visiting_ = true;
    visitStarted_ = context.time;
  }
  Intent walk;
  walk.kind = Intent::Kind::Walk;
  walk.key = zone;
  walk.place = world.PlaceOf(*zone);
  walk.label = "go to the upgrade zone";
  return walk;
}

}  // namespace bot
