// The daily's streak: a day counts once, only on its own day, a missed day starts it again, a
// clock gone back changes nothing, and what the home screen shows.
#include <gtest/gtest.h>

#include "screens/Daily.h"

namespace {

using daily::Streak;

TEST(DailyStreakTest, ADayCountsOnceOnItsOwnDayAndAClockGoneBackChangesNothing) {
    struct Case {
        const char* what;
        Streak before;
        int64_t day, today;
        Streak after;
    };
    const Case cases[] = {
        {"the first solve", {}, 100, 100, {100, 1}},
        {"the next day", {100, 3}, 101, 101, {101, 4}},
        {"the same day again", {100, 3}, 100, 100, {100, 3}},
        {"after a missed day", {100, 3}, 102, 102, {102, 1}},
        {"a past day's puzzle", {100, 3}, 99, 101, {100, 3}},
        {"yesterday's puzzle today", {100, 3}, 100, 101, {100, 3}},
        {"a clock gone back", {100, 3}, 90, 90, {100, 3}},
        {"a clock gone back a day", {100, 3}, 99, 99, {100, 3}},
    };
    for (const Case& c : cases) EXPECT_EQ(daily::advance(c.before, c.day, c.today), c.after) << c.what;
}

TEST(DailyStreakTest, TheHomeScreenShowsTheStreakUntilADayIsMissed) {
    const Streak s{100, 3};
    EXPECT_EQ(daily::shownDays(s, 100), 3);
    EXPECT_EQ(daily::shownDays(s, 101), 3);  // today's not solved yet: the streak still stands
    EXPECT_EQ(daily::shownDays(s, 102), 0);
    EXPECT_EQ(daily::shownDays(s, 95), 3);   // a clock gone back
    EXPECT_EQ(daily::shownDays(Streak{}, 0), 0);
}

}  // namespace
