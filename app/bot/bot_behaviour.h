#pragma once
// One thing the bot knows how to do (carry money, click through the next-level screen, buy
// upgrades, ...). The bot asks its behaviours in priority order at each re-plan; the first one
// that wants the bot gets it. A new skill is a new behaviour added to the list.
#include <glm/glm.hpp>

#include <optional>
#include <string>
#include <unordered_map>

#include "bot/bot_world.h"
#include "bot/time_use.h"

namespace bot {

// What the bot is to do until the next re-plan.
struct Intent {
  enum class Kind {
    Idle,  // stand still
    Walk,  // walk into `place` and stand there
    Tap,   // click the screen point `tapPoint`
  };
  // What standing at the goal amounts to, for the bot's account of its time.
  enum class Purpose { None, Collect, Pay, Wait, Upgrade };
  Kind kind = Kind::Idle;
  Purpose purpose = Purpose::None;
  const void* key = nullptr;  // what the intent aims at (a zone, a button)
  Place place;
  glm::vec2 tapPoint{0.0f};
  std::string label;  // for the progress line and the stall report
};

// Goals the bot failed to reach, each with the game time until which it is left alone.
using Avoided = std::unordered_map<const void*, float>;

struct BotContext {
  const BotWorld& world;
  float time = 0.0f;
  const Avoided& avoided;
  // Whether intents should carry their label (it costs a string each time, so it is asked for
  // only now and then).
  bool labels = true;
  const TimeUse* timeUse = nullptr;
  bool IsAvoided(const void* key) const {
    auto it = avoided.find(key);
    return it != avoided.end() && it->second > time;
  }
};

class BotBehaviour {
 public:
  virtual ~BotBehaviour() = default;
  virtual const char* name() const = 0;
  // An intent when this behaviour wants the bot now.
  virtual std::optional<Intent> Decide(const BotContext& context) = 0;
  // Whether something is left for it to do; a bot with work left that makes no progress is
  // stalled.
  virtual bool HasWork(const BotContext& context) const = 0;
  // A new scene: forget what was planned in the old one.
  virtual void Reset() {}
};

}  // namespace bot
