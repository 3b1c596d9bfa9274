#include "engine/number_locale.h"

#include <locale>
#include <stdexcept>
#include <string>

namespace eng {
namespace {

// Keeps the user's decimal point and drops grouping: "1234,5", never "1.234,5", as the labels
// have no room for separators and none of them show thousands that way.
class UserNumpunct final : public std::numpunct<char> {
 public:
  explicit UserNumpunct(char point) : point_(point) {}

 protected:
  char do_decimal_point() const override { return point_; }
  std::string do_grouping() const override { return {}; }

 private:
  char point_;
};

}  // namespace

char InstallUserNumberLocale() {
  char point = '.';
  try {
    const std::locale user("");
    point = std::use_facet<std::numpunct<char>>(user).decimal_point();
  } catch (const std::runtime_error&) {
    // The environment names a locale this machine does not have: "C" it is.
  }
  // A locale made this way has no name, so std::locale::global leaves the C library's locale
  // alone (it calls setlocale only for named locales).
  std::locale::global(std::locale(std::locale::classic(), new UserNumpunct(point)));
  return point;
}

void InstallClassicNumberLocale() { std::locale::global(std::locale::classic()); }

}  // namespace eng
