/*
 * Steps the game at a fixed frame time without a window and turns what happened into a report, as
 * text, JSON and an exit code. Run builds the engine and session, attaches the recorder, the stall
 * detector and, if asked, the bot, then advances frames until the time bound or an earlier stop.
 * The report starts with the outcome that holds if the loop simply runs out, and the stops inside
 * the loop replace it or add a message. Figures are collected partly before and partly after the
 * quit event, so the order at the end of Run matters.
 */
#include "headless_app.h"

#include <fmt/format.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "bot/bot.h"
#include "bot/bot_world.h"
#include "bot/level_recorder.h"
#include "bot/stall_detector.h"
#include "engine/engine.h"
#include "engine/text_file.h"
#include "game/game.h"
#include "launch_clock.h"
#include "progress_bar.h"

namespace app {

namespace {

// Counted in frames, not seconds: at 1/60 s a frame this is every 0.5 s, at 1/30 s it is every
// full second.
constexpr uint64_t kStallCheckFrames = 30;

const char* KindName(bot::Purchasable::Kind k) {
  switch (k) {
    case bot::Purchasable::Kind::Area: return "area";
    case bot::Purchasable::Kind::Node: return "node";
    case bot::Purchasable::Kind::Zone: return "zone";
  }
  // Reached only by a value outside the enumerators; the switch has no default, so a compiler can
  // warn when a new kind is added.
  return "zone";
}

// Areas and nodes are titled by their numbers, while a zone leaves the switch and falls back to
// its recorded name.
std::string PurchaseTitle(const bot::PurchaseRecord& p) {
  switch (p.kind) {
    case bot::Purchasable::Kind::Area: return fmt::format("node {} area {}", p.node, p.area);
    case bot::Purchasable::Kind::Node: return fmt::format("node {}", p.node);
    case bot::Purchasable::Kind::Zone: break;
  }
  return p.name;
}

// "publisher messages: 2 (10001/101, 60001/601)" from the Java side's record.
std::string PublisherSummary(const std::string& record) {
  // With exceptions turned off, malformed text gives a discarded value, which is not an object and
  // so ends up as "unreadable" instead of ending the run.
  const nlohmann::json j = nlohmann::json::parse(record, nullptr, false);
  if (!j.is_object() || !j.contains("messages") || !j["messages"].is_array()) return "publisher messages: unreadable\n";
  std::string ids;
  for (const auto& m : j["messages"])
    ids += fmt::format("{}{}/{}", ids.empty() ? "" : ", ", m.value("eventId", "?"), m.value("subId", "?"));
  return fmt::format("publisher messages: {}{}\n", j["messages"].size(), ids.empty() ? "" : " (" + ids + ")");
}

// Notes the boot screen's milestones as they pass.
void WatchBoot(const game::Session& session, eng::Engine& engine, const std::string& bootScene, double now, SimReport::BootTimeline& boot) {
  // Any active scene other than the one the run started in counts as the game scene. Run stops
  // calling this once gameScene is set, so the first such frame is the one recorded.
  if (engine.activeScene().name() != bootScene) {
    boot.gameScene = now;
    // The bar's fill reaching 1 is what loads the level, within the same frame: the frame that
    // shows the level is the one the bar was full on.
    if (boot.loadingScreen && boot.bar98 && !boot.bar100) boot.bar100 = now;
    return;
  }
  const game::LoadingScreen screen = session.status().loading;
  if (!screen.showing) return;
  boot.loadingScreen = true;
  // Each mark is set once and tested on its own, so a bar that jumps from 0.2 to 1.0 between two
  // frames gives all three marks the same time.
  if (!boot.bar30 && screen.fill >= 0.3f) boot.bar30 = now;
  if (!boot.bar98 && screen.fill >= 0.98f) boot.bar98 = now;
  if (!boot.bar100 && screen.fill >= 1.0f) boot.bar100 = now;
}

std::string Seconds(const std::optional<double>& t) { return t ? fmt::format("{:.2f} s", *t) : "-"; }

}  // namespace

const char* SimReport::OutcomeName(Outcome o) {
  switch (o) {
    case Outcome::TimeUp: return "time up";
    case Outcome::LevelsComplete: return "levels complete";
    case Outcome::NotComplete: return "not complete";
    case Outcome::Stalled: return "stalled";
    case Outcome::GameQuit: return "game quit";
    case Outcome::LoadFailed: return "load failed";
  }
  return "";
}

// Compares simulated frame time, not scaled game time, with real time: 3600 frames of 1/60 s
// stepped in 0.5 s give 60 / 0.5 = 120. A wall time of zero gives infinity, which both report
// formats have to handle.
double SimReport::SpeedUp() const {
  if (wallSeconds <= 0) return std::numeric_limits<double>::infinity();
  return frames * static_cast<double>(frameTime) / wallSeconds;
}

// Maps the outcome to the process exit code. The save check comes first, so a completed run whose
// saves all failed returns 5, but a load failure keeps its own code 2.
int SimReport::ExitCode() const {
  // Lost progress outweighs a run that otherwise did what was asked.
  if (saves.AllFailed() && outcome != Outcome::LoadFailed) return 5;
  switch (outcome) {
    case Outcome::TimeUp:
    case Outcome::LevelsComplete: return 0;
    // A quit by the game is a normal end for a timed run, but leaves a run that was to complete
    // levels short of its goal.
    case Outcome::GameQuit: return levelsWanted > 0 ? 4 : 0;
    case Outcome::LoadFailed: return 2;
    case Outcome::Stalled: return 3;
    case Outcome::NotComplete: return 4;
  }
  return 1;
}

// Builds the text report from top to bottom. Sections without data are left out, so a timed run
// without a bot and without recorded levels has no outcome or digest line; Json always writes
// those two.
std::string SimReport::Format() const {
  std::string out;
  out += fmt::format("scene: {}\n", scene);
  out += fmt::format("frames: {}\n", frames);
  out += fmt::format("frame time: {:.6f} s\n", frameTime);
  out += fmt::format("game time: {:.3f} s\n", gameTime);
  out += fmt::format("wall time: {:.3f} s\n", wallSeconds);
  if (startUpMs > 0) out += fmt::format("start-up: {:.1f} ms from the launch to the first frame\n", startUpMs);
  double speed = SpeedUp();
  if (std::isfinite(speed))
    out += fmt::format("speed-up: {:.0f}x real time\n", speed);
  else
    out += "speed-up: too fast to measure\n";
  if (quitByGame) out += "stopped: the game quit\n";
  for (const bot::LevelRecord& level : levels) {
    if (level.complete)
      out += fmt::format("level {}: complete in {:.2f} s, {} of {} bought\n", level.scene, level.totalTime,
                         level.bought(), level.purchasables);
    else
      out += fmt::format("level {}: not complete after {:.2f} s, {} of {} bought\n", level.scene, level.totalTime,
                         level.bought(), level.purchasables);
    for (const bot::PurchaseRecord& p : level.purchases) {
      if (p.restored)
        out += fmt::format("  {:<20} restored from the save\n", PurchaseTitle(p));
      else
        out += fmt::format("  {:<20} {:9.2f} s   price {}\n", PurchaseTitle(p), p.time, p.cost);
    }
    // Hires follow the purchases in a list of their own. Restored ones show no time, because they
    // were not made during this run.
    for (const bot::StaffHireRecord& h : level.staffHires) {
      if (h.restored)
        out += fmt::format("  {:<20} restored from the save\n", fmt::format("node {} helper", h.node));
      else
        out += fmt::format("  {:<20} {:9.2f} s\n", fmt::format("node {} helper", h.node), h.time);
    }
    out += fmt::format("  money carried to the pay zones: {} items by the player, {} by {} helper{} ({:.1f} %)\n", level.playerPaid,
                       level.staffPaid, level.staffHires.size(), level.staffHires.size() == 1 ? "" : "s",
                       100.0 * level.staffShare());
    out += fmt::format("  helpers' time: {:.1f} s, of it waiting {:.1f} s ({:.1f} %)\n", level.helperSeconds,
                       level.waitingSeconds, 100.0 * level.waitingShare());
  }
  if (bot || !levels.empty() || levelsWanted > 0) {
    if (levelsWanted > 0) {
      // Counts completed records, not the list's length, as the list can also hold a level that
      // was still being played when the run ended.
      int done = 0;
      for (const auto& l : levels) done += l.complete ? 1 : 0;
      out += fmt::format("outcome: {} ({} of {} levels)\n", OutcomeName(outcome), done, levelsWanted);
    } else {
      out += fmt::format("outcome: {}\n", OutcomeName(outcome));
    }
    if (bot) out += fmt::format("upgrade levels: {}, ad button taps: {}, detours: {}\n", upgrades, adButtonTaps, detours);
    out += fmt::format("digest: {:016x}\n", digest);
  }
  // Ad kinds with neither requests nor shows are skipped here to keep the text short; the JSON
  // list keeps them.
  for (const game::AdKindFigures& k : adKinds)
    if (k.requests > 0 || k.shows > 0)
      out += fmt::format("ads {:<12} requests {}, fills {}, shows {}, failures {}, reward events {}, revenue {:.4f}\n",
                         k.kind, k.requests, k.fills, k.shows, k.failures, k.rewardEvents, k.revenue);
  if (!adKinds.empty())
    out += fmt::format("rewarded ads: {} shown, {} rewards granted, {} duplicate and {} stray rewards ignored\n",
                       rewarded.shows, rewarded.granted, rewarded.duplicatesIgnored, rewarded.straysIgnored);
  if (!adKinds.empty())
    out += fmt::format("interstitials at level changes: {} asked, {} let through by the gate\n",
                       levelChangeInterstitials.asked, levelChangeInterstitials.shown);
  if (!adKinds.empty())
    out += fmt::format("time under ads: {:.2f} s (game time under ads: {:.2f} s)\n", adSeconds, gameTimeUnderAds);
  if (boot.loadingScreen)
    out += fmt::format("boot: bar 30% at {}, 98% at {}, full at {}; the game scene at {}\n", Seconds(boot.bar30),
                       Seconds(boot.bar98), Seconds(boot.bar100), Seconds(boot.gameScene));
  if (debug.present) {
    // Each interval is followed by two underscores, the last one too: 30 and 45.5 become
    // "30.0__45.5__".
    std::string history;
    for (float interval : debug.bannerIntervals) history += fmt::format("{:.1f}__", interval);
    out += fmt::format("debug panel: since interstitial {:.1f} s, touch timer {:.1f} s, forced timer {:.1f} s, "
                       "since banner {:.1f} s, banner history {}\n",
                       debug.interTime, debug.afkTime, debug.forceTime, debug.bannerTime,
                       history.empty() ? "-" : history);
  }
  if (saves.written + saves.failed + saves.setAside > 0)
    out += fmt::format("saves: {} written, {} failed, {} save file{} set aside\n", saves.written, saves.failed,
                       saves.setAside, saves.setAside == 1 ? "" : "s");
  if (!publisher.empty()) out += PublisherSummary(publisher);
  if (!message.empty()) out += fmt::format("{}\n", message);
  return out;
}

// Uses the ordered JSON type so that keys come out in the order they are assigned here, which
// keeps two reports easy to compare line by line. Values that do not apply are mostly written as
// null, so readers can rely on the key being there; startUpMs is an exception and is left out when
// not measured.
std::string SimReport::Json() const {
  using nlohmann::ordered_json;
  ordered_json j;
  j["outcome"] = OutcomeName(outcome);
  j["exitCode"] = ExitCode();
  j["bot"] = bot;
  j["scene"] = scene;
  j["frames"] = frames;
  j["frameTime"] = frameTime;
  j["gameTime"] = gameTime;
  j["wallSeconds"] = wallSeconds;
  if (startUpMs > 0) j["startUpMs"] = startUpMs;
  const double speed = SpeedUp();
  // JSON has no number for infinity, so a run too fast to measure gets null.
  j["speedUp"] = std::isfinite(speed) ? ordered_json(speed) : ordered_json(nullptr);
  j["levelsWanted"] = levelsWanted;
  ordered_json list = ordered_json::array();
  for (const bot::LevelRecord& level : levels) {
    ordered_json l;
    l["scene"] = level.scene;
    l["startTime"] = level.startTime;
    l["complete"] = level.complete;
    l["totalTime"] = level.totalTime;
    l["purchasables"] = level.purchasables;
    ordered_json purchases = ordered_json::array();
    for (const bot::PurchaseRecord& p : level.purchases) {
      ordered_json e;
      e["kind"] = KindName(p.kind);
      // A negative node or area number means the purchase has none, and becomes null so that it
      // cannot be mistaken for an index.
      e["node"] = p.node >= 0 ? ordered_json(p.node) : ordered_json(nullptr);
      e["area"] = p.area >= 0 ? ordered_json(p.area) : ordered_json(nullptr);
      e["name"] = p.name;
      e["price"] = p.cost;
      // A restored purchase was already in the save and has no time in this run; null keeps it
      // apart from a purchase made at 0 s.
      e["time"] = p.restored ? ordered_json(nullptr) : ordered_json(p.time);
      e["restored"] = p.restored;
      purchases.push_back(std::move(e));
    }
    l["purchases"] = std::move(purchases);
    ordered_json hires = ordered_json::array();
    for (const bot::StaffHireRecord& h : level.staffHires) {
      ordered_json e;
      e["node"] = h.node;
      e["time"] = h.restored ? ordered_json(nullptr) : ordered_json(h.time);
      e["restored"] = h.restored;
      hires.push_back(std::move(e));
    }
    ordered_json staff;
    staff["hired"] = std::move(hires);
    staff["paidByStaff"] = level.staffPaid;
    staff["paidByPlayer"] = level.playerPaid;
    staff["staffShare"] = level.staffShare();
    staff["helperSeconds"] = level.helperSeconds;
    staff["waitingSeconds"] = level.waitingSeconds;
    l["staff"] = std::move(staff);
    ordered_json money = ordered_json::array();
    // Samples are bare rows of three numbers, and the columns entry below names their positions
    // once. The order here and the order of those names must change together.
    for (const bot::MoneySample& m : level.money) money.push_back({m.time, m.playerPaid, m.staffPaid});
    l["money"] = {{"columns", {"time", "paidByPlayer", "paidByStaff"}}, {"samples", std::move(money)}};
    l["recordBytes"] = level.bytes();
    list.push_back(std::move(l));
  }
  j["levels"] = std::move(list);
  j["upgrades"] = upgrades;
  j["adButtonTaps"] = adButtonTaps;
  j["detours"] = detours;
  ordered_json adList = ordered_json::array();
  for (const game::AdKindFigures& k : adKinds)
    adList.push_back({{"kind", k.kind}, {"requests", k.requests}, {"fills", k.fills}, {"shows", k.shows},
                      {"failures", k.failures}, {"rewardEvents", k.rewardEvents}, {"revenue", k.revenue}});
  j["adKinds"] = std::move(adList);
  j["adSeconds"] = adSeconds;
  j["rewardedAds"] = {{"shows", rewarded.shows},
                      {"granted", rewarded.granted},
                      {"duplicatesIgnored", rewarded.duplicatesIgnored},
                      {"straysIgnored", rewarded.straysIgnored}};
  j["levelChangeInterstitials"] = {{"asked", levelChangeInterstitials.asked}, {"shown", levelChangeInterstitials.shown}};
  j["gameTimeUnderAds"] = gameTimeUnderAds;
  j["saves"] = {{"written", saves.written}, {"failed", saves.failed}, {"setAside", saves.setAside}};
  // Written as a string of 16 hex digits with leading zeros, because many JSON readers hold
  // numbers as doubles and would lose the low bits of a 64-bit value above 2^53.
  j["digest"] = fmt::format("{:016x}", digest);
  j["message"] = message.empty() ? ordered_json(nullptr) : ordered_json(message);
  j["publisher"] = publisher.empty() ? ordered_json(nullptr) : ordered_json::parse(publisher, nullptr, false);
  // Turns a milestone that never passed into null, so it differs from one that passed at 0 s.
  const auto when = [](const std::optional<double>& t) { return t ? ordered_json(*t) : ordered_json(nullptr); };
  j["boot"] = {{"loadingScreen", boot.loadingScreen},
               {"bar30", when(boot.bar30)},
               {"bar98", when(boot.bar98)},
               {"bar100", when(boot.bar100)},
               {"gameScene", when(boot.gameScene)}};
  if (debug.present)
    j["debugPanel"] = {{"interTime", debug.interTime},
                       {"afkTime", debug.afkTime},
                       {"forceTime", debug.forceTime},
                       {"bannerTime", debug.bannerTime},
                       {"bannerIntervals", debug.bannerIntervals}};
  else
    j["debugPanel"] = nullptr;
  return j.dump(2) + "\n";
}

HeadlessApp::HeadlessApp(AppOptions options, SimOptions sim)
    : options_(std::move(options)), sim_(std::move(sim)) {}

uint64_t HeadlessApp::FramesFor(double seconds, float frameTime) {
  // The negated comparisons also catch NaN, which would pass a plain "<= 0" test and then reach
  // the integer conversion.
  if (!(seconds > 0) || !(frameTime > 0)) return 0;
  double frames = seconds / static_cast<double>(frameTime);
  // 2 s at the float 1/60 is 119.99999...: that is 120 frames, not 121 nor 119.
  double nearest = std::round(frames);
  // A quotient within 1e-4 of a whole number is taken as that number, which absorbs the rounding
  // of the float frame time. Anything else is rounded up: 1.005 s at 1/60 s is about 60.3 frames
  // and gives 61.
  if (std::abs(frames - nearest) < 1e-4) return static_cast<uint64_t>(nearest);
  return static_cast<uint64_t>(std::ceil(frames));
}

bool HeadlessApp::WriteReport(const SimReport& report, const std::string& path) {
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent and needs no folder. An error here is not reported by itself;
  // if the folder is still absent, the write below fails and prints the message.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (!eng::WriteTextFileAtomic(path, report.Json())) {
    fmt::print(stderr, "stackyard: cannot write the report to {}\n", path);
    return false;
  }
  return true;
}

