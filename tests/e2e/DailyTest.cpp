// The daily puzzle through the real screens: the home screen's Daily opens its calendar, which
// opens today's puzzle (the one the generator makes for the date everywhere) and yesterday's; a
// solve shows the streak, and a restart finds the puzzle stored, the day marked solved and the
// streak on the home screen.
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "levels/Daily.h"
#include "tests/e2e/GameRun.h"

namespace {

using e2e::GameRun;
using e2e::Outcome;

TEST(DailyTest, TodaysPuzzleOpensFromHomeIsTheSameEverywhereAndCountsTheStreak) {
    const levels::CivilDate today = levels::dateOfDay(levels::utcDayOf(int64_t(std::time(nullptr))));
    const levels::GeneratedLevel daily = levels::dailyLevel(today);
    ASSERT_FALSE(daily.level.ropes.empty());

    // Every cell of the solved board is the rope the generator put there for today.
    std::string board;
    for (size_t r = 0; r < daily.level.ropes.size(); ++r)
        for (int key : daily.level.ropes[r])
            board += "expect-cell " + std::to_string(key % daily.level.columns) + " " +
                     std::to_string(key / daily.level.columns) + " " + std::to_string(r) + "\n";
    const std::string ropes = std::to_string(daily.level.ropes.size());

    const std::string yesterday = levels::formatDate(levels::dateOfDay(levels::daysSinceEpoch(today) - 1));
    GameRun run("daily");
    // The puzzles are made on a worker, in the clock's time: a run on a slow machine waits
    // longer. Today's is made while the home screen shows; yesterday's, from the calendar, when
    // its day is pressed.
    Outcome first;
    for (int wait = 2; wait <= 32; wait *= 2) {
        const std::string w = "wait " + std::to_string(wait) + "\n";
        first = run.play(w +
                             "press btn_daily\n"
                             "wait 1\n"
                             "expect-visible dialog/day_" + levels::formatDate(today) + "\n"
                             "press dialog/btn_today\n"
                             "wait 1\n"
                             "expect-screen play\n"
                             "press btn_back\n"
                             "wait 1\n"
                             "press btn_daily\n"
                             "wait 1\n"
                             "press dialog/day_" + yesterday + "\n" + w +
                             "expect-screen play\n"
                             "expect-label lbl_header_sub " + yesterday + "\n",
                         "", "", "--real-time");
        if (first.status == 0) break;
    }
    ASSERT_EQ(first.status, 0) << first.output;

    // Stored when made: the next start opens it at once, without the clock's time.
    Outcome solved = run.play("wait 1\n"
                              "press btn_daily\n"
                              "wait 1\n"
                              "expect-image dialog/day_" + levels::formatDate(today) + " ui/level_open.png\n"
                              "press dialog/btn_today\n"
                              "wait 1\n"
                              "expect-screen play\n"
                              "expect-label lbl_header Daily\n"
                              "expect-label lbl_header_sub " + levels::formatDate(today) + "\n"
                              "expect-hidden btn_prev\n"
                              "expect-hidden btn_next\n"
                              "solve\n"
                              "wait 2\n"
                              "expect-visible dialog\n"
                              "expect-label dialog/lbl_desc \"You have solved the daily puzzle in " + ropes +
                              " steps. Streak: 1 day.\"\n"
                              "expect-hidden dialog/btn_next\n" + board);
    EXPECT_EQ(solved.status, 0) << solved.output;

    // The streak shows on the home screen and the calendar marks the day solved; solving the
    // day again does not count it twice.
    Outcome again = run.play("wait 1\n"
                             "expect-label btn_daily/lbl_daily \"DAILY \u00B7 1 DAY IN A ROW\"\n"
                             "press btn_daily\n"
                             "wait 1\n"
                             "expect-image dialog/day_" + levels::formatDate(today) + " ui/level_done.png\n"
                             "press dialog/btn_today\n"
                             "wait 1\n"
                             "solve\n"
                             "wait 2\n"
                             "expect-label dialog/lbl_desc \"You have solved the daily puzzle in " + ropes +
                             " steps. Streak: 1 day.\"\n"
                             "press dialog/btn_close\n"
                             "wait 1\n"
                             "press btn_back\n"
                             "wait 1\n"
                             "expect-screen home\n");
    EXPECT_EQ(again.status, 0) << again.output;
}

}  // namespace
