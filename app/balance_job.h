#pragma once
// One run of a balance sweep: a level played by the bot from its start, with one seed and one
// variant of the bot or the game, headless, in a data folder of its own. A job is JSON in and out:
// its line in the sweep's jobs.jsonl says everything the run needs, and the run leaves
// result.json (the exit code, the message and the simulator's whole report) and the game's own
// files (the analytics .jsonl among them) in its folder. Any machine with the sweep folder can
// run any job with `stackyard balance --run-job <jobs.jsonl> --job <id>`, so a scheduler of
// one's own can spread a large sweep; `balance --collect` reads the folders back.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace app {

struct BalanceJob {
  std::string id;       // unique in the sweep, also the name of its folder under runs/
  int level = 0;        // 0 = World 0
  std::string variant;  // "default", "no-staff", "no-upgrades", "ads", "fps30", "fps120", "price<scale>"
  uint64_t seed = 1;
  float frameTime = 1.0f / 60.0f;
  float priceScale = 1.0f;
  bool staff = true;     // the bot hires helpers
  bool upgrades = true;  // the bot buys upgrades (helpers are one of them)
  bool ads = false;      // the bot takes the upgrade rows' ad buttons when it cannot pay
  // The level file's pacing band in minutes (both 0: none), for marking the run.
  float minMinutes = 0.0f;
  float maxMinutes = 0.0f;

  // The folder of the run, relative to the sweep folder.
  std::string Folder() const { return "runs/" + id; }
  nlohmann::ordered_json ToJson() const;
  // Nothing, and *error, when a line is not a job.
  static std::optional<BalanceJob> FromJson(const nlohmann::json& j, std::string* error);
};

// The variants a sweep knows, in report order; priceScales add "price<scale>" variants of the
// default bot (a scale of 1 is the default variant itself).
const std::vector<std::string>& BalanceVariants();

struct BalanceSweepOptions {
  int seeds = 4;  // seeds 1..seeds
  std::vector<int> levels{0, 1};
  std::vector<std::string> variants;  // empty: every variant of BalanceVariants()
  std::vector<float> priceScales{1.0f};
};

// The jobs of a sweep, level by level, variant by variant, seed by seed; nothing and *error when
// a variant is unknown or a level file cannot be read (its band goes into each job).
std::optional<std::vector<BalanceJob>> MakeBalanceJobs(const BalanceSweepOptions& options, std::string* error);

// jobs.jsonl: one job a line. Read returns nothing and *error naming the line on a bad one.
bool WriteBalanceJobs(const std::vector<BalanceJob>& jobs, const std::string& path, std::string* error);
std::optional<std::vector<BalanceJob>> ReadBalanceJobs(const std::string& path, std::string* error);

// Runs one job in this process (the simulator's own path), in <sweepDir>/<job folder>, which is
// emptied first; writes result.json there. Returns the simulator's exit code.
int RunBalanceJob(const BalanceJob& job, const std::string& sweepDir);

}  // namespace app
