/*
 * Condenses the folders of a sweep's runs into one table of JSON lines and one CSV, and has a
 * Python script draw plots from them. Collect takes the jobs in the order given, joins each run's
 * result, its analytics events and, failing a result, the runner's outcome, and keeps both tables
 * in memory until the last job is done. MakePlots comes after it, since the script works on what
 * Collect wrote, and reads the script's error file back to word a failure.
 */
#include "balance_report.h"

#include <sys/wait.h>

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/resources.h"
#include "engine/text_file.h"
#include "job_runner.h"

namespace app {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;
namespace fs = std::filesystem;

// Nothing means the file could not be opened; a zero-length file gives an empty string. Collect
// depends on the difference: without result.json it asks how the process ended, with one that does
// not parse it records exit code 1.
std::optional<std::string> ReadWhole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The last line of a run's error output with text on it: a crash's or a refusal's message.
std::string LastLine(const fs::path& path) {
  std::optional<std::string> text = ReadWhole(path);
  if (!text) return {};
  std::istringstream in(*text);
  std::string line, last;
  while (std::getline(in, line))
    if (line.find_first_not_of(" \t\r") != std::string::npos) last = line;
  return last;
}

// What the run's analytics files say: full-screen and banner ads shown (the "ads" events with
// action "show", by ad type) and the ad revenue the network reported (the impressions).
ordered_json ReadAnalytics(const fs::path& dataDir) {
  ordered_json shown = ordered_json::object();
  ordered_json revenueByFormat = ordered_json::object();
  double revenue = 0;
  int files = 0, events = 0;
  std::error_code ec;
  // With the error code a missing data folder is an empty listing instead of an exception, so a
  // job that never ran gets zeros.
  for (const fs::directory_entry& e : fs::directory_iterator(dataDir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("analytics-", 0) != 0 || e.path().extension() != ".jsonl") continue;
    ++files;
    std::ifstream in(e.path());
    std::string line;
    while (std::getline(in, line)) {
      // Exceptions are off, so a line cut short in the middle of a write parses to a discarded
      // value, fails the object test and is left out of the event count.
      const json j = json::parse(line, nullptr, false);
      if (!j.is_object()) continue;
      ++events;
      const std::string category = j.value("category", "");
      if (category == "ads" && j.value("action", "") == "show") {
        const std::string type = j.value("ad_type", "unknown");
        shown[type] = shown.value(type, 0) + 1;
      } else if (category == "impression") {
        const double r = j.value("revenue", 0.0);
        const std::string format = j.value("ad_format", "unknown");
        revenueByFormat[format] = revenueByFormat.value(format, 0.0) + r;
        revenue += r;
      }
    }
  }
  ordered_json out;
  out["files"] = files;
  out["events"] = events;
  out["shown"] = std::move(shown);
  out["revenue"] = revenue;
  out["revenueByFormat"] = std::move(revenueByFormat);
  return out;
}

// Quotes a field only when a comma, quote or newline calls for it, doubling inner quotes: a "b", c
// becomes "a ""b"", c". A newline turns into a space, which keeps each job on one physical row.
std::string CsvField(const std::string& s) {
  if (s.find_first_of(",\"\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c == '\n' ? ' ' : c);
  return q + "\"";
}

// The integer test has to come before is_number(), which is true for integers as well: 3 prints as
// 3, while 2.5 prints as 2.500 by default. Null gives an empty cell, so an unknown value does not
// read as zero.
std::string Number(const ordered_json& v, const char* format = "{:.3f}") {
  if (v.is_null()) return "";
  if (v.is_number_integer()) return fmt::format("{}", v.get<int64_t>());
  if (v.is_number()) return fmt::format(fmt::runtime(format), v.get<double>());
  if (v.is_boolean()) return v.get<bool>() ? "1" : "0";
  return v.is_string() ? v.get<std::string>() : v.dump();
}

}  // namespace

std::optional<BalanceSummary> BalanceReport::Collect(const std::string& sweepDir, const std::vector<BalanceJob>& jobs,
                                                     const std::map<std::string, JobOutcome>& outcomes, std::string* error) {
  BalanceSummary summary;
  std::string lines;
  std::string csv =
      "id,level,variant,seed,frameTime,priceScale,exitCode,outcome,complete,minutes,targetMin,targetMax,inBand,"
      "paidByPlayer,paidByStaff,staffShare,helpers,upgrades,adsTaken,adsShown,adRevenue,revenuePerHour,gameSeconds,"
      "wallSeconds,message\n";
  for (const BalanceJob& job : jobs) {
    const fs::path folder = fs::path(sweepDir) / job.Folder();
    ordered_json run;
    run["job"] = job.ToJson();
    ordered_json report = nullptr;
    ordered_json exitCode = nullptr;
    std::string message;
    // A result.json that exists settles the matter; the runner's outcome is consulted only without
    // one. That lets folders filled on another machine be collected with an empty outcomes map.
    if (std::optional<std::string> text = ReadWhole(folder / "result.json")) {
      const json result = json::parse(*text, nullptr, false);
      if (result.is_object()) {
        exitCode = result.value("exitCode", 1);
        if (result.contains("message") && result["message"].is_string()) message = result["message"];
        if (result.contains("report")) report = result["report"];
      } else {
        exitCode = 1;
        message = "result.json is not JSON";
      }
    } else {
      auto it = outcomes.find(job.id);
      const std::string last = LastLine(folder / "stderr.txt");
      // The end() test must stay first, since the later branches read through the iterator. In the
      // first three cases the exit code stays null, which counts as failed and prints as "-" in
      // the failure list.
      if (it == outcomes.end() || it->second.state == JobOutcome::State::NotRun) {
        message = "no result: the run has not finished here";
      } else if (it->second.state == JobOutcome::State::Interrupted) {
        message = "interrupted";
      } else if (it->second.state == JobOutcome::State::FailedToStart) {
        message = "the run could not be started";
      } else {
        exitCode = it->second.exitCode;
        message = last.empty() ? "the run ended without a result" : last;
      }
    }
    ordered_json level = nullptr;
    if (report.is_object() && report.contains("levels") && report["levels"].is_array() && !report["levels"].empty())
      level = report["levels"][0];
    const bool ok = exitCode.is_number_integer() && exitCode.get<int>() == 0;
    const bool complete = level.is_object() && level.value("complete", false);
    // totalTime is in seconds, so 450 becomes 7.5 minutes. An unfinished level keeps null, so the
    // time it was cut off at is not taken for a completion time.
    ordered_json minutes = complete ? ordered_json(level["totalTime"].get<double>() / 60.0) : ordered_json(nullptr);
    ordered_json inBand = nullptr;
    // Both ends belong to the band: with 5 to 8 minutes, 8.0 is inside and 8.1 outside. Null, as
    // opposed to false, means there was nothing to judge.
    if (complete && job.maxMinutes > 0) {
      const double m = minutes.get<double>();
      inBand = m >= job.minMinutes && m <= job.maxMinutes;
    }
    ordered_json analytics = ReadAnalytics(folder / "data");
    const double gameSeconds = report.is_object() ? report.value("gameTime", 0.0) : 0.0;
    const double revenue = analytics["revenue"].get<double>();
    // Scaled to game time, not wall time: 0.05 earned in 1800 game seconds is 0.1 an hour. Without
    // game time the rate is null, which avoids dividing by zero.
    ordered_json perHour = gameSeconds > 0 ? ordered_json(revenue / (gameSeconds / 3600.0)) : ordered_json(nullptr);
    int64_t adsShown = 0;
    for (const auto& [type, n] : analytics["shown"].items()) adsShown += n.get<int64_t>();
    summary.adsShown += adsShown;

    run["exitCode"] = exitCode;
    run["message"] = message.empty() ? ordered_json(nullptr) : ordered_json(message);
    run["minutes"] = minutes;
    run["inBand"] = inBand;
    run["analytics"] = analytics;
    run["revenuePerHour"] = perHour;
    run["report"] = report;
    lines += run.dump() + "\n";

    ++summary.runs;
    if (!ok) {
      ++summary.failed;
      summary.failures.push_back(fmt::format("{}: exit code {}: {}", job.id, exitCode.is_null() ? "-" : exitCode.dump(),
                                             message.empty() ? "-" : message));
    }
    if (job.variant == "default" && inBand.is_boolean() && !inBand.get<bool>()) ++summary.outsideBand;

    const ordered_json staff = level.is_object() ? level["staff"] : ordered_json(nullptr);
    // The arguments follow the column names in the header row one for one, so a new column has to
    // be added to the header, the format string and the arguments at the same place.
    csv += fmt::format(
        "{},{},{},{},{:.6f},{:g},{},{},{},{},{:g},{:g},{},{},{},{},{},{},{},{},{:.4f},{},{:.2f},{},{}\n", CsvField(job.id),
        job.level, CsvField(job.variant), job.seed, job.frameTime, job.priceScale, Number(exitCode),
        report.is_object() ? CsvField(report.value("outcome", "")) : "", complete ? 1 : 0, Number(minutes), job.minMinutes,
        job.maxMinutes, Number(inBand), staff.is_object() ? Number(staff["paidByPlayer"]) : "",
        staff.is_object() ? Number(staff["paidByStaff"]) : "", staff.is_object() ? Number(staff["staffShare"], "{:.4f}") : "",
        staff.is_object() ? std::to_string(staff["hired"].size()) : "", report.is_object() ? Number(report["upgrades"]) : "",
        report.is_object() ? Number(report["ads"]) : "", adsShown, revenue, Number(perHour, "{:.4f}"), gameSeconds,
        report.is_object() ? Number(report["wallSeconds"]) : "", CsvField(message));
  }
  // Nothing is written before this point, and if runs.jsonl fails, summary.csv is not attempted.
  if (!eng::WriteTextFileAtomic((fs::path(sweepDir) / "runs.jsonl").string(), lines) ||
      !eng::WriteTextFileAtomic((fs::path(sweepDir) / "summary.csv").string(), csv)) {
    if (error) *error = fmt::format("cannot write runs.jsonl and summary.csv in {}", sweepDir);
    return std::nullopt;
  }
  return summary;
}

std::string BalanceReport::Python() {
  if (const char* p = std::getenv("STACKYARD_PYTHON"); p && *p) return p;
  std::error_code ec;
  if (fs::exists("/usr/bin/python3", ec)) return "/usr/bin/python3";
  return "python3";
}

bool BalanceReport::MakePlots(const std::string& sweepDir, std::string* error) {
  const std::string script = eng::Resources::AssetsDir() + "/tools/balance_plots.py";
  std::string python = Python();
  // A bare name is looked up on the PATH, as a shell would.
  if (python.find('/') == std::string::npos)
    if (const char* path = std::getenv("PATH")) {
      // The first executable match wins, as the order of PATH demands; with no match the bare name
      // is passed on unchanged.
      std::istringstream dirs(path);
      std::string dir;
      while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + python).c_str(), X_OK) == 0) {
          python = dir + "/" + python;
          break;
        }
    }
  JobCommand command;
  command.argv = {python, script, sweepDir};
  command.stdoutFile = (fs::path(sweepDir) / "plots.log").string();
  command.stderrFile = command.stdoutFile + ".err";
  JobRunner runner(1, false);
  const std::vector<JobOutcome> outcome = runner.Run({command});
  if (outcome[0].state == JobOutcome::State::Finished && outcome[0].exitCode == 0) return true;
  // A Python traceback ends with the exception itself, so its last line is where "No module named"
  // turns up when an import fails.
  const std::string last = LastLine(command.stderrFile);
  if (error) {
    if (outcome[0].state != JobOutcome::State::Finished)
      *error = fmt::format("cannot run {} for the plots (install Debian's python3-matplotlib, or name a Python with "
                           "matplotlib in STACKYARD_PYTHON)",
                           python);
    else if (last.find("No module named") != std::string::npos)
      *error = fmt::format("{} has no matplotlib ({}): install Debian's python3-matplotlib, or name a Python with it in "
                           "STACKYARD_PYTHON",
                           python, last);
    else
      *error = fmt::format("the plotting script failed (exit code {}): {} (see {})", outcome[0].exitCode, last,
                           command.stderrFile);
  }
  return false;
}

}  // namespace app
