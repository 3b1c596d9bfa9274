#pragma once
// The carrying loop: pick up money where most of it lies (a generator's pile, or the starter
// spots), and take it to the cheapest open pay zone. The bot sets out to pay when its stack is
// full, when nothing is left to pick up anywhere, or as soon as it carries enough to finish the
// cheapest purchase; it stays at a pile while the pile lasts and at a zone while it has money.
#include <vector>

#include "bot/bot_behaviour.h"

namespace bot {

class CarryBehaviour : public BotBehaviour {
 public:
  const char* name() const override { return "carry"; }
  std::optional<Intent> Decide(const BotContext& context) override;
  bool HasWork(const BotContext& context) const override;
  void Reset() override { commitment_ = {}; }

 private:
  enum class Task { None, Collect, Pay, Wait };
  struct Commitment {
    Task task = Task::None;
    const void* key = nullptr;
  };

  const Source* BestSource(const BotContext& context, int room) const;
  const PayZone* Cheapest(const BotContext& context) const;
  Intent Go(Task task, const void* key, const Place& place, std::string label);

  Commitment commitment_;
  std::vector<Source> sources_;
  std::vector<PayZone> zones_;
  mutable std::vector<PayZone> scratch_;
};

}  // namespace bot
