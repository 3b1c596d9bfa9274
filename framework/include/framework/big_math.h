#pragma once
#include <cstdint>
#include <string>

// An amount too large for a plain counter: a float mantissa times 1000 to the power `unit`, shown
// with the unit's suffix ("1.50K", "10.00aa"). Normal form is 1 <= num < 1000 (or unit 0); each
// operation renormalises by at most the steps it takes, so a value can stay outside it
// (BigMath(5000000) shows "5000.00K").
class BigMath {
 public:
  explicit BigMath(float num);
  BigMath(float num, int32_t unit);

  void SetValue(float num, int32_t unit);
  // num with two decimals (the current locale's decimal point), then the unit's suffix.
  std::string GetValue() const;

  // Each changes this value by the other and returns the new text; the other is left as it is.
  std::string Plus(const BigMath& bigMath);
  // "Negative", and no change, when the other is as large or larger.
  std::string Minus(const BigMath& bigMath);
  std::string Multiply(const BigMath& bigMath);

  float num = 0;
  int32_t unit = 0;

 private:
  // One step up when num >= 1000, growing the unit table to reach the new unit.
  void CarryOnce();
  static void EnsureUnit(int32_t unit);
};
