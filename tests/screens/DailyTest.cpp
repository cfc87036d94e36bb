// The daily made ahead in the background, with and without threads; the daily's streak: a day
// counts once, only on its own day, a missed day starts it again, a clock gone back changes
// nothing, and what the home screen shows.
#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/BackgroundWork.h"
#include "engine/Store.h"
#include "levels/Daily.h"
#include "screens/Daily.h"
#include "tests/support/TestEnv.h"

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

// The golden line of a date, as every build must make it.
std::string goldenLine(const std::string& date) {
    std::ifstream in(STRANDIX_SOURCE_DIR "/tests/levels/daily_golden.txt");
    std::string row;
    while (std::getline(in, row))
        if (row.compare(0, date.size() + 1, date + " ") == 0) return row.substr(date.size() + 1);
    return "";
}

// Where background work may not start threads (the browser build), the daily is still made:
// not in the frame that asked for it but at the home screen's next question, and it is the same
// puzzle, stored as when a thread made it.
TEST(DailyMadeAheadTest, WithoutThreadsThePuzzleIsMadeAtTheNextQuestionAndStored) {
    struct Case {
        bool threads;
        const char* date;  // a day of its own: a day made once is not made again this run
    };
    for (const Case& c : {Case{true, "2028-02-28"}, Case{false, "2028-02-29"}}) {
        const char* what = c.threads ? "threads" : "no threads";
        testenv::TestEnv env;
        // Threads are allowed again after the case, whatever it did.
        struct Threads {
            explicit Threads(bool on) { engine::BackgroundWork::setOnThreads(on); }
            ~Threads() { engine::BackgroundWork::setOnThreads(true); }
        } threads(c.threads);
        ASSERT_TRUE(engine::Store::getInstance()->open(env.dataDir() + "store.sqlite"));
        levels::CivilDate date;
        ASSERT_TRUE(levels::parseDate(c.date, date));
        const int64_t day = levels::daysSinceEpoch(date);
        const std::string golden = goldenLine(c.date);
        ASSERT_FALSE(golden.empty());

        daily::makeAhead(day);
        int asked = 1;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!daily::ready(day) && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            env.step();
            ++asked;
        }
        EXPECT_TRUE(daily::ready(day)) << what;
        if (!c.threads) {
            EXPECT_EQ(asked, 1) << "the first question made it";
        }
        EXPECT_EQ(engine::Store::getInstance()->getStringForKey(std::string("daily_level_") + c.date), golden) << what;
    }
}

}  // namespace
