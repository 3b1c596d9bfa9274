// The summary card's lines as the player reads them on the next-level screen.
#include <gtest/gtest.h>

#include "screens/level_summary_card.h"

namespace {

TEST(LevelSummaryCardText, LinesReadAsThePlayerSeesThem) {
  EXPECT_EQ(LevelSummaryCard::TimeLine(662.9), "Time 11:02");
  EXPECT_EQ(LevelSummaryCard::TimeLine(-1.0), "Time 0:00");
  EXPECT_EQ(LevelSummaryCard::MoneyLine(659), "Money paid in $65,900");
  EXPECT_EQ(LevelSummaryCard::MoneyLine(12345678), "Money paid in $1,234,567,800");
  EXPECT_EQ(LevelSummaryCard::BuildingsLine(3, 10), "Buildings 3 of 10");
}

}  // namespace