// Plays one whole run and returns its report; failures come back as an outcome with a message. The
// setup order matters: the readers and the input are attached before Start, and startUp runs just
// ahead of it, so they are in place for the first scene.
SimReport HeadlessApp::Run() {
  const eng::EngineConfig config = options_.ToEngineConfig(/*headless=*/true);
  game::PrepareServices(config.packageIdentifier);
  // The save figures are reached through free functions, not through the session, so they are
  // cleared before each run and read at its end.
  game::ResetSaveFigures();
  eng::Engine engine(config);
  SimReport report;
  report.frameTime = sim_.frameTime;
  report.bot = sim_.bot;
  const bool untilLevels = sim_.until == SimOptions::Until::LevelComplete;
  if (untilLevels) report.levelsWanted = sim_.levels;

  std::string error;
  game::InstallOptions install = options_.ToInstallOptions(config.seed);
  install.sampleLevelFile = sim_.sampleLevelFile;
  install.scenes = sim_.scenes;
  install.skipBoot = sim_.skipBoot;
  std::string levelFileError;  // a level file that cannot be used, found when its level is built
  // The callback fires while a level is being built, inside a session call, and only stores the
  // text; the frame loop looks at it after each step. It holds a reference, so the string is
  // declared ahead of the session and outlives it.
  install.onLevelFileError = [&levelFileError](const std::string& message) { levelFileError = message; };
  game::Session session(engine);
  // A failed install returns before any frame is stepped, so the report has no levels and no quit
  // event is sent.
  if (!session.Install(install, &error)) {
    report.outcome = SimReport::Outcome::LoadFailed;
    report.message = error;
    report.scene = "";
    return report;
  }

  bot::BotWorld& world = session.view();
  bot::LevelRecorder recorder(world);
  // The session gets plain pointers to the recorder, the bot and the stall detector. They are
  // locals of this function and must stay alive for as long as frames are advanced.
  session.AddReader(&recorder);
  std::unique_ptr<bot::Bot> player;
  if (sim_.bot) {
    bot::Bot::Options botOptions;
    botOptions.upgrades = sim_.botUpgrades;
    botOptions.staff = sim_.botStaff;
    botOptions.ads = sim_.botAds;
    player = std::make_unique<bot::Bot>(world, botOptions);
  }
  if (player) session.SetInput(player.get());
  bot::StallDetector stall(sim_.stallSeconds);
  session.AddReader(&stall);
  ProgressBar progress(stderr, sim_.progress.value_or(ProgressBar::StderrIsTerminal()));

  if (sim_.startUp) sim_.startUp();
  session.Start();
  // Taken after Start, once the first scene is active; WatchBoot compares later scenes with this
  // name.
  const std::string bootScene = engine.activeScene().name();

  // A level run ignores the default of 10 s unless seconds was really given, as it would cut off
  // nearly any level. The 4 hours used instead come to 864000 frames at 1/60 s.
  const double bound = untilLevels && !sim_.secondsGiven ? SimOptions::kDefaultLevelBound : sim_.seconds;
  const uint64_t frames = FramesFor(bound, sim_.frameTime);
  // This is the outcome if the loop uses up its frames.
  report.outcome = untilLevels ? SimReport::Outcome::NotComplete : SimReport::Outcome::TimeUp;

  // Captures by reference, so each call shows the current state. A target time of 0 or a wanted
  // count of 0 tells the progress line which of the two goals the run does not have.
  const auto status = [&](double now) {
    ProgressStatus s;
    s.gameTime = now;
    s.runTime = static_cast<double>(report.frames) * static_cast<double>(sim_.frameTime);
    s.targetTime = untilLevels ? 0.0 : bound;
    s.scene = world.sceneName();
    s.carried = world.carried();
    s.carryLimit = world.carryLimit();
    // There may be no current level, in which case the purchase counts keep their defaults.
    if (const bot::LevelRecord* level = recorder.current()) {
      s.bought = level->bought();
      s.purchasables = level->purchasables;
    }
    s.levelsDone = recorder.completed();
    s.levelsWanted = untilLevels ? sim_.levels : 0;
    if (player) s.doing = player->doing();
    return s;
  };

  // Timing starts after the session has started, so setup and the first scene's entry do not lower
  // the speed-up figure.
  auto start = std::chrono::steady_clock::now();
  for (uint64_t i = 0; i < frames; ++i) {
    // The bot does not touch a game that a full-screen ad covers: it waits until the ad closes.
    const game::Frame& frame = session.Advance(sim_.frameTime);
    // Measured after the first Advance returns, so the time includes that frame's work.
    if (i == 0 && LaunchClock::Begun()) report.startUpMs = LaunchClock::MillisecondsSinceLaunch();
    if (frame.covered) {
      report.adSeconds += sim_.frameTime;
      report.gameTimeUnderAds += frame.gameTimeStepped;
    }
    // Counted before the stop checks, so the frame on which a run ends is part of the total.
    ++report.frames;
    // Tested ahead of the other stops: a level that could not be built must be reported as a load
    // failure even if the game also asks to quit on that frame.
    if (!levelFileError.empty()) {
      report.outcome = SimReport::Outcome::LoadFailed;
      report.message = levelFileError;
      break;
    }
    const double now = frame.time;
    if (!report.boot.gameScene) WatchBoot(session, engine, bootScene, now, report.boot);
    if (engine.quitRequested()) {
      report.quitByGame = true;
      report.outcome = SimReport::Outcome::GameQuit;
      break;
    }
    if (untilLevels && recorder.justCompleted()) {
      if (recorder.completed() >= sim_.levels) {
        report.outcome = SimReport::Outcome::LevelsComplete;
        break;
      }
      // A level without a next-level screen (the sample level) leads nowhere.
      if (world.NextLevelButton() == nullptr) {
        // The outcome stays NotComplete here; the message explains the early stop and also keeps
        // the time-bound message after the loop from replacing it.
        report.message = fmt::format("no further level after {}", world.sceneName());
        break;
      }
    }
    // Progress is looked for twice a second: a stall is a matter of a minute or more.
    if (player && report.frames % kStallCheckFrames == 0 &&
        stall.Check(now, player->HasWork())) {
      report.outcome = SimReport::Outcome::Stalled;
      // The span runs from the last progress to now. With progress last seen at 300 s and the
      // stall found at 420 s, it reads 120 s.
      report.message = fmt::format(
          "stall: no progress for {:.0f} s of game time (since {:.2f} s) in {}, carrying {}/{}, last doing: {}",
          now - stall.lastProgress(), stall.lastProgress(), world.sceneName(), world.carried(), world.carryLimit(),
          player->doing().empty() ? "nothing" : player->doing());
      break;
    }
    if (progress.Due()) progress.Draw(status(now));
  }
  // Taken before the final drawing and the collection of figures, so only the loop is timed.
  report.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // The line ends on the run's last state, however few times a fast run had drawn it.
  if (report.frames > 0) progress.Draw(status(engine.time()));
  progress.Finish();
  if (report.outcome == SimReport::Outcome::NotComplete && report.message.empty())
    report.message = fmt::format("not complete: {} of {} levels within {:.0f} s of game time", recorder.completed(),
                                 sim_.levels, bound);

  report.gameTime = engine.time();
  // Closes the records at the final game time before TakeLevels hands them over, so an unfinished
  // level has its time too.
  recorder.Finish(report.gameTime);
  report.levels = recorder.TakeLevels();
  report.scene = engine.activeScene().name();
  report.digest = world.Digest();
  if (player) {
    report.detours = player->detours();
    report.upgrades = player->upgradesBought();
    report.adButtonTaps = player->adsTaken();
  }
  report.adKinds = game::AdFigures();
  report.levelChangeInterstitials = game::LevelChangeInterstitials();
  report.rewarded = game::RewardedAdFigures();
  report.debug = session.status().clocks;
  // The digest, scene and clocks above describe the game before it quits. The publisher's record
  // and the save figures are read after this call, because quitting can still add to them, the
  // last save among them.
  engine.SendApplicationQuit();
  report.publisher = game::PublisherRecord();
  report.saves = game::ReadSaveFigures();
  // An earlier message is kept, as it says why the run stopped; ExitCode reports the failed saves
  // in either case.
  if (report.saves.AllFailed() && report.message.empty())
    report.message = fmt::format("no progress was saved: all {} saves failed (see the warnings above)", report.saves.failed);
  return report;
}

}  // namespace app
