// The README's example commands, run as a reader would type them: each case below names the
// README's texts it runs, runs them in a scratch folder with the build's binaries first on PATH
// (the installed names, `stackyard` and `stackyard-play`), a scratch data folder and home, and
// checks the exit code and one line of the output. A long example runs with a shorter
// --seeds (or under `timeout`, for the window that runs until it is closed) but otherwise as
// written. The commands that build, install or need root run in CI instead (kReadmeRunElsewhere
// names the file that runs each), and the last test holds the README and these lists together:
// a command added to the README without a case here fails it, and so does a case whose text
// the README no longer has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_command.h"
#include "support/unique_dir.h"
#include "x_server.h"

namespace {

namespace fs = std::filesystem;

const fs::path kReadmeSourceDir = fs::path(STACKYARD_TESTS_DIR).parent_path();

struct ReadmeStep {
  std::string run;     // a shell line (sh), run in the scratch folder
  int exitCode;
  std::string expect;  // a regular expression some line of the output (stdout and stderr) matches
};

struct ReadmeExample {
  std::string name;                 // the test's name
  std::vector<std::string> readme;  // the README's texts this case runs (whitespace as one space)
  std::vector<ReadmeStep> steps;
  bool window = false;              // under an X server of its own
};

// The fake key every test gets (tests/support/fake_ads_sdk_key.txt), for the README's "...".
const std::string kReadmeFakeKey = STACKYARD_FAKE_ADS_SDK_KEY;

const std::vector<ReadmeExample> kReadmeExamples = {
    {"make_run_headless", {"stackyard sim --bot --seconds 120 --progress --summary"},
     {{"stackyard sim --bot --seconds 120 --progress --summary", 0, "^Saved in .*/data: the next run continues"}}},
    {"sim_default", {"stackyard sim"}, {{"stackyard sim", 0, "^boot: bar 30% at"}}},
    {"sim_seed", {"stackyard sim --seed 7"}, {{"stackyard sim --seed 7", 0, "^saves: [1-9][0-9]* written, 0 failed"}}},
    {"sim_bot_two_minutes", {"stackyard sim --bot --seconds 120"},
     {{"stackyard sim --bot --seconds 120", 0, "^  node 0 area 0 +[0-9.]+ s +price"}}},
    {"sim_both_levels", {"stackyard sim --bot --until level-complete --levels 2"},
     {{"stackyard sim --bot --until level-complete --levels 2", 0, "^outcome: levels complete \\(2 of 2 levels\\)"}}},
    {"sim_sample_level", {"stackyard sim --bot --until level-complete --sample-level assets/samples/carry_loop.json"},
     {{"stackyard sim --bot --until level-complete --sample-level assets/samples/carry_loop.json", 0,
       "^outcome: levels complete"}}},
    {"sim_with_ads_key", {"export STACKYARD_ADS_SDK_KEY=...", "stackyard sim --bot --bot-ads --seconds 300"},
     {{"export STACKYARD_ADS_SDK_KEY=" + kReadmeFakeKey + "\nstackyard sim --bot --bot-ads --seconds 300", 0,
       "^rewarded ads: [1-9][0-9]* shown"}}},
    {"help_and_version",
     {"stackyard --help", "stackyard sim --help", "play --help", "stackyard --version", "stackyard 0.1.0"},
     {{"stackyard --help", 0, "^Environment: STACKYARD_VIXO_APP_ID"},
      {"stackyard sim --help", 0, "^Options for every command, before or after it: --data-dir DIR"},
      {"stackyard play --help", 0, "--quit-after"},
      {"stackyard --version", 0, "^stackyard 0\\.1\\.0$"}}},
    {"play_without_a_display", {"stackyard play"},
     {{"unset DISPLAY WAYLAND_DISPLAY; stackyard play", 1, "Or watch in a virtual one: xvfb-run -a stackyard play --bot"}}},
    {"check_level", {"stackyard check-level FILE"},
     {{"stackyard check-level assets/samples/two_streets.json", 0, "^assets/samples/two_streets.json: no problems found"}}},
    // Four seeds by default, eight in the README's sweep: one seed runs every level and variant.
    {"balance_sweep", {"stackyard balance", "stackyard balance --seeds 8"},
     {{"stackyard balance --seeds 1", 0, "^runs: 12, failed: 0"}, {"test -s balance/index.html && echo plotted", 0, "^plotted$"}}},
    // The job list with one seed in place of 200, every job run through --run-job, then collected.
    {"balance_jobs_file_flow",
     {"stackyard balance --seeds 200 --jobs-file sweep/jobs.jsonl", "stackyard balance --run-job sweep/jobs.jsonl --job ID",
      "stackyard balance --collect sweep"},
     {{"stackyard balance --seeds 1 --jobs-file sweep/jobs.jsonl", 0, "^12 jobs written to sweep/jobs.jsonl"},
      // xargs as the scheduler, four jobs at a time (it fails when one of them does).
      {"sed 's/.*\"id\":\"\\([^\"]*\\)\".*/\\1/' sweep/jobs.jsonl |\n"
       "  xargs -P 4 -I {} stackyard balance --run-job sweep/jobs.jsonl --job {} || exit\n"
       "ls sweep/runs/*/result.json | wc -l",
       0, "^ *12$"},
      {"stackyard balance --collect sweep", 0, "^report: sweep/index.html"}}},
    {"bootstrap_dry_run", {"bash scripts/bootstrap --dry-run"},
     {{"bash scripts/bootstrap --dry-run", 0, "^bootstrap: (--dry-run: |missing packages)"}}},
    {"serve_help", {"node scripts/serve_web.mjs --help"},
     {{"node scripts/serve_web.mjs --help", 0, "^usage: serve_web.mjs \\[--host ADDRESS\\]"}}},
    // In the source folder, where the preset lives; the pattern matches no test of this file.
    {"ctest_pattern", {"ctest --preset dev -R Engine"},
     {{"cd \"$STACKYARD_SOURCE_DIR\" && ctest --preset dev -R Engine", 0, "^100% tests passed, 0 tests failed out of"}}},
    // The window plays until it is closed: `timeout` closes it (its TERM runs the quit events).
    {"play_window", {"stackyard", "stackyard play", "stackyard-play"},
     {{"timeout 3 stackyard", 124, "^play: first frame shown"},
      {"timeout 3 stackyard-play", 124, "^play: first frame shown"},
      {"stackyard play --quit-after 2", 0, "^play: [0-9]+ frames in"}},
     true},
    {"play_window_options", {"--window WxH", "--screenshot FILE --after SECONDS", "--bot"},
     {{"stackyard play --window 360x640 --bot --screenshot shot.png --after 3 --quit", 0,
       "^play: screenshot shot.png \\(360x640\\) at 3\\.[0-9]+ s of game time"}},
     true},
};

// README commands that another file of the repository runs: the file must hold the line, and
// .ci/run the line that runs that file (none when the file is .ci/run itself).
struct ReadmeRunElsewhere {
  std::string readme;
  std::string file;    // relative to the source folder
  std::string holds;   // a text of that file
  std::string ciLine;  // a text of .ci/run
};
const std::vector<ReadmeRunElsewhere> kReadmeRunElsewhere = {
    {"make test", ".ci/run", "\nmake test\n"},
    {"make run", ".ci/run", "make run\n"},
    {"make test CTEST_ARGS=\"-R WindowApp\"", ".ci/run", "\nmake test CTEST_ARGS=\"-R WindowApp\"\n"},
    {"ctest --preset dev", "Makefile", "ctest --preset $(TEST_PRESET)", "\nmake test\n"},
    {"make package", "Makefile", "\ntest-package: package\n", "\nmake test-package\n"},
    {"make test-package", ".ci/run", "\nmake test-package\n"},
    {"make test-install", ".ci/run", "\nmake test-install\n"},
    {"stackyard-play play --bot --screenshot …", "tests/package/run_installed.sh", "stackyard-play\" play --bot --screenshot",
     "\nmake test-package\n"},
    {"make install PREFIX=/opt/stackyard", "tests/package/run_make_install.sh", "install PREFIX=/opt/stackyard",
     "\nmake test-install\n"},
    {"cmake --install build/release --prefix DIR", "tests/package/run_make_install.sh", "cmake --install build/release --prefix",
     "\nmake test-install\n"},
    {"xvfb-run -a build/release/stackyard play --bot", "tests/package/run_make_install.sh",
     "xvfb-run -a build/release/stackyard play --bot", "\nmake test-install\n"},
    {"make clean", ".ci/run", "  make clean\n"},
    {"cmake --preset asan && cmake --build --preset asan && ctest --preset asan", "Makefile", "ctest --preset asan",
     "\nmake test-asan\n"},
    {"make test-asan", ".ci/run", "\nmake test-asan\n"},
    {"make test-tsan", ".ci/run", "\nmake test-tsan\n"},
    {"make test-web", ".ci/run", "\nmake test-web\n"},
    {"make web", "Makefile", "\ntest-web: web\n", "\nmake test-web\n"},
    {"ctest --preset web", "Makefile", "ctest --preset web", "\nmake test-web\n"},
    {"bash scripts/bootstrap web", ".ci/run", "bash scripts/bootstrap arm web\n"},
    {"bash scripts/bootstrap arm", ".ci/run", "bash scripts/bootstrap arm web\n"},
    {"make serve", "tests/web/serve_check.sh", "make --no-print-directory serve SERVE_ARGS=",
     "bash tests/web/serve_check.sh\n"},
    {"make test-arm", ".ci/run", "\nmake test-arm\n"},
    {"make fuzz FUZZ_SECONDS=30", ".ci/run", "\nmake fuzz FUZZ_SECONDS=30\n"},
    {"make test-kill", ".ci/run", "\nmake test-kill KILLS=200\n"},
    {"make test-kill KILLS=200", ".ci/run", "\nmake test-kill KILLS=200\n"},
};

// README commands no test runs, each with the reason.
const std::vector<std::pair<std::string, std::string>> kReadmeNotRun = {
    {"jq -r .id sweep/jobs.jsonl | parallel --sshloginfile hosts --workdir ... stackyard balance --run-job "
     "sweep/jobs.jsonl --job {}",
     "a scheduler on the reader's own hosts; the job command it runs is the balance_jobs_file_flow case"},
    {"make serve SERVE_ARGS=\"--host 0.0.0.0\"", "opens the game to the network on purpose; serve_check.sh serves on 127.0.0.1"},
    {"make bench", "timings for a person to read on a quiet machine; the benchmarks build in CI's release build"},
    {"make bench-web", "timings for a person to read on a quiet machine"},
    {"make soak", "hours of play (200 levels, 24 hours of game time, 1,000 kills); CI runs make test-kill"},
    {"make test-arm-all", "some 270 more arm64 packages and the window tests under the emulator; CI runs make test-arm"},
};

// Spans that start like a command but are none: a name, an output, the synopsis.
const std::set<std::string> kReadmeNotCommands = {
    "stackyard [--data-dir DIR] [--seed N] [--log-file FILE] [play | sim | balance | check-level] [options]",
};

std::string ReadmeFileText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string ReadmeOneSpaced(const std::string& text) {
  std::istringstream words(text);
  std::string out, word;
  while (words >> word) out += (out.empty() ? "" : " ") + word;
  return out;
}

// Every command the README shows: the lines of its code blocks (less their # comments) and its
// inline code, those whose first word is a command a reader types.
std::vector<std::string> ReadmeCommands(const std::string& readme) {
  static const std::set<std::string> kFirstWords = {"stackyard", "stackyard-play", "make",     "bash", "cmake",
                                                    "ctest",     "node",           "xvfb-run", "jq",   "export"};
  auto isCommand = [](const std::string& text) {
    const std::string first = text.substr(0, text.find(' '));
    return kFirstWords.count(first) > 0;
  };
  std::vector<std::string> found;
  std::string prose;
  std::istringstream lines(readme);
  bool inBlock = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("```", 0) == 0) {
      inBlock = !inBlock;
      prose += "\n";
      continue;
    }
    if (!inBlock) {
      prose += line + "\n";
      continue;
    }
    const std::string command = ReadmeOneSpaced(std::regex_replace(line, std::regex("\\s#\\s.*$"), ""));
    if (isCommand(command)) found.push_back(command);
  }
  for (size_t open = prose.find('`'); open != std::string::npos; open = prose.find('`', open)) {
    const size_t close = prose.find('`', open + 1);
    if (close == std::string::npos) break;
    const std::string span = ReadmeOneSpaced(prose.substr(open + 1, close - open - 1));
    if (isCommand(span)) found.push_back(span);
    open = close + 1;
  }
  return found;
}

