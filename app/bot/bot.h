#pragma once
// The headless player. Before every frame it looks at the level (BotWorld), re-plans every few
// frames by asking its behaviours in priority order, and acts only through the pointer
// (PointerDriver): the joystick to walk, taps to click buttons. It never moves the character
// or calls the game's operations itself.
#include <memory>
#include <string>
#include <vector>

#include "bot/bot_behaviour.h"
#include "bot/bot_world.h"
#include "bot/pointer_driver.h"
#include "bot/time_use.h"
#include "game/game.h"
#include "game/navigation.h"

namespace bot {

class Bot : public game::FrameInput {
 public:
  struct Options {
    int replanFrames = 6;           // frames between two re-plans
    float avoidSeconds = 60.0f;     // how long an unreachable goal is left alone
    float retapSeconds = 0.25f;     // a click that changed nothing is tried again after this
    bool upgrades = true;           // buy upgrades in the upgrade zone
    bool staff = true;              // the staff row among them (hired helpers)
    bool ads = false;               // also take the upgrade rows' ad buttons
    // The bot walks planned paths round buildings, as hired helpers do.
    game::Navigator::Tuning navigation{.planPaths = true};
  };

  explicit Bot(BotWorld& world);
  Bot(BotWorld& world, Options options);
  ~Bot() override;

  // Behaviours are asked in the order added; the carrying loop and the next-level screen are
  // there from the start, the next-level screen first.
  void AddBehaviour(std::unique_ptr<BotBehaviour> behaviour, bool first = false);

  // Decides and feeds the pointer for the frame about to be stepped.
  void BeforeStep() override;

  // Whether any behaviour has something left to do.
  bool HasWork() const;
  // What the bot is doing now, e.g. "collect Generator 2 (14 lying)".
  const std::string& doing() const { return intent_.label; }
  uint64_t detours() const { return navigator_.detours(); }
  uint64_t taps() const { return pointer_.taps(); }
  // Upgrade levels gained while the panel was open (with money or ads), and ad buttons clicked.
  uint64_t upgradesBought() const;
  uint64_t adsTaken() const;
  const PointerDriver& pointer() const { return pointer_; }
  const TimeUse& timeUse() const { return timeUse_; }

 private:
  void Replan(float now);
  // `canMove`: the game lets the character walk this frame.
  void Act(float now, bool canMove);
  // Books the frame that just ended to walking, picking, paying or waiting.
  void Account(float now, bool canMove);

  BotWorld& world_;
  Options options_;
  std::vector<std::unique_ptr<BotBehaviour>> behaviours_;
  class UpgradeBehaviour* upgrade_ = nullptr;
  PointerDriver pointer_;
  game::Navigator navigator_;
  Avoided avoided_;
  Intent intent_;
  int replanIn_ = 0;
  uint64_t replans_ = 0;
  TimeUse timeUse_;
  float accountedAt_ = -1.0f;
  float filledAt_ = -1.0f;
  int64_t paidBefore_ = -1;
  bool steeredLast_ = false;
  uint64_t scene_ = 0;
  const void* tappedKey_ = nullptr;
  float tappedAt_ = 0.0f;
};

}  // namespace bot
