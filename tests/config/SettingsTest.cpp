/*
 * Pins down how settings reach the engine store: typed writes land under a prefixed key, unwritten
 * keys read as zero or empty, and first-run defaults are written once. Values are set through
 * Settings or straight into the store, then read back after a reopen or from a second process. The
 * last test covers the in-memory Cache, which does not involve the store.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "config/Cache.h"
#include "config/Config.h"
#include "config/Settings.h"
#include "engine/Store.h"
#include "tests/config/DataEnv.h"

namespace {

using testdata::DataEnv;

class SettingsTest : public DataEnv {};

// The symbols choice: until the player makes one, big boards only; a choice stored by an
// earlier version as a boolean (0 or 1) keeps its meaning; a value it does not know is the default.
TEST_F(SettingsTest, SymbolsShowOnBigBoardsUntilThePlayerChooses) {
    using S = Settings::Symbols;
    // One below the threshold, so the checks fix the limit as inclusive: a board of exactly
    // kBigBoardRopes counts as big.
    const int big = Settings::kBigBoardRopes, small = Settings::kBigBoardRopes - 1;
    EXPECT_EQ(Settings::getSymbols(), S::BigBoards);
    EXPECT_TRUE(Settings::symbolsShownOn(big));
    EXPECT_FALSE(Settings::symbolsShownOn(small));
    struct Row {
        int stored;
        S choice;
        bool onBig, onSmall;
    } rows[] = {{0, S::Off, false, false}, {1, S::On, true, true}, {2, S::BigBoards, true, false}, {7, S::BigBoards, true, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.stored);
        // Written straight to the store to plant raw numbers such as 7, which must read as
        // BigBoards: shown on big, hidden on small.
        engine::Store::getInstance()->setIntegerForKey(std::string(Settings::prefix) + Settings::kSymbolsOnDots, r.stored);
        EXPECT_EQ(Settings::getSymbols(), r.choice);
        EXPECT_EQ(Settings::symbolsShownOn(big), r.onBig);
        EXPECT_EQ(Settings::symbolsShownOn(small), r.onSmall);
    }
    // The last row left 7 in the store, so reading On proves that a bool write replaces it and
    // reads back as 1.
    Settings::setVal(Settings::kSymbolsOnDots, true);  // as the old settings dialog stored it
    EXPECT_EQ(Settings::getSymbols(), S::On);
}

TEST_F(SettingsTest, ValuesLiveUnderThePrefixedKey) {
    engine::Store* store = engine::Store::getInstance();
    Settings::setVal("sett_volume", 7);
    Settings::setVal("ratio", 0.25f);
    Settings::setVal("flag", true);
    Settings::setVal("name", "abc");
    EXPECT_EQ(Settings::getIntVal("sett_volume"), 7);
    EXPECT_FLOAT_EQ(Settings::getFloatVal("ratio"), 0.25f);
    EXPECT_TRUE(Settings::getBoolVal("flag"));
    EXPECT_EQ(Settings::getVal("name"), "abc");
    // The prefix is put in front of the whole name, even one that already starts with sett_.
    EXPECT_EQ(store->getIntegerForKey("__sett__sett_volume"), 7);
    EXPECT_FALSE(store->hasKey("sett_volume"));
    EXPECT_EQ(Settings::getIntVal("never_written"), 0);
    EXPECT_FLOAT_EQ(Settings::getFloatVal("never_written"), 0.f);
    EXPECT_FALSE(Settings::getBoolVal("never_written"));
    EXPECT_EQ(Settings::getVal("never_written"), "");
    // A key holding a NUL is its own key, not the part before the NUL.
    const std::string nulKey("a\0b", 3);
    // The explicit length 3 keeps the NUL and the b; without it the key would be plain "a" and the
    // last check would read 5.
    Settings::setVal(nulKey, 5);
    EXPECT_EQ(Settings::getIntVal(nulKey), 5);
    EXPECT_EQ(Settings::getIntVal("a"), 0);
}

TEST_F(SettingsTest, FirstRunDefaultsAreWrittenOnce) {
    Config::init();
    EXPECT_EQ(Settings::getIntVal("sett_volume"), 5);
    EXPECT_EQ(Settings::getIntVal("bdiamonds"), 3);
    EXPECT_TRUE(Settings::getBoolVal("init_cfg"));
    // Zero is also what an unwritten key gives, so the second init must not take a stored zero for
    // a missing value.
    Settings::setVal("sett_volume", 0);
    Settings::setVal("bdiamonds", 0);
    reopenStore();
    Config::init();
    EXPECT_EQ(Settings::getIntVal("sett_volume"), 0);
    EXPECT_EQ(Settings::getIntVal("bdiamonds"), 0);
}

// Writes in this process, reads in a fresh one: what a restart of the game sees.
TEST_F(SettingsTest, ValuesSurviveIntoANewProcess) {
    Config::init();
    Settings::setVal("sett_volume", 8);
    engine::Store::getInstance()->setStringForKey("lvl_wld_w", "2,3");
    // Closed before the fork because an SQLite connection must not be carried into a child
    // process.
    engine::Store::getInstance()->close();

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::Store* store = engine::Store::getInstance();
        bool ok = store->open(storePath()) && Settings::getIntVal("sett_volume") == 8 &&
                  Settings::getIntVal("bdiamonds") == 3 && store->getStringForKey("lvl_wld_w") == "2,3";
        // The parent looks for this 11 at the end, so data is checked in both directions.
        Settings::setVal("bdiamonds", 11);
        store->close();
        // Leaves at once: returning would run TearDown and later tests in the child too. The exit
        // code is how its result reaches the parent.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the new process did not read the stored values";
    ASSERT_TRUE(engine::Store::getInstance()->open(storePath()));
    EXPECT_EQ(Settings::getIntVal("bdiamonds"), 11);
}

TEST_F(SettingsTest, CacheKeepsTheLastValue) {
    Cache* cache = Cache::getInstance();
    EXPECT_EQ(cache->name, "default");
    EXPECT_EQ(cache->get("current_world"), "");
    // get gives "" for an absent name, so only contains tells absent from empty.
    EXPECT_FALSE(cache->contains("current_world"));
    cache->add("current_world", "Forest");
    cache->add("current_world", "Desert");
    EXPECT_EQ(cache->get("current_world"), "Desert");
    cache->remove("current_world");
    cache->remove("current_world");
    EXPECT_FALSE(cache->contains("current_world"));
}

}  // namespace
