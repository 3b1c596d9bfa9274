#pragma once
#include <string>
#include <vector>

#include "framework/base_manager.h"

// The shared, growing table of unit suffixes of BigMath: "", "K", "M", "B", "T", then the
// generated "aa", "ab", ..., "zz", "baa", ...
class BigMathUnits : public BaseManager<BigMathUnits> {
 public:
  // Makes the table hold at least num + 1 entries.
  void AddUnits(int num);
  // The generated name of n >= 0: n in base 26 with digits "a" to "z", at least two letters.
  std::string GetUnit(int n) const;

  std::vector<std::string> units{"", "K", "M", "B", "T"};
};
