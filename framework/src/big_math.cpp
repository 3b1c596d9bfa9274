#include "framework/big_math.h"

#include <fmt/format.h>

#include <cmath>
#include <locale>

#include "framework/big_math_units.h"

BigMath::BigMath(float num) { SetValue(num, 0); }

BigMath::BigMath(float num, int32_t unit) { SetValue(num, unit); }

void BigMath::EnsureUnit(int32_t unit) {
  auto* table = BigMathUnits::GetInstance();
  if (unit >= static_cast<int32_t>(table->units.size())) table->AddUnits(unit);
}

void BigMath::CarryOnce() {
  if (num >= 1000) {
    num /= 1000;
    ++unit;
    EnsureUnit(unit);
  }
}

void BigMath::SetValue(float n, int32_t u) {
  num = n;
  unit = u;
  CarryOnce();
}

std::string BigMath::GetValue() const {
  // A unit set by hand beyond the table still gets its suffix; a negative one shows none.
  EnsureUnit(unit);
  const auto& units = BigMathUnits::GetInstance()->units;
  const std::string& suffix = unit >= 0 ? units[static_cast<size_t>(unit)] : units[0];
  // Two decimals with the current locale's decimal point, as the money labels show it; fmt's
  // own "{:.2f}" always writes '.'.
  std::string text = fmt::format("{:.2f}", num);
  const char point = std::use_facet<std::numpunct<char>>(std::locale()).decimal_point();
  if (point != '.')
    if (const size_t at = text.rfind('.'); at != std::string::npos) text[at] = point;
  return text + suffix;
}

std::string BigMath::Plus(const BigMath& other) {
  const int32_t diff = unit - other.unit;
  if (diff == 0) {
    num += other.num;
  } else if (diff == 1) {
    num += other.num / 1000;
  } else if (diff == -1) {
    num = num / 1000 + other.num;
    unit = other.unit;
  } else if (diff < -1) {
    SetValue(other.num, other.unit);
  }
  CarryOnce();
  return GetValue();
}

std::string BigMath::Minus(const BigMath& other) {
  const int32_t diff = unit - other.unit;
  if (diff == 0) {
    if (!(num > other.num)) return "Negative";
    num -= other.num;
  } else if (diff < 0) {
    return "Negative";
  } else if (diff == 1) {
    num -= other.num / 1000;
  }
  if (unit > 0 && num <= 1) {
    num *= 1000;
    --unit;
  }
  return GetValue();
}

std::string BigMath::Multiply(const BigMath& other) {
  num *= other.num;
  unit += other.unit;
  // An infinite mantissa would never come below 1000.
  while (num >= 1000 && std::isfinite(num)) {
    num /= 1000;
    ++unit;
  }
  EnsureUnit(unit);
  return GetValue();
}
