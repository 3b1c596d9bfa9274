#pragma once
// Clicks through the next-level screen: once it is open, a press and a release on its button.
#include "bot/bot_behaviour.h"

namespace bot {

class NextLevelBehaviour : public BotBehaviour {
 public:
  const char* name() const override { return "next level"; }
  std::optional<Intent> Decide(const BotContext& context) override;
  bool HasWork(const BotContext& context) const override;
};

}  // namespace bot
