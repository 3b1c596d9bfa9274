/*
 * Tests BigMath, a mantissa with a unit index where each unit is 1000 times the one before, and
 * the name table in BigMathUnits that turns the index into text. Operations change their left
 * operand and return its new text, or "Negative" with the operand left as it was. The table is one
 * shared instance that keeps its growth from test to test, so size checks allow for entries added
 * earlier.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <locale>
#include <string>

#include "framework/big_math.h"
#include "framework/big_math_units.h"

namespace {

size_t TableSize() { return BigMathUnits::GetInstance()->units.size(); }

TEST(BigMathUnitsTest, GeneratedNames) {
  const auto* units = BigMathUnits::GetInstance();
  struct Row {
    int n;
    const char* name;
  };
  // Names are base-26 numbers with a as 0 and at least two letters. 26 is 1*26+0, so "ba"; 675 is
  // 25*26+25, so "zz"; 676 needs a third digit and becomes "baa".
  for (Row r : {Row{0, "aa"}, Row{1, "ab"}, Row{25, "az"}, Row{26, "ba"}, Row{675, "zz"}, Row{676, "baa"},
                Row{677, "bab"}})
    EXPECT_EQ(units->GetUnit(r.n), r.name) << r.n;
}

TEST(BigMathUnitsTest, TableStartsWithTheNamedUnitsAndGrowsWithGeneratedOnes) {
  auto* units = BigMathUnits::GetInstance();
  ASSERT_GE(units->units.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(units->units.begin(), units->units.begin() + 5),
            (std::vector<std::string>{"", "K", "M", "B", "T"}));
  // The argument is an index that must exist afterwards, so 681 needs 682 entries. Five named
  // units come first, which puts generated name n at n+5: entry 681 is name 676, "baa".
  units->AddUnits(681);
  // Holds for any size of at least 682, since another test may have grown the table further.
  ASSERT_EQ(units->units.size(), std::max<size_t>(units->units.size(), 682));
  EXPECT_EQ(units->units[5], "aa");
  EXPECT_EQ(units->units[30], "az");
  EXPECT_EQ(units->units[31], "ba");
  EXPECT_EQ(units->units[680], "zz");
  EXPECT_EQ(units->units[681], "baa");
  const size_t before = units->units.size();
  units->AddUnits(3);  // never shrinks
  EXPECT_EQ(units->units.size(), before);
}

TEST(BigMathTest, OperationsGiveTheirTexts) {
  using Op = std::function<std::string(BigMath&, const BigMath&)>;
  const Op plus = [](BigMath& a, const BigMath& b) { return a.Plus(b); };
  const Op minus = [](BigMath& a, const BigMath& b) { return a.Minus(b); };
  const Op times = [](BigMath& a, const BigMath& b) { return a.Multiply(b); };
  struct Row {
    const char* what;
    BigMath a;
    // Refers to one of the three Op objects above, which must outlive the rows.
    const Op& op;
    BigMath b;
    const char* text;     // what the operation returns
    const char* after;    // GetValue() afterwards
  };
  // A sum or product of 1000 or more moves up a unit, and a difference of 1 or less above unit 0
  // moves down: 1.5K-1K is 0.5K, shown as 500.00. In the last row the operands start as 500K and
  // 5000K; their product is 2,500,000 at unit 2, and two divisions by 1000 give 2.5 at unit 4,
  // "T".
  const Row rows[] = {
      {"plus carries into the next unit", BigMath(999), plus, BigMath(1), "1.00K", "1.00K"},
      {"plus same unit", BigMath(1.5f, 1), plus, BigMath(2, 1), "3.50K", "3.50K"},
      {"plus one unit smaller", BigMath(1, 1), plus, BigMath(500), "1.50K", "1.50K"},
      {"plus much smaller is too small to show", BigMath(1, 2), plus, BigMath(999), "1.00M", "1.00M"},
      {"plus one unit larger", BigMath(500), plus, BigMath(2, 1), "2.50K", "2.50K"},
      {"plus much larger replaces", BigMath(5), plus, BigMath(3, 2), "3.00M", "3.00M"},
      {"plus into a generated unit", BigMath(999, 4), plus, BigMath(1, 4), "1.00aa", "1.00aa"},
      {"minus brought down one unit", BigMath(1.5f, 1), minus, BigMath(1, 1), "500.00", "500.00"},
      {"minus result of exactly 1 brought down", BigMath(2, 1), minus, BigMath(1, 1), "1000.00", "1000.00"},
      {"minus one unit smaller", BigMath(1, 1), minus, BigMath(5), "995.00", "995.00"},
      {"minus much smaller changes nothing", BigMath(5, 2), minus, BigMath(5), "5.00M", "5.00M"},
      {"minus equal is Negative", BigMath(5, 1), minus, BigMath(5, 1), "Negative", "5.00K"},
      {"minus larger is Negative", BigMath(5, 1), minus, BigMath(6, 1), "Negative", "5.00K"},
      {"minus larger unit is Negative", BigMath(999), minus, BigMath(1, 1), "Negative", "999.00"},
      {"minus at unit 0 is not brought down", BigMath(1.5f), minus, BigMath(1), "0.50", "0.50"},
      {"multiply", BigMath(2, 1), times, BigMath(3, 1), "6.00M", "6.00M"},
      {"multiply carries once", BigMath(500), times, BigMath(500, 1), "250.00M", "250.00M"},
      {"multiply carries as often as needed", BigMath(500000), times, BigMath(5000000), "2.50T", "2.50T"},
  };
  for (const Row& r : rows) {
    // The operation writes to its left operand, so it works on a copy and the row keeps its input.
    BigMath a = r.a;
    const BigMath b = r.b;
    EXPECT_EQ(r.op(a, b), r.text) << r.what;
    EXPECT_EQ(a.GetValue(), r.after) << r.what;
    EXPECT_EQ(b.GetValue(), r.b.GetValue()) << r.what << ": the argument changed";
  }
}

TEST(BigMathTest, ConstructionAndText) {
  struct Row {
    BigMath value;
    const char* text;
  };
  for (const Row& r : {Row{BigMath(1.5f, 1), "1.50K"}, Row{BigMath(999), "999.00"},
                       Row{BigMath(5000000), "5000.00K"},  // construction divides only once
                       Row{BigMath(1500, 4), "1.50aa"}, Row{BigMath(0), "0.00"}, Row{BigMath(1, 3), "1.00B"},
                       Row{BigMath(2.5f, 4), "2.50T"}})
    EXPECT_EQ(r.value.GetValue(), r.text);
  EXPECT_EQ(BigMath(1500, 4).unit, 5);
  EXPECT_FLOAT_EQ(BigMath(5000000).num, 5000.0f);
}

TEST(BigMathTest, MultiplyGrowsTheSharedTableToTheNewUnit) {
  const size_t start = TableSize();
  BigMath a(5, 4);
  EXPECT_EQ(a.Multiply(BigMath(2, 1)), "10.00aa");
  // 5T times 2K is 10 at unit 4+1=5, and entry 5 exists only in a table of at least 6.
  EXPECT_EQ(TableSize(), std::max<size_t>(start, 6));
  BigMath b(500, 4);
  EXPECT_EQ(b.Multiply(BigMath(4, 1)), "2.00ab");  // 2000 at unit 5 goes up to unit 6
  EXPECT_EQ(b.unit, 6);
  EXPECT_EQ(TableSize(), std::max<size_t>(start, 7));
}

TEST(BigMathTest, UnitsSetByHandBeyondTheTableStillShow) {
  BigMath far(5, 40);
  // Unit 40 is generated name 35, or 1*26+9, hence "bj"; unit 60 below is name 55, or 2*26+3,
  // hence "cd".
  EXPECT_EQ(far.GetValue(), "5.00bj");
  BigMath small(1);
  EXPECT_EQ(small.Plus(BigMath(1, 60)), "1.00cd");
}

TEST(BigMathTest, InfiniteMantissaDoesNotHangMultiply) {
  BigMath a(3e38f);
  // The product overflows float to infinity, which stays infinite however often it is divided by
  // 1000, so a carry loop waiting for a value below 1000 would never end.
  a.Multiply(BigMath(3e38f));
  EXPECT_TRUE(std::isinf(a.num));
}

}  // namespace

// The big-number text follows the current locale's decimal separator, as the money labels do.
TEST(BigMathTest, TextUsesTheCurrentLocalesDecimalSeparator) {
  struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  // The global locale is process-wide, so the old one is put back before the checks and later
  // tests get their own separator again. The new locale owns the facet and deletes it.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
  const std::string small = BigMath(1.5f).GetValue();
  const std::string large = BigMath(5000000.0f).GetValue();
  std::locale::global(previous);
  EXPECT_EQ(small, "1,50");
  EXPECT_EQ(large, "5000,00K");
}
