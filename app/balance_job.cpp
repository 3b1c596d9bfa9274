/*
 * Turns a sweep's options into a list of jobs, stores the list as JSON lines and runs single jobs
 * from it. A job carries all its run needs, so a process that has only the list and an id can play
 * it. Reading checks each job again, since a list may have been edited or made elsewhere.
 * RunBalanceJob plays the level with the headless bot in the job's own folder and leaves a
 * result.json there with the job, the exit code and the report.
 */
#include "balance_job.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>

#include "engine/text_file.h"
#include "game/game.h"
#include "game/sample_scenes.h"
#include "headless_app.h"

namespace app {

namespace {

// What a variant sets for the bot. The frame time is in seconds, so 1/30 plays at 30 frames per
// second.
struct Variant {
  const char* name;
  float frameTime;
  bool staff, upgrades, ads;
};

// The default bot, and one change to it each.
constexpr Variant kVariants[] = {
    {"default", 1.0f / 60.0f, true, true, false},     {"no-staff", 1.0f / 60.0f, false, true, false},
    {"no-upgrades", 1.0f / 60.0f, false, false, false}, {"ads", 1.0f / 60.0f, true, true, true},
    {"fps30", 1.0f / 30.0f, true, true, false},       {"fps120", 1.0f / 120.0f, true, true, false},
};

// Null for a name not in the table. Price variants are not in it, so "price0.8" cannot be asked
// for by name.
const Variant* FindVariant(const std::string& name) {
  for (const Variant& v : kVariants)
    if (name == v.name) return &v;
  return nullptr;
}

// "price0.8": the default bot with every price scaled.
std::string PriceVariant(float scale) { return fmt::format("price{:g}", scale); }

}  // namespace

const std::vector<std::string>& BalanceVariants() {
  // Built once, on the first call, in the table's order; the returned reference stays valid from
  // then on.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> v;
    for (const Variant& variant : kVariants) v.push_back(variant.name);
    return v;
  }();
  return names;
}

nlohmann::ordered_json BalanceJob::ToJson() const {
  nlohmann::ordered_json j;
  j["id"] = id;
  j["level"] = level;
  j["variant"] = variant;
  j["seed"] = seed;
  j["frameTime"] = frameTime;
  j["priceScale"] = priceScale;
  j["staff"] = staff;
  j["upgrades"] = upgrades;
  j["ads"] = ads;
  j["target"] = {{"minMinutes", minMinutes}, {"maxMinutes", maxMinutes}};
  // Written for whoever reads the list; FromJson does not read it back.
  j["folder"] = Folder();
  return j;
}

std::optional<BalanceJob> BalanceJob::FromJson(const nlohmann::json& j, std::string* error) {
  BalanceJob job;
  // A missing key and a value of the wrong type both throw, so the one handler covers every field.
  try {
    job.id = j.at("id").get<std::string>();
    job.level = j.at("level").get<int>();
    job.variant = j.at("variant").get<std::string>();
    job.seed = j.at("seed").get<uint64_t>();
    job.frameTime = j.at("frameTime").get<float>();
    job.priceScale = j.at("priceScale").get<float>();
    job.staff = j.at("staff").get<bool>();
    job.upgrades = j.at("upgrades").get<bool>();
    job.ads = j.at("ads").get<bool>();
    job.minMinutes = j.at("target").at("minMinutes").get<float>();
    job.maxMinutes = j.at("target").at("maxMinutes").get<float>();
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = fmt::format("not a job: {}", e.what());
    return std::nullopt;
  }
  // The id names a folder: nothing that could step out of the sweep.
  const bool plain = !job.id.empty() && job.id.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-_.") == std::string::npos &&
                     job.id.find("..") == std::string::npos;
  if (!plain) {
    if (error) *error = fmt::format("not a job: the id \"{}\" is not a plain name (a-z, 0-9, '-', '_', '.')", job.id);
    return std::nullopt;
  }
  // The float checks are written as "not inside the range" so that a NaN, which fails every
  // comparison, is refused too.
  if (job.level < 0 || job.level >= game::GameLevelCount() || !(job.frameTime >= 0.0001f && job.frameTime <= 0.25f) ||
      !(job.priceScale >= 0.01f && job.priceScale <= 100.0f)) {
    if (error) *error = fmt::format("not a job: {} has a level, frame time or price scale out of range", job.id);
    return std::nullopt;
  }
  return job;
}

