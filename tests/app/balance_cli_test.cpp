// `stackyard balance` as a designer runs it: a small sweep's report folder read back (every run
// has its report, the CSV and the plots' numbers are the runs'), the job list run piece by piece
// and collected with a run missing, Ctrl-C in the middle, and the progress line's text.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "job_runner.h"
#include "support/run_command.h"
#include "support/unique_dir.h"

namespace {

using nlohmann::json;

// Opened in binary so that the PNG signature, which holds a CR LF pair, comes back byte for byte.
// A file that cannot be opened gives an empty string, so a missing report file shows up as a
// failed size or content check in the caller.
std::string BalanceSlurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One JSON document a line, in file order; the tests index into the result, so that order matters.
// Blank lines are skipped, and a malformed line makes json::parse throw, which fails the test.
std::vector<json> BalanceJsonLines(const std::filesystem::path& path) {
  std::vector<json> lines;
  std::istringstream in(BalanceSlurp(path));
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) lines.push_back(json::parse(line));
  return lines;
}

// Splits on commas outside double quotes and drops the quotes themselves: a,"b,c" gives the two
// cells a and b,c. Rows end at each newline, even inside quotes, so this reads only files whose
// cells hold no line breaks.
std::vector<std::vector<std::string>> BalanceCsvRows(const std::filesystem::path& path) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(BalanceSlurp(path));
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false;
    for (char c : line) {
      if (c == '"') quoted = !quoted;
      else if (c == ',' && !quoted) row.push_back(std::exchange(cell, {}));
      else cell += c;
    }
    // The last cell has no comma after it, so it is added here; an empty line thus gives a row of
    // one empty cell.
    row.push_back(cell);
    rows.push_back(row);
  }
  return rows;
}

// The binary's path is quoted for the shell but args go in as they are, so callers quote their own
// paths and can append redirections.
std::string BalanceCommandLine(const std::string& args) { return "'" STACKYARD_BINARY "' balance " + args; }

// A sweep starts its runs as processes of its own binary, which an emulated build cannot start
// without the kernel's handler for foreign binaries.
#define SKIP_WHEN_EMULATED() \
  if (STACKYARD_CROSS) GTEST_SKIP() << "balance runs its own binary, which the emulator cannot start here"