// A failed case names itself, not its bytes.
void PrintTo(const ReadmeExample& example, std::ostream* os) { *os << example.name; }

class ReadmeExampleTest : public ::testing::TestWithParam<ReadmeExample> {};

TEST_P(ReadmeExampleTest, RunsAsWritten) {
  if (STACKYARD_CROSS) GTEST_SKIP() << "the README's examples run on the host's own build";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the README's examples run in the dev build; the sanitizer suites reach the same code through the "
                  "other app tests";
#endif
  const ReadmeExample& example = GetParam();
  if (example.window && !stackyard_test::HaveXvfb()) GTEST_SKIP() << stackyard_test::kNoXvfb;
  if (example.name == "serve_help" && std::system("command -v node >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "node is not installed (scripts/bootstrap web installs it)";
  if (example.name == "ctest_pattern" &&
      fs::path(STACKYARD_HEADLESS_FILE).parent_path() != kReadmeSourceDir / "build" / "dev")
    GTEST_SKIP() << "runs the dev preset's tests, and this is another build";

  // The relative paths of the examples (assets/samples/…, scripts/…) are the source folder's.
  const fs::path scratch = stackyard_test::UniqueDirForTest("readme");
  fs::create_directory_symlink(kReadmeSourceDir / "assets", scratch / "assets");
  fs::create_directory_symlink(kReadmeSourceDir / "scripts", scratch / "scripts");
  fs::create_directories(scratch / "home");
  const std::string bin = fs::path(STACKYARD_HEADLESS_FILE).parent_path().string();
  int index = 0;
  for (const ReadmeStep& step : example.steps) {
    const fs::path script = scratch / ("step" + std::to_string(index++) + ".sh");
    std::ofstream(script) << step.run << "\n";
    // As a reader's shell: no test's assets folder or ad key, saves in the scratch folder.
    const std::string command =
        "cd '" + scratch.string() + "' && env -u STACKYARD_ASSETS_DIR -u STACKYARD_ADS_SDK_KEY -u XDG_DATA_HOME PATH='" +
        bin + "':\"$PATH\" HOME='" + (scratch / "home").string() + "' STACKYARD_DATA_DIR='" +
        (scratch / "data").string() + "' STACKYARD_SOURCE_DIR='" + kReadmeSourceDir.string() + "' " +
        (example.window ? stackyard_test::kWithX + " " : "") + "sh '" + script.string() + "' 2>&1";
    const stackyard_test::RunResult r = stackyard_test::RunCommand(command);
    ASSERT_FALSE(r.timedOut) << step.run << "\n" << r.output;
    EXPECT_EQ(r.exitCode, step.exitCode) << step.run << "\n" << r.output;
    const std::regex expect(step.expect);
    std::istringstream lines(r.output);
    bool matched = false;
    for (std::string line; !matched && std::getline(lines, line);) matched = std::regex_search(line, expect);
    EXPECT_TRUE(matched) << "no line matches /" << step.expect << "/ in the output of\n" << step.run << "\n" << r.output;
  }
}

std::string ReadmeCaseName(const ::testing::TestParamInfo<ReadmeExample>& info) { return info.param.name; }

std::vector<ReadmeExample> ReadmeCases(bool window) {
  std::vector<ReadmeExample> cases;
  std::copy_if(kReadmeExamples.begin(), kReadmeExamples.end(), std::back_inserter(cases),
               [window](const ReadmeExample& e) { return e.window == window; });
  return cases;
}

// The window cases' suite name starts with "Window", which gives them the display slots.
INSTANTIATE_TEST_SUITE_P(Readme, ReadmeExampleTest, ::testing::ValuesIn(ReadmeCases(false)), ReadmeCaseName);
INSTANTIATE_TEST_SUITE_P(WindowReadme, ReadmeExampleTest, ::testing::ValuesIn(ReadmeCases(true)), ReadmeCaseName);

TEST(ReadmeExamples, EveryCommandOfTheReadmeIsRunHereOrByTheFileNamedForIt) {
  const std::string readme = ReadmeFileText(kReadmeSourceDir / "README.md");
  ASSERT_FALSE(readme.empty());
  const std::string readmeOneSpaced = ReadmeOneSpaced(readme);
  const std::string ci = ReadmeFileText(kReadmeSourceDir / ".ci" / "run");

  std::set<std::string> covered;
  for (const ReadmeExample& e : kReadmeExamples) covered.insert(e.readme.begin(), e.readme.end());
  for (const ReadmeRunElsewhere& e : kReadmeRunElsewhere) {
    covered.insert(e.readme);
    EXPECT_NE(ReadmeFileText(kReadmeSourceDir / e.file).find(e.holds), std::string::npos)
        << e.file << " no longer runs the README's `" << e.readme << "` (it should hold: " << e.holds << ")";
    if (!e.ciLine.empty()) {
      EXPECT_NE(ci.find(e.ciLine), std::string::npos) << ".ci/run no longer runs " << e.file << " (" << e.ciLine << ")";
    }
  }
  for (const auto& [text, reason] : kReadmeNotRun) {
    covered.insert(text);
    EXPECT_FALSE(reason.empty()) << text;
  }
  covered.insert(kReadmeNotCommands.begin(), kReadmeNotCommands.end());

  for (const std::string& command : ReadmeCommands(readme))
    EXPECT_TRUE(covered.count(command)) << "the README shows `" << command
                                        << "`, which no case of tests/app/readme_examples_test.cpp runs";
  // A case's text that the README has lost is a case of nothing.
  for (const std::string& text : covered)
    EXPECT_NE(readmeOneSpaced.find(text), std::string::npos) << "the README no longer shows `" << text << "`";
}

}  // namespace