// Lists the jobs by level, then variant, then seed. Two levels, the six variants, ten seeds and
// the price scales 0.8, 1 and 1.2 make 2 x (6 + 2) x 10 = 160 jobs. One unknown variant, bad level
// or level file that fails to load gives no list at all.
std::optional<std::vector<BalanceJob>> MakeBalanceJobs(const BalanceSweepOptions& options, std::string* error) {
  std::vector<std::string> variants = options.variants.empty() ? BalanceVariants() : options.variants;
  // All names are checked before the first job is made, so the lookup dereferenced further down
  // cannot be null.
  for (const std::string& name : variants)
    if (!FindVariant(name)) {
      if (error)
        *error = fmt::format("unknown variant \"{}\" (expected one of: {})", name, fmt::join(BalanceVariants(), ", "));
      return std::nullopt;
    }
  std::vector<BalanceJob> jobs;
  for (int level : options.levels) {
    if (level < 0 || level >= game::GameLevelCount()) {
      if (error) *error = fmt::format("no level {} (the game has levels 0 to {})", level, game::GameLevelCount() - 1);
      return std::nullopt;
    }
    // Loaded only for the pacing target, which is copied into each of the level's jobs.
    std::optional<LevelDef> def = game::LoadLevel(game::GameLevelFile(level), error);
    if (!def) return std::nullopt;
    auto add = [&](const std::string& variantName, const Variant& v, float priceScale) {
      for (int seed = 1; seed <= options.seeds; ++seed) {
        BalanceJob job;
        job.level = level;
        job.variant = variantName;
        job.seed = static_cast<uint64_t>(seed);
        job.frameTime = v.frameTime;
        job.priceScale = priceScale;
        job.staff = v.staff;
        job.upgrades = v.upgrades;
        job.ads = v.ads;
        job.minMinutes = def->pacingTarget.minMinutes;
        job.maxMinutes = def->pacingTarget.maxMinutes;
        // Level 1, variant price0.8 and seed 3 give "world1-price0.8-seed3". The id has to keep to
        // the characters FromJson accepts, or the written list could not be read back.
        job.id = fmt::format("world{}-{}-seed{}", level, variantName, seed);
        jobs.push_back(std::move(job));
      }
    };
    for (const std::string& name : variants) add(name, *FindVariant(name), 1.0f);
    // A scale of 1 would only repeat the default bot. The others use the table's first entry,
    // which must therefore stay the default one, and are added even when the chosen variants leave
    // it out.
    for (float scale : options.priceScales)
      if (scale != 1.0f) add(PriceVariant(scale), kVariants[0], scale);
  }
  return jobs;
}

bool WriteBalanceJobs(const std::vector<BalanceJob>& jobs, const std::string& path, std::string* error) {
  std::string text;
  // dump() without an indent keeps each job on one line, as the line-by-line reader needs.
  for (const BalanceJob& job : jobs) text += job.ToJson().dump() + "\n";
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  // A bare file name has no parent to create. A failure here is not reported by itself; the write
  // below then fails and reports it.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (!eng::WriteTextFileAtomic(path, text)) {
    if (error) *error = fmt::format("cannot write the job list {}", path);
    return false;
  }
  return true;
}

// One bad line rejects the whole list, while an empty file gives an empty list.
std::optional<std::vector<BalanceJob>> ReadBalanceJobs(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = fmt::format("cannot read the job list {}", path);
    return std::nullopt;
  }
  std::vector<BalanceJob> jobs;
  std::string line;
  // Blank lines are skipped but still counted, so a bad third line after a blank second is
  // reported as jobs.jsonl:3.
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    std::string why = "not JSON";
    // Parsing without exceptions marks bad text as discarded, which keeps the "not JSON" reason;
    // FromJson replaces it with its own.
    std::optional<BalanceJob> job = j.is_discarded() ? std::nullopt : BalanceJob::FromJson(j, &why);
    if (!job) {
      if (error) *error = fmt::format("{}:{}: {}", path, number, why);
      return std::nullopt;
    }
    jobs.push_back(std::move(*job));
  }
  return jobs;
}

int RunBalanceJob(const BalanceJob& job, const std::string& sweepDir) {
  const std::filesystem::path folder = std::filesystem::path(sweepDir) / job.Folder();
  // The folder may hold the runner's files for this run's output; only the run's own go.
  std::error_code ec;
  // A save left by an earlier run of the job would change where the game starts, so the data
  // folder is emptied first.
  std::filesystem::remove_all(folder / "data", ec);
  std::filesystem::remove(folder / "result.json", ec);
  const std::string dataDir = (folder / "data").string();
  std::filesystem::create_directories(dataDir, ec);

  AppOptions options;
  options.dataDir = dataDir;
  options.seed = job.seed;
  options.priceScale = job.priceScale;
  SimOptions sim;
  sim.bot = true;
  sim.skipBoot = true;
  sim.until = SimOptions::Until::LevelComplete;
  sim.levels = 1;
  sim.frameTime = job.frameTime;
  sim.botStaff = job.staff;
  sim.botUpgrades = job.upgrades;
  sim.botAds = job.ads;
  sim.progress = false;

  nlohmann::ordered_json result;
  result["job"] = job.ToJson();
  std::string error;
  int exitCode = 1;
  // Only levels above 0 need a save that starts the game there. If it cannot be written, nothing
  // is played, and the result holds exit code 1, the error and a null report.
  if (job.level > 0 && !game::WriteLevelStartSave(dataDir, job.level, &error)) {
    result["exitCode"] = exitCode;
    result["message"] = error;
    result["report"] = nullptr;
  } else {
    const SimReport report = HeadlessApp(options, sim).Run();
    exitCode = report.ExitCode();
    result["exitCode"] = exitCode;
    result["message"] = report.message.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(report.message);
    // Parsed again so that the report is nested as JSON and not stored as one quoted string.
    result["report"] = nlohmann::ordered_json::parse(report.Json());
  }
  const std::string path = (folder / "result.json").string();
  // If the result cannot be written the job returns 1, even when the run itself succeeded.
  if (!eng::WriteTextFileAtomic(path, result.dump(1) + "\n")) {
    fmt::print(stderr, "stackyard: cannot write {}\n", path);
    return 1;
  }
  return exitCode;
}

}  // namespace app
