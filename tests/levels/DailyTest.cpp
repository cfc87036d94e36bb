// The daily puzzle: dates counted in whole days, the puzzle of a date the same on every build
// (golden lines for fixed dates, leap days and year ends among them), sizes by weekday, and
// every daily unique with a real decision.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "levels/Check.h"
#include "levels/Daily.h"

using namespace levels;

namespace {

TEST(DailyTest, DatesCountWholeDaysThroughLeapYearsAndCenturies) {
  struct Case { const char* date; int64_t day; int weekday; };
  const Case cases[] = {
      {"1970-01-01", 0, 3},       {"1969-12-31", -1, 2},     {"2000-02-29", 11016, 1}, {"2000-03-01", 11017, 2},
      {"2027-01-03", 20821, 6},   {"2028-02-29", 21243, 1},  {"2100-02-28", 47540, 6}, {"2100-03-01", 47541, 0},
  };
  for (const Case& c : cases) {
    CivilDate date;
    ASSERT_TRUE(parseDate(c.date, date)) << c.date;
    EXPECT_EQ(daysSinceEpoch(date), c.day) << c.date;
    EXPECT_EQ(weekday(date), c.weekday) << c.date;
    EXPECT_EQ(formatDate(dateOfDay(c.day)), c.date);
  }
  for (int64_t day = -800; day < 60000; day += 7) EXPECT_EQ(daysSinceEpoch(dateOfDay(day)), day);
  EXPECT_EQ(utcDayOf(0), 0);
  EXPECT_EQ(utcDayOf(86399), 0);
  EXPECT_EQ(utcDayOf(-1), -1);
  CivilDate date;
  for (const char* bad : {"2100-02-29", "2027-02-29", "2027-13-01", "2027-04-31", "2027-1-01", "2027-01-0x", ""})
    EXPECT_FALSE(parseDate(bad, date)) << bad;
}

// The lines of tests/levels/daily_golden.txt were made once; any build that makes another
// puzzle for one of these dates would give players on it a different daily.
TEST(DailyTest, FixedDatesMakeTheirGoldenPuzzles) {
  std::ifstream in(STRANDIX_SOURCE_DIR "/tests/levels/daily_golden.txt");
  ASSERT_TRUE(in);
  std::string row;
  int dates = 0;
  while (std::getline(in, row)) {
    if (row.empty() || row[0] == '#') continue;
    const size_t space = row.find(' ');
    ASSERT_NE(space, std::string::npos) << row;
    CivilDate date;
    ASSERT_TRUE(parseDate(row.substr(0, space), date)) << row;
    const GeneratedLevel made = dailyLevel(date);
    EXPECT_EQ(formatLine(made.level), row.substr(space + 1)) << formatDate(date);
    ++dates;
  }
  EXPECT_GE(dates, 12);
}

TEST(DailyTest, AWeekOfDailiesGrowsAndEachNeedsADecision) {
  CivilDate monday;
  ASSERT_TRUE(parseDate("2027-01-04", monday));
  const int sides[7] = {7, 8, 9, 10, 10, 11, 12};
  for (int d = 0; d < 7; ++d) {
    const CivilDate date = dateOfDay(daysSinceEpoch(monday) + d);
    const GeneratedLevel made = dailyLevel(date);
    ASSERT_FALSE(made.level.ropes.empty()) << formatDate(date);
    EXPECT_EQ(made.level.columns, sides[d]) << formatDate(date);
    EXPECT_EQ(made.level.rows, sides[d]) << formatDate(date);
    EXPECT_GT(made.effort, 0u) << formatDate(date) << ": deduction alone solves it";
    EXPECT_EQ(judgeLine(formatLine(made.level)), "") << formatDate(date);
  }
  // Neighbouring days of the same weekday give different puzzles.
  EXPECT_NE(formatLine(dailyLevel(monday).level), formatLine(dailyLevel(dateOfDay(daysSinceEpoch(monday) + 7)).level));
}

}  // namespace
