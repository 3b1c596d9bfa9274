/*
 * Chooses what the player does next and turns it into pointer input for each frame. BeforeStep
 * works in a fixed order: refresh the world, book the time of the frame that just ended, clear the
 * old plans on a new scene, re-plan when the countdown runs out, act on the intent and apply the
 * pointer once. Replan picks an intent and Act carries it out, so a walk or a click goes on over
 * the frames in between. A goal the navigator gives up on goes into avoided_, which the behaviours
 * can query at the next plan.
 */
#include "bot/bot.h"

#include "bot/carry_behaviour.h"
#include "bot/next_level_behaviour.h"
#include "bot/upgrade_behaviour.h"
#include "engine/time.h"

namespace bot {

namespace {

// How far inside a zone's footprint the bot walks before it stands still.
constexpr float kStandMargin = 0.35f;

}  // namespace

Bot::Bot(BotWorld& world) : Bot(world, Options{}) {}

Bot::Bot(BotWorld& world, Options options)
    : world_(world), options_(options), navigator_(options.navigation) {
  behaviours_.push_back(std::make_unique<NextLevelBehaviour>());
  if (options_.upgrades) {
    auto upgrade = std::make_unique<UpgradeBehaviour>(options_.ads);
    upgrade->set_staff(options_.staff);
    // A borrowed pointer, taken before the move; behaviours_ owns the object. It stays null with
    // upgrades off, and the counters then answer 0.
    upgrade_ = upgrade.get();
    behaviours_.push_back(std::move(upgrade));
  }
  behaviours_.push_back(std::make_unique<CarryBehaviour>());
}

uint64_t Bot::upgradesBought() const { return upgrade_ ? upgrade_->bought() : 0; }
uint64_t Bot::adsTaken() const { return upgrade_ ? upgrade_->adsTaken() : 0; }

Bot::~Bot() = default;

void Bot::AddBehaviour(std::unique_ptr<BotBehaviour> behaviour, bool first) {
  if (first)
    behaviours_.insert(behaviours_.begin(), std::move(behaviour));
  else
    behaviours_.push_back(std::move(behaviour));
}

bool Bot::HasWork() const {
  const BotContext context{world_, eng::Time::time(), avoided_};
  for (const auto& b : behaviours_)
    if (b->HasWork(context)) return true;
  return false;
}

void Bot::Replan(float now) {
  // Labels are for people watching; every eighth plan is often enough for them.
  const BotContext context{world_, now, avoided_, replans_++ % 8 == 0, &timeUse_};
  Intent next;
  for (const auto& b : behaviours_) {
    if (auto intent = b->Decide(context)) {
      next = std::move(*intent);
      break;
    }
  }
  // An unlabelled plan that does the same as the last keeps the last one's label.
  const bool same = next.kind == intent_.kind && next.key == intent_.key;
  if (next.label.empty() && same) next.label = std::move(intent_.label);
  // Counts a trip once, on the change from something else to paying; going from one zone straight
  // to the next is the same trip. It has to look at intent_ before the new plan replaces it.
  if (!same && next.purpose == Intent::Purpose::Pay && intent_.purpose != Intent::Purpose::Pay)
    timeUse_.PayTrip(world_.carried() >= world_.carryLimit());
  intent_ = std::move(next);
}

void Bot::Act(float now, bool canMove) {
  switch (intent_.kind) {
    case Intent::Kind::Idle:
      navigator_.Hold(now);
      pointer_.Stop();
      break;
    case Intent::Kind::Walk: {
      const glm::vec3 here = world_.playerPosition();
      if (intent_.place.Contains(here, kStandMargin)) {
        navigator_.Hold(now);
        pointer_.Stop();
        break;
      }
      navigator_.SetGoal(intent_.key, intent_.place.center);
      pointer_.Steer(navigator_.Steer(here, now, world_.moveSpeed(), canMove));
      // Given up at time 100, the goal is avoided until 160 with the default 60 seconds. Zeroing
      // the countdown makes the next frame plan again instead of waiting out the interval.
      if (navigator_.unreachable()) {
        avoided_[intent_.key] = now + options_.avoidSeconds;
        navigator_.Clear();
        pointer_.Stop();
        replanIn_ = 0;
      }
      break;
    }
    case Intent::Kind::Tap:
      navigator_.Hold(now);
      if (pointer_.tapping()) break;
      if (tappedKey_ != intent_.key || now - tappedAt_ >= options_.retapSeconds) {
        pointer_.Tap(intent_.tapPoint);
        tappedKey_ = intent_.key;
        tappedAt_ = now;
      }
      break;
  }
}

void Bot::Account(float now, bool canMove) {
  // A negative accountedAt_ marks the first frame of a scene, which has no length. The stamp moves
  // on even when the time is not booked, so a pause is not charged to the frame after it.
  const float dt = accountedAt_ < 0 ? 0.0f : now - accountedAt_;
  accountedAt_ = now;
  // Standing still while the game holds the character (a camera pan, a panel) is nobody's time.
  if (dt <= 0 || !canMove) return;
  if (steeredLast_) {
    timeUse_.Add(TimeUse::Kind::Walking, dt);
    return;
  }
  switch (intent_.purpose) {
    case Intent::Purpose::Collect: timeUse_.Add(TimeUse::Kind::Picking, dt); break;
    case Intent::Purpose::Pay: timeUse_.Add(TimeUse::Kind::Paying, dt); break;
    case Intent::Purpose::Upgrade: break;
    case Intent::Purpose::Wait:
    case Intent::Purpose::None: timeUse_.Add(TimeUse::Kind::Waiting, dt); break;
  }
}

void Bot::BeforeStep() {
  world_.Sync();
  const float now = eng::Time::time();
  // Read once: nothing below changes the game before the frame is stepped.
  const bool level = world_.hasLevel();
  const bool canMove = level && world_.canMove();
  // Comes before the re-plan because the frame that ended belongs to the intent and steering it
  // was played with.
  if (level) Account(now, canMove);
  if (world_.sceneSerial() != scene_) {
    scene_ = world_.sceneSerial();
    for (auto& b : behaviours_) b->Reset();
    avoided_.clear();
    navigator_.Clear();
    intent_ = {};
    tappedKey_ = nullptr;
    replanIn_ = 0;
    timeUse_.Reset();
    accountedAt_ = -1.0f;
    filledAt_ = -1.0f;
    paidBefore_ = -1;
  }
  if (!level) {
    intent_ = {};
    pointer_.Stop();
  } else {
    // A click under way is finished before anything else is decided.
    if (!pointer_.tapping() && --replanIn_ <= 0) {
      // With the default of 6 a plan is made every sixth frame. The countdown stands still during
      // a click, as the && skips the decrement.
      replanIn_ = options_.replanFrames;
      if (filledAt_ >= 0) timeUse_.PileFill(world_.PileFill(), now - filledAt_);
      filledAt_ = now;
      const int64_t paid = world_.PaidTotal();
      if (paidBefore_ >= 0 && paid > paidBefore_) timeUse_.Paid(static_cast<float>(paid - paidBefore_));
      paidBefore_ = paid;
      Replan(now);
    }
    Act(now, canMove);
  }
  pointer_.Apply(world_.joystickPressed() || !world_.hasJoystick());
  steeredLast_ = pointer_.last().held && !pointer_.tapping() && intent_.kind == Intent::Kind::Walk;
}

}  // namespace bot
