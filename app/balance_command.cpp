/*
 * Defines the balance subcommand and carries out one of four modes, tried in this order: run one
 * job of a list, build a report from runs made elsewhere, write a job list, or run the whole sweep
 * here. The whole sweep writes its list into the report folder and gives the runner one command
 * per job, each calling this same program in the single-job mode. Both the sweep and the
 * collecting mode end in Report, whose exit code becomes the command's.
 */
#include "balance_command.h"

#include <unistd.h>

#include <fmt/format.h>

#include <filesystem>
#include <thread>

#include "balance_report.h"
#include "job_runner.h"
#include "option_checks.h"
#include "progress_bar.h"

namespace app {

namespace {

namespace fs = std::filesystem;

// The path of the running binary, so that the sweep's processes use the same build. If the link
// cannot be read, it falls back to the bare program name.
std::string SelfPath() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("stackyard") : p.string();
}

}  // namespace

// The options are bound to this object's members, so it must stay in place until the command line
// is parsed. The subcommand belongs to cli, which has to outlive this object.
BalanceCommand::BalanceCommand(CLI::App& cli) {
  command_ = cli.add_subcommand(
      "balance",
      "Run a sweep of headless bot runs (seeds x levels x variants) in parallel and write a report folder: "
      "runs.jsonl, summary.csv and index.html with plots (matplotlib; STACKYARD_PYTHON names the Python to draw "
      "them with). Exit 0 done, 1 bad options or files, 3 runs failed (listed), 130 stopped by Ctrl-C");
  command_->add_option("--seeds", sweep_.seeds, "Seeds 1..N for every level and variant")
      ->capture_default_str()
      ->check(CLI::Range(1, 100000));
  command_->add_option("--levels", sweep_.levels, "Levels to play, e.g. 0,1")->delimiter(',')->capture_default_str();
  command_->add_option("--variants", sweep_.variants,
                       fmt::format("Variants of the bot to run (default: all of {})", fmt::join(BalanceVariants(), ", ")))
      ->delimiter(',');
  command_->add_option("--price-scale", priceScales_,
                       "Price scales to try with the default bot, e.g. 0.8,1,1.2 (each other than 1 adds a variant)")
      ->delimiter(',')
      ->check(NumberIn(0.01, 100));
  command_->add_option("--jobs", jobs_, "Runs at a time (default: one per core)")->check(CLI::Range(1, 1024));
  command_->add_option("--out", out_, "The report folder")->capture_default_str()->check(NonEmpty("a folder"));
  command_->add_option("--jobs-file", jobsFile_,
                       "Write the sweep's job list (JSON lines) to FILE and run nothing: runs go to FILE's folder; with "
                       "--collect, the job list to read")
      ->check(NonEmpty("a file"));
  command_->add_option("--collect", collect_,
                       "Build the report in DIR from runs made elsewhere (DIR/jobs.jsonl and DIR/runs/)")
      ->check(CLI::ExistingDirectory);
  auto* runJob = command_->add_option("--run-job", runJobFile_, "Run one job of this job list (with --job), in its folder")
                     ->check(CLI::ExistingFile);
  // Giving --job alone is an option error. The reverse is not: --run-job without --job leaves the
  // id empty, which matches no job, since reading a list refuses empty ids.
  command_->add_option("--job", runJobId_, "The id of the job for --run-job")->needs(runJob);
  auto* on = command_->add_flag("--progress", progressOn_, "Draw the progress line even when stderr is not a terminal");
  command_->add_flag("--no-progress", progressOff_, "Never draw the progress line")->excludes(on);
}