// Two levels, each played as default, no-staff and price 0.5 with one seed, make the 6 runs. A
// price scale of 1 adds no job of its own, otherwise there would be 8.
TEST(BalanceCli, ASmallSweepWritesRunsSummaryAndPlotsThatMatchTheRuns) {
  SKIP_WHEN_EMULATED();
  const std::filesystem::path dir = stackyard_test::UniqueDir("balance-sweep");
  const auto r = stackyard_test::RunCommand(
      BalanceCommandLine("--seeds 1 --levels 0,1 --variants default,no-staff --price-scale 0.5,1 --jobs 4 --no-progress --out '" +
              dir.string() + "' 2>&1"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("runs: 6, failed: 0"), std::string::npos) << r.output;

  // runs.jsonl: one line a job, each with the simulator's report of the level it played.
  const std::vector<json> runs = BalanceJsonLines(dir / "runs.jsonl");
  ASSERT_EQ(runs.size(), 6u);
  // Points into runs, which must stay alive and unchanged while the map is used.
  std::map<std::string, const json*> byId;
  // Level keys are strings because a map with string keys converts to a JSON object, the shape
  // plots.json is compared with below; int keys would become an array of pairs. Minutes are added
  // in runs.jsonl order, which the comparison also depends on.
  std::map<std::string, std::map<std::string, std::vector<double>>> minutesByLevelAndVariant;
  for (const json& run : runs) {
    const json& job = run["job"];
    byId[job["id"]] = &run;
    EXPECT_EQ(run["exitCode"], 0) << job["id"];
    ASSERT_TRUE(run["report"].is_object()) << job["id"];
    const json& level = run["report"]["levels"][0];
    EXPECT_EQ(level["scene"], "World " + std::to_string(job["level"].get<int>()));
    EXPECT_TRUE(level["complete"].get<bool>()) << job["id"];
    EXPECT_NEAR(run["minutes"].get<double>(), level["totalTime"].get<double>() / 60.0, 1e-9);
    const double m = run["minutes"];
    // The band includes both its ends.
    EXPECT_EQ(run["inBand"].get<bool>(), m >= job["target"]["minMinutes"].get<double>() &&
                                             m <= job["target"]["maxMinutes"].get<double>());
    // Read back from the analytics file the run wrote.
    EXPECT_GE(run["analytics"]["files"].get<int>(), 1) << job["id"];
    EXPECT_GT(run["analytics"]["events"].get<int>(), 0) << job["id"];
    minutesByLevelAndVariant[std::to_string(job["level"].get<int>())][job["variant"]].push_back(m);
  }
  // The price-scale variant really plays a cheaper level: its first area costs half.
  ASSERT_TRUE(byId.count("world0-price0.5-seed1") && byId.count("world0-default-seed1"));
  // The check above has to come first: operator[] on an id that is not in the map would insert a
  // null pointer, and this line would dereference it.
  const int cheap = (*byId["world0-price0.5-seed1"])["report"]["levels"][0]["purchases"][0]["price"];
  const int full = (*byId["world0-default-seed1"])["report"]["levels"][0]["purchases"][0]["price"];
  // Half the price, rounded up: a full price of 25 becomes 13, and 10 becomes 5.
  EXPECT_EQ(cheap, (full + 1) / 2);
  // No helpers for the no-staff bot.
  EXPECT_TRUE((*byId["world1-no-staff-seed1"])["report"]["levels"][0]["staff"]["hired"].empty());

  // summary.csv: a row a run, with the same minutes.
  const auto rows = BalanceCsvRows(dir / "summary.csv");
  // The header and the six runs.
  ASSERT_EQ(rows.size(), 7u);
  const auto& header = rows[0];
  const size_t idColumn = 0;
  // Without a "minutes" column, find returns end and the index equals header.size(), which the
  // next assertion stops before any row is read with it.
  const size_t minutesColumn = static_cast<size_t>(std::find(header.begin(), header.end(), "minutes") - header.begin());
  ASSERT_LT(minutesColumn, header.size());
  for (size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), header.size()) << i;
    const json& run = *byId.at(rows[i][idColumn]);
    // Looser than the 1e-9 above, so a cell rounded to three decimals still passes.
    EXPECT_NEAR(std::stod(rows[i][minutesColumn]), run["minutes"].get<double>(), 0.001);
  }

  // The plots' numbers are the runs'.
  const json plots = json::parse(BalanceSlurp(dir / "plots.json"));
  EXPECT_EQ(plots["completion"], json(minutesByLevelAndVariant));
  for (const std::string level : {"0", "1"}) {
    const json& run = *byId.at("world" + level + "-default-seed1");
    const json& rec = run["report"]["levels"][0];
    EXPECT_EQ(plots["frameRate"][level]["60"], json(minutesByLevelAndVariant[level]["default"]));
    EXPECT_EQ(plots["helpersShare"][level]["default"], rec["staff"]["staffShare"]);
    // The last point of each money series has to equal the run's final total.
    EXPECT_EQ(plots["money"][level]["player"].back(), rec["staff"]["paidByPlayer"]);
    EXPECT_EQ(plots["money"][level]["staff"].back(), rec["staff"]["paidByStaff"]);
    int64_t spent = 0;
    for (const json& p : rec["purchases"]) spent += p["price"].get<int64_t>();
    EXPECT_EQ(plots["money"][level]["spent"].back(), spent);
    EXPECT_EQ(plots["purchases"][level]["minutes"].size(), 1u);
  }
  // index.html shows every plot, each a PNG.
  const std::string page = BalanceSlurp(dir / "index.html");
  ASSERT_GE(plots["plots"].size(), 5u);
  for (const json& p : plots["plots"]) {
    EXPECT_NE(page.find("<img src='" + p.get<std::string>() + "'"), std::string::npos) << p;
    // The eight bytes every PNG file starts with; a missing image reads as an empty string and
    // fails here too.
    EXPECT_EQ(BalanceSlurp(dir / p.get<std::string>()).substr(0, 8), "\x89PNG\r\n\x1a\n") << p;
  }
}

