/*
 * Plays an ad network inside the process: loads and shows change the state of a unit, and their
 * results come back later as events. Time moves only in Tick, which counts the timers, ends loads
 * and shows, and then raises what was collected in queue_. Reward events are raised through
 * worker_, the others on the thread that calls Tick. One fullscreen ad at a time is held in
 * showing_, while the banner keeps its display state in banner_ and its load in units_. TakeFault
 * lets scripted steps override the drawn outcomes.
 */
#include "sdk/ad_network.h"

#include <algorithm>
#include <cctype>

#include "engine/log.h"

#include "engine/time.h"

namespace sdk {

void KindEvents::Clear() {
  loaded.Clear();
  loadFailed.Clear();
  displayed.Clear();
  clicked.Clear();
  hidden.Clear();
  displayFailed.Clear();
  revenuePaid.Clear();
  rewardReceived.Clear();
  expanded.Clear();
  collapsed.Clear();
}

AdNetwork::AdNetwork() { Reset({}, 1); }

AdNetwork& AdNetwork::Instance() {
  static AdNetwork network;
  return network;
}

// Starts over with a new profile, and drops the handlers as well as the units. Those who
// subscribed compare generation() to learn that they must subscribe again.
void AdNetwork::Reset(AdProfile profile, uint64_t seed) {
  // A reward on its way (any-moment delivery) reads the handlers about to be dropped.
  worker_.Drain();
  ++generation_;
  profile_ = std::move(profile);
  // A working copy: TakeFault uses up its steps, while profile_.script stays whole.
  script_ = profile_.script;
  // A stream of its own, so the ads never shift the game's own random sequence.
  random_.Seed(seed, /*stream=*/0xad5);
  sdkKey_.clear();
  initializing_ = initialized_ = false;
  initTimer_ = 0;
  clock_ = 0;
  late_.clear();
  initialized.Clear();
  impressionRevenue.Clear();
  for (KindEvents& e : events_) e.Clear();
  for (KindStats& s : stats_) s = KindStats{};
  units_.clear();
  showing_.reset();
  queue_.clear();
  banner_ = BannerState{};
  bannerTimer_ = 0;
  bannerImpression_ = false;
}

bool AdNetwork::Chance(float rate) { return rate >= 1.0f || (rate > 0.0f && random_.Value() < rate); }

AdInfo AdNetwork::InfoOf(AdKind kind, const std::string& unit, double revenue) const {
  AdInfo info;
  info.adUnitIdentifier = unit;
  info.kind = kind;
  info.revenue = revenue;
  return info;
}

// Nothing is raised here; the event waits for Tick. The closures passed in hold unit and info by
// value, because the caller's strings may be gone by then.
void AdNetwork::Queue(std::function<void()> event, bool onWorker) { queue_.push_back({std::move(event), onWorker}); }

void AdNetwork::QueueReward(AdKind kind, const std::string& unit) {
  // Counted here, on the caller's thread: the worker touches nothing but the event.
  ++stats_[static_cast<int>(kind)].rewards;
  Queue([&e = events(kind), unit, info = InfoOf(kind, unit)] { e.rewardReceived.Raise(unit, Reward{}, info); },
        /*onWorker=*/true);
}

void AdNetwork::DrawRewardMoments(Unit& u, bool afterHiddenOnly) {
  u.rewardAt.clear();
  const float lateBy = profile_.rewardLateBy;
  for (int i = 0; i < u.rewards; ++i) {
    // Drawn: the four moments alike (the two after the close for a reward-after-hidden fault).
    RewardDelivery when = profile_.rewardDelivery;
    // The sum below counts on BeforeClose, AtClose, AfterClose and Late following one another in
    // the enum in that order.
    if (when == RewardDelivery::AnyMoment)
      when = static_cast<RewardDelivery>(static_cast<int>(afterHiddenOnly ? RewardDelivery::AfterClose
                                                                          : RewardDelivery::BeforeClose) +
                                         static_cast<int>(random_.NextBounded(afterHiddenOnly ? 2 : 4)));
    else if (afterHiddenOnly && (when == RewardDelivery::BeforeClose || when == RewardDelivery::AtClose))
      when = RewardDelivery::AfterClose;
    // Drawn for AtClose too, which does not use it, so the moment chosen does not change whether
    // this draw is made.
    const float x = random_.Value();
    switch (when) {
      // With a length of 30, lateBy of 5 and x of 0.5, the moments are 15 before the close, 30 at
      // it, 30.5 after it and 32.5 for late. In such an ad the added 1e-4 keeps a moment past the
      // close even when x is 0, so that EndShow files it in late_.
      case RewardDelivery::BeforeClose: u.rewardAt.push_back(u.length * (0.1f + 0.8f * x)); break;
      case RewardDelivery::AtClose: u.rewardAt.push_back(u.length); break;
      case RewardDelivery::AfterClose: u.rewardAt.push_back(u.length + std::min(1.0f, lateBy) * x + 1e-4f); break;
      default: u.rewardAt.push_back(u.length + lateBy * x + 1e-4f); break;
    }
  }
}

// Takes the first step in script order that fits the kind and one of the faults; steps that do not
// fit are passed over and stay. A step with a count of 2 serves two calls and is then erased,
// which is why a copy is returned.
std::optional<ScriptStep> AdNetwork::TakeFault(AdKind kind, std::initializer_list<Fault> faults) {
  for (auto it = script_.begin(); it != script_.end(); ++it) {
    if (it->kind != kind || std::find(faults.begin(), faults.end(), it->fault) == faults.end()) continue;
    ScriptStep step = *it;
    if (--it->count <= 0) script_.erase(it);
    return step;
  }
  return std::nullopt;
}

bool AdNetwork::IsValidSdkKey(std::string_view key) {
  if (key.size() != 86) return false;
  // The cast matters: isalnum is undefined for a negative char, which a byte above 127 can be.
  for (char c : key)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// Only starts the wait; Tick ends it and raises initialized. A refused key leaves both flags
// false, so a later call with a valid key still works.
void AdNetwork::InitializeSdk() {
  if (initialized_ || initializing_) return;
  if (!IsValidSdkKey(sdkKey_)) {
    // As a real SDK: no valid key, no initialisation. The key itself is never written.
    if (sdkKey_.empty())
      eng::Log::Warning("ad network: no SDK key was set; the SDK does not initialise");
    else
      eng::Log::Warning("ad network: the SDK key is not a key of 86 letters, digits and underscores; "
                        "the SDK does not initialise");
    return;
  }
  initializing_ = true;
  initTimer_ = profile_.initLatency;
}

// The outcome is settled at the request and kept in u.fills until the latency has passed, so
// scripted load failures are used up in the order of the requests.
void AdNetwork::Load(AdKind kind, const std::string& unit) {
  Unit& u = units_[{static_cast<int>(kind), unit}];
  // One load in flight or one ad held per unit; a load of a busy unit is ignored, as SDKs do.
  if (u.state != UnitState::Idle) return;
  ++stats_[static_cast<int>(kind)].requests;
  u.state = UnitState::Loading;
  u.timer = profile_.of(kind).loadLatency;
  if (std::optional<ScriptStep> fail = TakeFault(kind, {Fault::LoadFail})) {
    u.fills = false;
    u.failMessage = fail->message;
  } else {
    u.fills = Chance(profile_.of(kind).fillRate);
    u.failMessage = "No fill";
  }
}

// Looks up with find, so asking about an unknown unit does not create an entry.
bool AdNetwork::IsReady(AdKind kind, const std::string& unit) const {
  auto it = units_.find({static_cast<int>(kind), unit});
  return it != units_.end() && it->second.state == UnitState::Loaded;
}

void AdNetwork::Show(AdKind kind, const std::string& unit) {
  if (kind == AdKind::Banner) return ShowBanner(unit);
  KindEvents& e = events(kind);
  auto fail = [&](ErrorCode code, std::string message) {
    ++stats_[static_cast<int>(kind)].failures;
    Queue([&e, unit, info = InfoOf(kind, unit), error = AdError{code, std::move(message)}] {
      e.displayFailed.Raise(unit, error, info);
    });
  };
  auto it = units_.find({static_cast<int>(kind), unit});
  // Tested before showing_, so a second show of the unit now on screen reports not ready: its
  // state is Showing, not Loaded.
  if (it == units_.end() || it->second.state != UnitState::Loaded) return fail(ErrorCode::FullscreenAdNotReady, "Ad not ready");
  // The refused ad stays Loaded and can be shown once the other has closed.
  if (showing_) return fail(ErrorCode::FullscreenAdAlreadyShowing, "Another ad is showing");
  Unit& u = it->second;
  if (std::optional<ScriptStep> step = TakeFault(kind, {Fault::ShowFail})) {
    u.state = UnitState::Idle;  // the ad is spent
    return fail(step->code, "Scripted display failure");
  }
  const KindProfile& k = profile_.of(kind);
  u.state = UnitState::Showing;
  // While loading, the timer counted down; from here it counts up from the start of the show.
  u.timer = 0;
  u.length = k.adLength;
  u.clicked = false;
  // A click comes halfway, at 15 seconds of a 30-second ad; -1 means none.
  u.clickAt = Chance(k.clickRate) ? k.adLength * 0.5f : -1.0f;
  u.closeAt = -1;
  u.rewards = kind == AdKind::Rewarded && Chance(k.rewardRate) ? 1 : 0;
  u.rewardAfterHidden = false;
  showing_ = Key{static_cast<int>(kind), unit};
  Queue([&e, unit, info = InfoOf(kind, unit)] { e.displayed.Raise(unit, info); });
  if (kind == AdKind::Rewarded) {
    // Comes after the normal values are set, so that a fault can override them, and before
    // DrawRewardMoments, which reads the final u.rewards. One show takes at most one of these
    // steps.
    if (std::optional<ScriptStep> f = TakeFault(kind, {Fault::RewardAfterHidden, Fault::RewardTwice, Fault::RewardNever,
                                                       Fault::CloseBeforeReward, Fault::StrayEvents})) {
      switch (f->fault) {
        case Fault::RewardAfterHidden: u.rewardAfterHidden = true; break;
        case Fault::RewardTwice: u.rewards = 2; break;
        case Fault::RewardNever: u.rewards = 0; break;
        // Tick then ends the show as not completed, and EndShow pays no reward for it.
        case Fault::CloseBeforeReward: u.closeAt = k.adLength * 0.5f; break;
        case Fault::StrayEvents: {
          // Events for a unit that gets no entry in units_; the real ad runs on unchanged.
          const std::string stray = unit + "-stray";
          Queue([&e, stray, info = InfoOf(kind, stray)] { e.hidden.Raise(stray, info); });
          QueueReward(kind, stray);
          break;
        }
        default: break;
      }
    }
    if (profile_.rewardDelivery != RewardDelivery::InStep) DrawRewardMoments(u, u.rewardAfterHidden);
  }
  Impression(kind, unit);
}

// The counters change at once and the events follow through the queue. TickBanner comes here too,
// so for banners shows counts impressions, not calls of ShowBanner.
void AdNetwork::Impression(AdKind kind, const std::string& unit) {
  KindStats& s = stats_[static_cast<int>(kind)];
  const double revenue = profile_.of(kind).revenue;
  ++s.shows;
  s.revenue += revenue;
  Queue([this, &e = events(kind), unit, info = InfoOf(kind, unit, revenue)] {
    e.revenuePaid.Raise(unit, info);
    impressionRevenue.Raise(info);
  });
}

// Queues the closing events and returns the unit to Idle, so it needs a new Load before the next
// show. The unit passed must be the one in showing_.
void AdNetwork::EndShow(AdKind kind, const std::string& unit, Unit& u, bool completed) {
  KindEvents& e = events(kind);
  auto reward = [this, kind, unit] { QueueReward(kind, unit); };
  if (profile_.rewardDelivery != RewardDelivery::InStep) {
    // Those of the close go out with the hidden event, the later ones when due; an ad closed
    // before its end earns none that are still to come.
    if (completed)
      for (float at : u.rewardAt) {
        // Turns a moment of the show into one of clock_: with a length of 30, a moment of 32.5 and
        // clock_ at 100, the reward is due at 102.5.
        if (at <= u.length)
          reward();
        else
          late_.push_back({kind, unit, clock_ + (at - u.length)});
      }
    u.rewardAt.clear();
    Queue([&e, unit, info = InfoOf(kind, unit)] { e.hidden.Raise(unit, info); });
    u.state = UnitState::Idle;
    showing_.reset();
    return;
  }
  // In step, the queue order is the delivery order: rewards go before the hidden event, or after
  // it for the reward-after-hidden fault.
  const int rewards = completed ? u.rewards : 0;
  if (!u.rewardAfterHidden)
    for (int i = 0; i < rewards; ++i) reward();
  Queue([&e, unit, info = InfoOf(kind, unit)] { e.hidden.Raise(unit, info); });
  if (u.rewardAfterHidden)
    for (int i = 0; i < rewards; ++i) reward();
  u.state = UnitState::Idle;
  showing_.reset();
}

std::optional<AdNetwork::Showing> AdNetwork::CurrentAd() const {
  if (!showing_) return std::nullopt;
  // The entry exists whenever showing_ is set: Show sets it from a unit it found, and Reset clears
  // both together.
  const Unit& u = units_.at(*showing_);
  return Showing{static_cast<AdKind>(showing_->first), showing_->second, u.length, u.timer};
}

// Closing a 30-second ad after 12 seconds counts as not completed, so nothing still to come is
// paid.
void AdNetwork::CloseCurrentAd() {
  if (!showing_) return;
  // A copy, because EndShow clears showing_ while its unit argument still refers to the key.
  const Key key = *showing_;
  Unit& u = units_.at(key);
  EndShow(static_cast<AdKind>(key.first), key.second, u, /*completed=*/u.timer >= u.length);
}

void AdNetwork::CreateBanner(const std::string& unit, BannerPosition position) {
  banner_.created = true;
  banner_.loaded = false;
  banner_.shown = false;
  banner_.position = position;
  banner_.unit = unit;
  // A banner starts loading when it is created.
  Load(AdKind::Banner, unit);
}

void AdNetwork::SetBannerBackgroundColor(const std::string& unit, float r, float g, float b, float a) {
  if (unit != banner_.unit) return;
  banner_.color[0] = r;
  banner_.color[1] = g;
  banner_.color[2] = b;
  banner_.color[3] = a;
}

// May be called before the banner has loaded; TickBanner makes the first impression once it is
// both loaded and shown. Repeated calls change nothing.
void AdNetwork::ShowBanner(const std::string& unit) {
  if (!banner_.created || unit != banner_.unit || banner_.shown) return;
  banner_.shown = true;
  bannerImpression_ = true;
}

void AdNetwork::HideBanner(const std::string& unit) {
  if (unit == banner_.unit) banner_.shown = false;
}

// For a banner adLength is the refresh interval: at 30, one impression on appearing and another
// after each 30 seconds in view. The timer stands still while it is hidden.
void AdNetwork::TickBanner(float dt) {
  if (!banner_.loaded || !banner_.shown) return;
  bannerTimer_ += dt;
  // An impression when the banner appears and at each refresh while it stays.
  if (bannerImpression_ || bannerTimer_ >= profile_.of(AdKind::Banner).adLength) {
    bannerImpression_ = false;
    bannerTimer_ = 0;
    Impression(AdKind::Banner, banner_.unit);
    if (Chance(profile_.of(AdKind::Banner).clickRate)) {
      KindEvents& e = events(AdKind::Banner);
      Queue([&e, unit = banner_.unit, info = InfoOf(AdKind::Banner, banner_.unit)] { e.clicked.Raise(unit, info); });
    }
  }
}

void AdNetwork::Tick(float dt) {
  // What arose before this Tick is delivered now; what the handlers cause waits for the next.
  std::vector<Queued> due;
  due.swap(queue_);
  clock_ += dt;
  for (auto it = late_.begin(); it != late_.end();) {
    if (it->due > clock_) {
      ++it;
      continue;
    }
    QueueReward(it->kind, it->unit);
    it = late_.erase(it);
  }

  if (initializing_ && !profile_.initNeverCompletes) {
    initTimer_ -= dt;
    if (initTimer_ <= 0) {
      initializing_ = false;
      initialized_ = true;
      // Goes straight into due, ahead of the events of loads that end in this same Tick.
      due.push_back({[this] { initialized.Raise(SdkConfiguration{}); }, false});
    }
  }
  // Nothing in this loop may add or remove units, since that could upset the walk; EndShow changes
  // only the state of the unit it is given.
  for (auto& [key, u] : units_) {
    const AdKind kind = static_cast<AdKind>(key.first);
    const std::string& unit = key.second;
    KindEvents& e = events(kind);
    if (u.state == UnitState::Loading) {
      u.timer -= dt;
      if (u.timer > 0) continue;
      if (u.fills) {
        u.state = UnitState::Loaded;
        ++stats_[key.first].fills;
        if (kind == AdKind::Banner && unit == banner_.unit) banner_.loaded = true;
        Queue([&e, unit, info = InfoOf(kind, unit)] { e.loaded.Raise(unit, info); });
      } else {
        u.state = UnitState::Idle;
        ++stats_[key.first].failures;
        Queue([&e, unit, error = AdError{ErrorCode::NoFill, u.failMessage}] { e.loadFailed.Raise(unit, error); });
      }
    } else if (u.state == UnitState::Showing) {
      u.timer += dt;
      if (u.clickAt >= 0 && !u.clicked && u.timer >= u.clickAt) {
        u.clicked = true;
        Queue([&e, unit, info = InfoOf(kind, unit)] { e.clicked.Raise(unit, info); });
      }
      // Any-moment rewards earned while the ad still shows.
      for (auto it = u.rewardAt.begin(); it != u.rewardAt.end();) {
        if (*it < u.length && *it <= u.timer) {
          QueueReward(kind, unit);
          it = u.rewardAt.erase(it);
        } else {
          ++it;
        }
      }
      // The early close is tested first, so it wins when one long step passes both: closing at 15
      // of 30, a jump from 10 to 40 still ends uncompleted.
      if (u.closeAt >= 0 && u.timer >= u.closeAt)
        EndShow(kind, unit, u, /*completed=*/false);
      else if (u.timer >= u.length)
        EndShow(kind, unit, u, /*completed=*/true);
    }
  }
  TickBanner(dt);

  // Events of loads and shows that ended in this Tick go out with it.
  for (Queued& q : queue_) due.push_back(std::move(q));
  queue_.clear();
  // In step, Tick waits for each reward handler before the next event. Otherwise the reward is
  // only posted, and its handler may run beside the events that follow.
  const bool inStep = profile_.rewardDelivery == RewardDelivery::InStep;
  // The walks over units_ and late_ are finished here, so handlers may call Load or Show; what
  // they queue lands in queue_, not in due.
  for (Queued& q : due) {
    if (!q.onWorker)
      q.raise();
    else if (inStep)
      worker_.RunAndWait(std::move(q.raise));
    else
      worker_.Post(std::move(q.raise));
  }
}

void AdNetworkPump::LateUpdate() { AdNetwork::Instance().Tick(eng::Time::unscaledDeltaTime()); }

}  // namespace sdk
