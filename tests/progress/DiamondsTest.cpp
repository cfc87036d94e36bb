#include <gtest/gtest.h>

#include <climits>

#include "config/Config.h"
#include "config/Settings.h"
#include "config/Util.h"
#include "progress/BDiamonds.h"
#include "tests/config/DataEnv.h"

namespace {

using testdata::DataEnv;

constexpr int kToday = 20000;

class DiamondsTest : public DataEnv {
protected:
    void SetUp() override {
        DataEnv::SetUp();
        atDay(kToday);
    }
    // Noon of `day`, UTC.
    void atDay(int day) {
        // The day is captured by value because the clock is called long after atDay() has
        // returned. The cast comes before the multiplication, as a product in int would overflow
        // from day 24856 on. Day 20000 gives 1728043200.
        Util::setClock([day] { return static_cast<int64_t>(day) * 86400 + 43200; });
    }
    // BDiamonds is a singleton with its own copy of the count, so a value written straight to
    // Settings shows up only after another load().
    BDiamonds* loaded() {
        BDiamonds* d = BDiamonds::getInstance();
        d->load();
        return d;
    }
};

TEST_F(DiamondsTest, DailyTopUp) {
    struct Case {
        bool stored;
        int count, track;
        int expectCount, expectTrack;
    } cases[] = {
        {true, 3, 0, 3, kToday},                  // fresh installation: day recorded, 3 kept
        {true, 0, kToday - 1, 1, kToday},         // ran out, new day: one diamond
        {true, 2, kToday - 1, 2, kToday},         // diamonds left: nothing added
        {true, 0, kToday, 0, kToday},             // already checked today
        {true, 0, kToday + 5, 0, kToday + 5},     // clock set back: nothing changes
        {true, -3, kToday - 1, -2, kToday},       // a negative count still gets only one
        {false, 0, 0, 1, kToday},                 // nothing stored at all
    };
    for (const Case& c : cases) {
        if (c.stored) {
            Settings::setVal("bdiamonds", c.count);
            Settings::setVal("bdiamonds_track", c.track);
        } else {
            // Writing zeros would not be the same as having no entries, so the store file itself
            // is deleted. It is closed first and reopened empty.
            engine::Store::getInstance()->close();
            std::filesystem::remove(storePath());
            ASSERT_TRUE(engine::Store::getInstance()->open(storePath()));
        }
        BDiamonds* d = loaded();
        EXPECT_EQ(d->getCount(), c.expectCount) << c.count << " " << c.track;
        EXPECT_EQ(Settings::getIntVal("bdiamonds"), c.expectCount);
        EXPECT_EQ(Settings::getIntVal("bdiamonds_track"), c.expectTrack);
    }
}

// Config::init() supplies the starting diamonds, and three uses bring them to 0. Reopening the
// store on the same day must not grant another, or restarting would be a free refill.
TEST_F(DiamondsTest, OneTopUpPerDayAcrossRestarts) {
    Config::init();
    BDiamonds* d = loaded();
    d->use(1);
    d->use(1);
    d->use(1);
    EXPECT_EQ(Settings::getIntVal("bdiamonds"), 0);
    reopenStore();
    EXPECT_EQ(loaded()->getCount(), 0);  // same day: still none
    atDay(kToday + 1);
    reopenStore();
    EXPECT_EQ(loaded()->getCount(), 1);
    reopenStore();
    EXPECT_EQ(loaded()->getCount(), 1);
}

TEST_F(DiamondsTest, SpendingAndEarningAreStoredAtOnce) {
    Settings::setVal("bdiamonds", 1);
    Settings::setVal("bdiamonds_track", kToday);
    BDiamonds* d = loaded();
    d->use(1);
    EXPECT_EQ(Settings::getIntVal("bdiamonds"), 0);
    d->add(2);
    EXPECT_EQ(Settings::getIntVal("bdiamonds"), 2);
    // A damaged stored count cannot overflow.
    Settings::setVal("bdiamonds", INT_MAX);
    d = loaded();
    d->add(5);
    EXPECT_EQ(d->getCount(), INT_MAX);
    // Taking away INT_MIN would mean adding 2147483648, which an int cannot hold, so the count
    // stays at its limit.
    d->use(INT_MIN);
    EXPECT_EQ(d->getCount(), INT_MAX);
}

}  // namespace

// Two games on one folder: diamonds the other game spent or earned after this one loaded its
// count still count when this one spends or earns.
TEST_F(DiamondsTest, SpendingAndEarningApplyToTheCountAnotherGameStored) {
    Settings::setVal("bdiamonds", 5);
    Settings::setVal("bdiamonds_track", kToday);
    BDiamonds* d = loaded();
    Settings::setVal("bdiamonds", 3);  // the other game spent two
    d->use(1);
    EXPECT_EQ(Settings::getIntVal("bdiamonds"), 2);
    EXPECT_EQ(d->getCount(), 2);
    Settings::setVal("bdiamonds", 7);  // ... and earned five
    d->add(2);
    EXPECT_EQ(Settings::getIntVal("bdiamonds"), 9);
    EXPECT_EQ(d->getCount(), 9);
}