// Goes through the three steps separately: write the list, run one job of it, collect the folder.
TEST(BalanceCli, AJobListRunElsewhereIsCollectedAndAMissingRunIsListedNotHidden) {
  SKIP_WHEN_EMULATED();
  const std::filesystem::path dir = stackyard_test::UniqueDir("balance-collect");
  const std::string list = (dir / "jobs.jsonl").string();
  auto r = stackyard_test::RunCommand(
      BalanceCommandLine("--seeds 1 --levels 0 --variants default --price-scale 0.25 --jobs-file '" + list + "' 2>&1"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<json> jobs = BalanceJsonLines(list);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0]["id"], "world0-default-seed1");
  EXPECT_EQ(jobs[1]["id"], "world0-price0.25-seed1");
  EXPECT_EQ(jobs[0]["target"], json::parse(R"({"minMinutes": 8.0, "maxMinutes": 15.0})"));
  EXPECT_FALSE(std::filesystem::exists(dir / "runs")) << "the job list runs nothing";

  // One job run as a scheduler would run it; the other never ran.
  r = stackyard_test::RunCommand(BalanceCommandLine("--run-job '" + list + "' --job world0-price0.25-seed1 2>/dev/null"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  r = stackyard_test::RunCommand(BalanceCommandLine("--run-job '" + list + "' --job nobody 2>&1"));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("has no job \"nobody\""), std::string::npos) << r.output;

  r = stackyard_test::RunCommand(BalanceCommandLine("--collect '" + dir.string() + "' 2>&1"));
  // One good run does not hide the missing one: collecting still writes the report, but exits with
  // 3 rather than 0.
  EXPECT_EQ(r.exitCode, 3) << r.output;
  EXPECT_NE(r.output.find("runs: 2, failed: 1"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("failed: world0-default-seed1: exit code -: no result: the run has not finished here"),
            std::string::npos)
      << r.output;
  const std::vector<json> runs = BalanceJsonLines(dir / "runs.jsonl");
  ASSERT_EQ(runs.size(), 2u);
  // Runs keep the order of the job list, so the first is the default job that never ran and the
  // second the one run above.
  EXPECT_TRUE(runs[0]["report"].is_null());
  EXPECT_EQ(runs[1]["exitCode"], 0);
  EXPECT_TRUE(runs[1]["report"]["levels"][0]["complete"].get<bool>());
  EXPECT_NE(BalanceSlurp(dir / "index.html").find("world0-default-seed1: exit code -: no result"), std::string::npos);
}

TEST(BalanceCli, CtrlCStopsTheSweepAndKeepsWhatFinished) {
  SKIP_WHEN_EMULATED();
  const std::filesystem::path dir = stackyard_test::UniqueDir("balance-interrupt");
  const std::string out = (dir / "sweep").string();
  // The shell starts the sweep in the background, polls until the first result.json exists, and
  // only then sends SIGINT, so at least one run has finished. With eight seeds on two jobs, others
  // are still outstanding. The output goes to a text file beside the sweep folder and is printed
  // after the wait, below the exit code.
  const auto r = stackyard_test::RunCommand(
      BalanceCommandLine("--seeds 8 --levels 0 --variants default --jobs 2 --no-progress --out '" + out + "' >'" + out +
              ".txt' 2>&1 & pid=$!; until ls '" + out + "'/runs/*/result.json >/dev/null 2>&1; do sleep 0.05; done; "
              "kill -INT $pid; wait $pid; echo \"exit=$?\"; cat '" + out + ".txt'"));
  // 128 plus 2, the number of SIGINT, as shells report it.
  EXPECT_NE(r.output.find("exit=130"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("interrupted: the report holds the runs that finished"), std::string::npos) << r.output;
  const std::vector<json> runs = BalanceJsonLines(std::filesystem::path(out) / "runs.jsonl");
  // Jobs that never finished keep their line too.
  ASSERT_EQ(runs.size(), 8u);
  int finished = 0, stopped = 0;
  for (const json& run : runs) {
    if (run["exitCode"] == 0 && run["report"].is_object()) ++finished;
    if (run["message"] == "interrupted" || run["message"] == "no result: the run has not finished here") ++stopped;
  }
  EXPECT_GE(finished, 1) << r.output;
  EXPECT_GE(stopped, 1) << r.output;
  // Every run is either finished or stopped; any other outcome, such as a crash, would leave the
  // sum below 8.
  EXPECT_EQ(finished + stopped, 8) << r.output;
}

// The bar has 30 places, rounded down: 1 of 4 is 7.5, so 7 marks, and 3 of 96 is 0.94, so none.
// Time left is the elapsed time per finished run times the runs to go: 60 s / 3 * 93 = 1860 s, or
// 31:00. With nothing done there is no rate yet, hence the dashes. A failed run counts as done.
TEST(BalanceProgress, SaysRunsDoneFailedAndTimeLeft) {
  const struct {
    size_t done, total, failed;
    double elapsed;
    const char* text;
  } cases[] = {
      {0, 4, 0, 0.0, "[..............................] 0/4 runs, 0 failed, --:-- left"},
      {1, 4, 1, 10.0, "[#######.......................] 1/4 runs, 1 failed, 0:30 left"},
      {3, 96, 0, 60.0, "[..............................] 3/96 runs, 0 failed, 31:00 left"},
      {4, 4, 0, 12.0, "[##############################] 4/4 runs, 0 failed, 0:00 left"},
  };
  for (const auto& c : cases) EXPECT_EQ(app::JobRunner::ProgressText(c.done, c.total, c.failed, c.elapsed), c.text);
}

}  // namespace
