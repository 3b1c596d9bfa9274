#include "engine/number_locale.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <cstdlib>
#include <locale>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "services_test_support.h"
#include "support/unique_dir.h"

namespace eng {
namespace {

constexpr const char* kCommaLocale = "de_DE.UTF-8";

bool HasLocale(const char* name) {
  try {
    std::locale{name};
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

// Sets LC_ALL for one test and puts the environment and the global locale back afterwards.
class NumberLocale : public ::testing::Test {
 protected:
  ~NumberLocale() override {
    unsetenv("LC_ALL");
    InstallClassicNumberLocale();
  }
  // A comma locale: the machine's own, or one generated into a scratch folder that LOCPATH
  // points glibc to. False when neither is possible.
  static bool ProvideCommaLocale() {
    if (HasLocale(kCommaLocale)) return true;
    const std::string dir = stackyard_test::UniqueDir("locale");
    const std::string command = "localedef -i de_DE -f UTF-8 '" + dir + "/" + kCommaLocale + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return false;
    setenv("LOCPATH", dir.c_str(), 1);
    return HasLocale(kCommaLocale);
  }
};

TEST_F(NumberLocale, TheUsersDecimalPointReachesCxxFormattingButNotTheCLibrary) {
  if (!ProvideCommaLocale())
    GTEST_SKIP() << "no " << kCommaLocale << " locale and localedef could not make one (package locales)";
  setenv("LC_ALL", kCommaLocale, 1);
  EXPECT_EQ(InstallUserNumberLocale(), ',');
  const auto& facet = std::use_facet<std::numpunct<char>>(std::locale());
  EXPECT_EQ(facet.decimal_point(), ',');
  EXPECT_EQ(facet.grouping(), "");
  // Files are read and written as before: the C library and the JSON text keep '.'.
  EXPECT_EQ(std::string(std::setlocale(LC_NUMERIC, nullptr)), "C");
  EXPECT_EQ(std::strtod("0.5", nullptr), 0.5);
  EXPECT_EQ(nlohmann::json::parse("[0.25]")[0].get<double>(), 0.25);
  EXPECT_EQ(nlohmann::json(0.25).dump(), "0.25");
}

TEST_F(NumberLocale, AMissingLocaleFallsBackToCQuietly) {
  setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
  testing::LogCapture log;
  EXPECT_EQ(InstallUserNumberLocale(), '.');
  EXPECT_EQ(std::use_facet<std::numpunct<char>>(std::locale()).decimal_point(), '.');
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace eng
