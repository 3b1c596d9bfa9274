/*
 * Extends the unit suffix table on demand with base-26 letter codes, so entry 5 becomes "aa",
 * entry 30 "az" and entry 31 "ba".
 */
#include "framework/big_math_units.h"

#include <algorithm>

void BigMathUnits::AddUnits(int num) {
  while (static_cast<long long>(units.size()) < static_cast<long long>(num) + 1)
    units.push_back(GetUnit(static_cast<int>(units.size()) - 5));
}

std::string BigMathUnits::GetUnit(int n) const {
  std::string digits;
  do {
    digits.push_back(static_cast<char>('a' + n % 26));
    n /= 26;
  } while (n > 0);
  // Pads a single letter to two: n = 3 yields "d" here, and "ad" once reversed.
  if (digits.size() == 1) digits.push_back('a');
  std::reverse(digits.begin(), digits.end());
  return digits;
}
