#pragma once
// The report of a balance sweep, built from the runs' folders (balance_job.h): runs.jsonl (one
// line a job: the job, its exit code and message, the minutes it took against its band, what the
// analytics file it wrote says about ads, and the simulator's whole report), summary.csv (one row
// a job) and, from them, the plots and index.html, drawn by assets/tools/balance_plots.py with
// matplotlib. A job without a result (it crashed, was interrupted, or never ran here) is listed
// as failed with what is known of it; it never hides the others.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "balance_job.h"
#include "job_runner.h"

namespace app {

struct BalanceSummary {
  size_t runs = 0;
  size_t failed = 0;       // exit code other than 0, or no result
  size_t outsideBand = 0;  // default-bot runs at 60 fps whose level time left the level's band
  int64_t adsShown = 0;    // over all runs, from their analytics files
  std::vector<std::string> failures;  // "id: exit code N: message", in job order
};

class BalanceReport {
 public:
  // Reads every job's folder under `sweepDir` and writes runs.jsonl and summary.csv there.
  // `outcomes` (by job id), when known, say how a job without a result ended.
  static std::optional<BalanceSummary> Collect(const std::string& sweepDir, const std::vector<BalanceJob>& jobs,
                                               const std::map<std::string, JobOutcome>& outcomes, std::string* error);
  // Runs the plotting script over runs.jsonl: plots/*.png, plots.json and index.html. False with
  // *error (what to install, or the script's complaint) when it cannot.
  static bool MakePlots(const std::string& sweepDir, std::string* error);

  // The Python to run the script with: $STACKYARD_PYTHON, else the system's /usr/bin/python3
  // (where Debian's matplotlib is), else python3 on the PATH.
  static std::string Python();
};

}  // namespace app