int BalanceCommand::Run() {
  std::string error;
  if (!runJobFile_.empty()) {
    std::optional<std::vector<BalanceJob>> jobs = ReadBalanceJobs(runJobFile_, &error);
    if (!jobs) {
      fmt::print(stderr, "stackyard: {}\n", error);
      return 1;
    }
    for (const BalanceJob& job : *jobs)
      if (job.id == runJobId_) {
        // The run's folder is resolved against the list's own: sweep/jobs.jsonl gives sweep, and a
        // bare jobs.jsonl gives an empty path, which becomes ".".
        const std::string dir = fs::path(runJobFile_).parent_path().string();
        return RunBalanceJob(job, dir.empty() ? "." : dir);
      }
    fmt::print(stderr, "stackyard: {} has no job \"{}\"\n", runJobFile_, runJobId_);
    return 1;
  }
  if (!collect_.empty()) {
    // Here --jobs-file names a list to read, so this branch has to come before the one that writes
    // to that file.
    const std::string list = jobsFile_.empty() ? (fs::path(collect_) / "jobs.jsonl").string() : jobsFile_;
    std::optional<std::vector<BalanceJob>> jobs = ReadBalanceJobs(list, &error);
    if (!jobs) {
      fmt::print(stderr, "stackyard: {}\n", error);
      return 1;
    }
    // The processes ran elsewhere, so there are no outcomes to pass on and nothing that could have
    // been interrupted.
    return Report(collect_, *jobs, {}, false);
  }

  // The default 1.0 converts to exactly 1.0f, which MakeBalanceJobs skips, so without
  // --price-scale no price variant is added.
  sweep_.priceScales.assign(priceScales_.begin(), priceScales_.end());
  std::optional<std::vector<BalanceJob>> jobs = MakeBalanceJobs(sweep_, &error);
  if (!jobs) {
    fmt::print(stderr, "stackyard: {}\n", error);
    return 1;
  }
  if (!jobsFile_.empty()) {
    if (!WriteBalanceJobs(*jobs, jobsFile_, &error)) {
      fmt::print(stderr, "stackyard: {}\n", error);
      return 1;
    }
    fmt::print("{} jobs written to {}; run each with: {} balance --run-job {} --job ID\n", jobs->size(), jobsFile_,
               SelfPath(), jobsFile_);
    return 0;
  }
  return RunSweep(*jobs, out_);
}

int BalanceCommand::RunSweep(const std::vector<BalanceJob>& jobs, const std::string& dir) {
  std::string error;
  const std::string list = (fs::path(dir) / "jobs.jsonl").string();
  if (!WriteBalanceJobs(jobs, list, &error)) {
    fmt::print(stderr, "stackyard: {}\n", error);
    return 1;
  }
  const std::string self = SelfPath();
  std::vector<JobCommand> commands;
  for (const BalanceJob& job : jobs) {
    const fs::path folder = fs::path(dir) / job.Folder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    // A result left by an earlier sweep in the same folder must not pass for this run's if its
    // process never gets as far as writing one.
    fs::remove(folder / "result.json", ec);
    commands.push_back({{self, "balance", "--run-job", list, "--job", job.id},
                        (folder / "stdout.txt").string(),
                        (folder / "stderr.txt").string()});
  }
  // hardware_concurrency may return 0 when the core count is unknown; at least one run at a time
  // is needed.
  const int parallel = jobs_ > 0 ? jobs_ : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const bool progress = progressOn_ || (!progressOff_ && ProgressBar::StderrIsTerminal());
  JobRunner runner(parallel, progress);
  const std::vector<JobOutcome> outcomes = runner.Run(commands);
  std::map<std::string, JobOutcome> byId;
  // Outcomes are matched to jobs by position, so the loop above must add exactly one command per
  // job, in the same order.
  for (size_t i = 0; i < jobs.size(); ++i) byId[jobs[i].id] = outcomes[i];
  return Report(dir, jobs, byId, runner.interrupted());
}

// Prints the summary, then tries the plots. The exit code is settled in order: 1 without a summary
// or plots, then 130 if interrupted, then 3 if runs failed. A stopped sweep with two failed runs
// and its plots drawn thus returns 130.
int BalanceCommand::Report(const std::string& dir, const std::vector<BalanceJob>& jobs,
                           const std::map<std::string, JobOutcome>& outcomes, bool interrupted) {
  std::string error;
  std::optional<BalanceSummary> summary = BalanceReport::Collect(dir, jobs, outcomes, &error);
  if (!summary) {
    fmt::print(stderr, "stackyard: {}\n", error);
    return 1;
  }
  if (interrupted) fmt::print("interrupted: the report holds the runs that finished\n");
  fmt::print("runs: {}, failed: {}, default runs outside their level's band: {}\n", summary->runs, summary->failed,
             summary->outsideBand);
  for (const std::string& f : summary->failures) fmt::print("failed: {}\n", f);
  // Asked only when at least one run succeeded; if all failed, the absence of ads says nothing
  // about the key.
  if (summary->runs > summary->failed && summary->adsShown == 0)
    fmt::print("no ads were shown in any run: without the ad network's key (STACKYARD_ADS_SDK_KEY, see the README) the "
               "game plays without ads\n");
  // Without plots the summary is still there, so the printed path points to summary.csv instead of
  // index.html, and the command returns 1.
  const bool plots = BalanceReport::MakePlots(dir, &error);
  fmt::print("report: {}\n", (fs::path(dir) / (plots ? "index.html" : "summary.csv")).string());
  if (!plots) {
    fmt::print(stderr, "stackyard: no plots: {}\n", error);
    return 1;
  }
  if (interrupted) return 130;
  return summary->failed > 0 ? 3 : 0;
}

}  // namespace app
