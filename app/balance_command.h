#pragma once
// `stackyard balance`: a sweep of headless bot runs (seeds x levels x variants) as parallel
// processes, and its report folder (balance_report.h). Also the pieces a scheduler of one's own
// uses: --jobs-file writes the job list, --run-job runs one job, --collect builds the report from
// runs made elsewhere.
#include <CLI/CLI.hpp>

#include <map>
#include <string>
#include <vector>

#include "balance_job.h"
#include "job_runner.h"

namespace app {

class BalanceCommand {
 public:
  // Adds the subcommand and its options to `cli`.
  explicit BalanceCommand(CLI::App& cli);

  bool parsed() const { return command_->parsed(); }
  // 0 when every run did what was asked; 1 on bad options or files, 3 when runs failed (the
  // report lists them), 130 when Ctrl-C stopped the sweep (what finished is reported).
  int Run();

 private:
  int RunSweep(const std::vector<BalanceJob>& jobs, const std::string& dir);
  int Report(const std::string& dir, const std::vector<BalanceJob>& jobs, const std::map<std::string, JobOutcome>& outcomes,
             bool interrupted);

  CLI::App* command_ = nullptr;
  BalanceSweepOptions sweep_;
  std::vector<double> priceScales_{1.0};
  int jobs_ = 0;
  std::string out_ = "balance";
  std::string jobsFile_;
  std::string collect_;
  std::string runJobFile_;
  std::string runJobId_;
  bool progressOn_ = false;
  bool progressOff_ = false;
};

}  // namespace app
