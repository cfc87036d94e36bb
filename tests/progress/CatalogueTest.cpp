#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/Store.h"
#include "progress/Level.h"
#include "progress/LvlWorld.h"
#include "tests/config/DataEnv.h"

namespace {

using testdata::DataEnv;

// The total is passed as text, not as a number, so that a test can write one that does not parse,
// such as "12 " or "x".
std::string worldEntry(const std::string& slug, const std::string& total) {
    return "<world><slug>" + slug + "</slug><name>" + slug + " name</name><levels><total>" + total +
           "</total></levels></world>";
}

// Gives each test its own catalogue. Level and XmlSetting are singletons that outlive a test, so
// build() has to clear what an earlier one left in them.
class CatalogueTest : public DataEnv {
protected:
    /// The catalogue of `worlds` (slug, levels.total), each world with a level file of
    /// `levelsInFile` levels.
    void writeCatalogue(const std::vector<std::pair<std::string, std::string>>& worlds, int levelsInFile = 40) {
        std::string text = "<worlds>";
        for (const auto& w : worlds) {
            text += worldEntry(w.first, w.second);
            // The level file is needed even where a test is only about the catalogue, because a
            // world's total is cut to the lines its file holds. The default of 40 leaves the usual
            // totals of 30 or less alone.
            writeLevels(w.first, levelsInFile);
        }
        writePackageFile("worlds.xml", text + "</worlds>");
    }
    // Every line is the same playable 2 x 2 level, as only their number matters. A second call for
    // a slug replaces its file, which is how a test gives one world a different length from the
    // rest.
    void writeLevels(const std::string& slug, int levels) {
        std::string lines;
        for (int i = 0; i < levels; ++i) lines += "2,2,0,0,0;0,1,3,2\n";
        writePackageFile("worlds/" + slug + ".wld", lines);
    }
    // Clearing XmlSetting makes setup() see a worlds.xml rewritten since the last build. The world
    // and level choices are reset by hand before setup(), so none carries over from an earlier
    // build. Fetch worlds again with getWL() after each call.
    Level* build() {
        Level* level = Level::getInstance();
        XmlSetting::getInstance()->clear();
        level->setCurrentWorld("");
        level->setCurrentLevel(-1);
        level->setup();
        return level;
    }
    engine::Store* store = engine::Store::getInstance();
};

// Eleven worlds are the fewest that show the order: compared as text, 10 comes before 2, so w10 is
// listed third although it is written last.
TEST_F(CatalogueTest, WorldsAreListedInKeyOrder) {
    std::vector<std::pair<std::string, std::string>> worlds;
    for (int i = 0; i < 11; ++i) worlds.push_back({"w" + std::to_string(i), "30"});
    writeCatalogue(worlds);
    Level* level = build();
    EXPECT_EQ(level->slugs, (std::vector<std::string>{"w0", "w1", "w10", "w2", "w3", "w4", "w5", "w6", "w7",
                                                      "w8", "w9"}));
    ASSERT_TRUE(level->containsWL("w10"));
    EXPECT_EQ(level->getWL("w10")->total, 30);
    EXPECT_EQ(level->getWL("nope"), nullptr);
    level->setCurrentWorld("w2");
    // An empty slug stands for the current world, so this lookup depends on the setCurrentWorld()
    // call above it.
    EXPECT_EQ(level->getWL(""), level->getWL("w2"));
}

TEST_F(CatalogueTest, EntriesReadTotalsAndStoredSummaries) {
    writeCatalogue({{"a", "30"}, {"b", " 12"}, {"c", "12 "}, {"d", "x"}, {"a", "5"}});
    store->setStringForKey("lvl_wld_b", "3,4");
    store->setStringForKey("lvl_wld_c", "7");
    store->setStringForKey("lvl_wld_d", "garbage;;,");
    Level* level = build();
    // A duplicate slug is listed twice; the later entry stays registered.
    EXPECT_EQ(level->slugs, (std::vector<std::string>{"a", "b", "c", "d", "a"}));
    EXPECT_EQ(level->getWL("a")->total, 5);
    EXPECT_EQ(level->getWL("b")->total, 12);
    EXPECT_EQ(level->getWL("c")->total, 0);  // a trailing space is not a number
    EXPECT_EQ(level->getWL("d")->total, 0);
    EXPECT_EQ(level->getWL("b")->completed, 3);
    EXPECT_EQ(level->getWL("b")->current, 4);
    EXPECT_EQ(level->getWL("c")->completed, 0);  // stored 7, held to the world's 0 levels
    EXPECT_EQ(level->getWL("c")->current, 0);
    EXPECT_EQ(level->getWL("d")->completed, 0);
    EXPECT_EQ(level->getWL("b")->getNode()->getChild("name")->value, "b name");
}

// A world has no more levels than its level file holds, nor more than the level grid can build
// at once, whatever the catalogue says (a total of two billion grew the game to 24 GB).
TEST_F(CatalogueTest, AWorldHasNoMoreLevelsThanItsFileHolds) {
    writeCatalogue({{"huge", "2000000000"}, {"short", "30"}, {"exact", "40"}, {"fewer", "12"}});
    writeLevels("short", 7);
    writePackageFile("worlds/blanks.wld", "\n\n2,2,0,0,0;0,1,3,2\n\n");
    // Replaces the catalogue written above to add two worlds that need special files: missing,
    // which has none, and blanks, whose file has one level among empty lines. Each total is the
    // smallest of the listed number, the lines in the file and 10000, so short gets 7 from 30 and
    // 7, and fewer gets 12 from 12 and 40.
    writePackageFile("worlds.xml", "<worlds>" + worldEntry("huge", "2000000000") + worldEntry("short", "30") +
                                       worldEntry("exact", "40") + worldEntry("fewer", "12") +
                                       worldEntry("missing", "30") + worldEntry("blanks", "9") + "</worlds>");
    Level* level = build();
    EXPECT_EQ(level->getWL("huge")->total, 40);
    EXPECT_EQ(level->getWL("short")->total, 7);
    EXPECT_EQ(level->getWL("exact")->total, 40);
    EXPECT_EQ(level->getWL("fewer")->total, 12) << "a catalogue may list fewer levels than the file holds";
    EXPECT_EQ(level->getWL("missing")->total, 0);
    EXPECT_EQ(level->getWL("blanks")->total, 1) << "blank lines are no levels";

    writeLevels("huge", 20000);
    level = build();
    EXPECT_EQ(level->getWL("huge")->total, 10000) << "the grid builds a cell per level";
}

TEST_F(CatalogueTest, MissingOrBrokenCatalogueGivesNoWorlds) {
    Level* level = build();
    EXPECT_TRUE(level->slugs.empty());
    // The second build must read this file and not remember that there was none before, which
    // relies on the clearing in build().
    writePackageFile("worlds.xml", "not xml at all <<");
    level = build();
    EXPECT_TRUE(level->slugs.empty());
    EXPECT_TRUE(level->worlds.empty());
}

TEST_F(CatalogueTest, CompletionsAreStoredAndReloaded) {
    writeCatalogue({{"forest", "30"}});
    Level* level = build();
    LvlWorld* world = level->getWL("forest");
    ASSERT_NE(world, nullptr);
    // The four arguments are stored as they are, joined by commas, with the level index first. The
    // summary "1,5" is one completed level and the next index, 4 + 1, as the current one.
    world->onLevelCompleted(4, 9, 2, 0);
    EXPECT_EQ(store->getStringForKey("lvl_wld_progress_forest"), "4,9,2,0");
    EXPECT_EQ(store->getStringForKey("lvl_wld_forest"), "1,5");

    world->onLevelCompleted(4, 9, 1, 0);  // replayed with fewer stars: one record, new stars
    // Records are written in order of level index, not of play, so level 0 goes in front of level
    // 4. The current level follows the latest completion rather than the furthest: finishing level
    // 0 takes it from 5 back to 1.
    world->onLevelCompleted(0, 12, 3, 0);
    EXPECT_EQ(store->getStringForKey("lvl_wld_progress_forest"), "0,12,3,0;4,9,1,0");
    EXPECT_EQ(world->completed, 2);
    EXPECT_EQ(world->current, 1);

    // With 30 levels the last index is 29, so the usual step to the next level would give 30,
    // which does not exist.
    world->onLevelCompleted(29, 40, 3, 0);  // the last level stays current
    EXPECT_EQ(world->current, 29);
    EXPECT_EQ(store->getStringForKey("lvl_wld_forest"), "3,29");

    // A restart: the summary and the records come back from the store.
    reopenStore();
    level = build();
    world = level->getWL("forest");
    EXPECT_EQ(world->completed, 3);
    EXPECT_EQ(world->current, 29);
    // Only the summary is read while building; the records stay in the store until loadProgress()
    // asks for them.
    EXPECT_TRUE(world->progress.empty());
    world->loadProgress();
    ASSERT_EQ(world->progress.size(), 3u);
    EXPECT_EQ(world->progress.at(4), "4,9,1,0");
    EXPECT_EQ(world->progress.at(29), "29,40,3,0");
}

// The stored text is rewritten as a whole on each completion, so the world has to read the old
// records before adding its own. Otherwise only "2,7,1,0" would be left and levels 0 and 1 would
// be lost. The completed count of 3 includes the two old records.
TEST_F(CatalogueTest, ACompletionNeverDropsRecordsThatWereNotLoaded) {
    writeCatalogue({{"forest", "30"}});
    store->setStringForKey("lvl_wld_progress_forest", "0,5,3,0;1,6,2,0");
    store->setStringForKey("lvl_wld_forest", "2,2");
    LvlWorld* world = build()->getWL("forest");
    world->onLevelCompleted(2, 7, 1, 0);  // no screen loaded the records first
    EXPECT_EQ(store->getStringForKey("lvl_wld_progress_forest"), "0,5,3,0;1,6,2,0;2,7,1,0");
    EXPECT_EQ(store->getStringForKey("lvl_wld_forest"), "3,3");
}

TEST_F(CatalogueTest, GarbageRecordsAreFiledByTheirFirstNumber) {
    writeCatalogue({{"forest", "30"}});
    // Split at the semicolons, the pieces end up under three keys: 0 for those without a number, 3
    // for the two that start with it, where the later wins, and -1. A negative index is kept
    // rather than dropped.
    store->setStringForKey("lvl_wld_progress_forest", "abc;;3,4,1,0;3,2,2,0;,;-1,1");
    LvlWorld* world = build()->getWL("forest");
    world->loadProgress();
    EXPECT_EQ(world->progress.size(), 3u);
    EXPECT_EQ(world->progress.at(0), ",");  // the later piece without a number replaces "abc"
    EXPECT_EQ(world->progress.at(3), "3,2,2,0");
    EXPECT_EQ(world->progress.at(-1), "-1,1");
}

TEST_F(CatalogueTest, ResetWipesEveryWorldAndKeepsTheCurrentChoice) {
    writeCatalogue({{"a", "10"}, {"b", "10"}});
    Level* level = build();
    level->getWL("a")->onLevelCompleted(3, 5, 2, 0);
    level->getWL("b")->onLevelCompleted(0, 5, 2, 0);
    level->setCurrentWorld("b");
    level->setCurrentLevel(1);
    level->getWL("a")->storeBoard(4, "a board in play");
    LvlWorld* old = level->getWL("a");
    level->reset();
    EXPECT_EQ(level->getWL("a")->loadBoard(4), "");  // half-solved boards go with the progress
    for (const char* slug : {"a", "b"}) {
        LvlWorld* w = level->getWL(slug);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->completed, 0);
        EXPECT_EQ(w->current, 0);
        w->loadProgress();
        EXPECT_TRUE(w->progress.empty());
        EXPECT_EQ(store->getStringForKey(std::string("lvl_wld_") + slug), "");
        EXPECT_TRUE(store->hasKey(std::string("lvl_wld_progress_") + slug));
        EXPECT_EQ(store->getStringForKey(std::string("lvl_wld_progress_") + slug), "");
    }
    EXPECT_EQ(level->getCurrentWorld(), "b");
    EXPECT_EQ(level->getCurrentLevel(), 1);
    // A world pointer taken before the reset still points at a live (old) object.
    EXPECT_EQ(old->slug, "a");
}

}  // namespace

namespace {
// What another game on the same folder does to the store between two of this game's reads.
void otherGameStores(const std::string& storePath, const std::string& key, const std::string& value) {
    sqlite3* db = nullptr;
    sqlite3_open(storePath.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv (key, value) VALUES (?1, ?2)", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, value.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
    sqlite3_finalize(st);
    sqlite3_close(db);
}
}  // namespace

// Two games on one folder: this one loaded its records, the other then stored a solve of its
// own; this one's next solve keeps the other's record and counts it.
TEST_F(CatalogueTest, ACompletionKeepsTheRecordsAnotherGameStoredMeanwhile) {
    writeCatalogue({{"forest", "30"}});
    store->setStringForKey("lvl_wld_progress_forest", "0,5,3,0");
    store->setStringForKey("lvl_wld_forest", "1,1");
    LvlWorld* world = build()->getWL("forest");
    world->loadProgress();
    otherGameStores(storePath(), "lvl_wld_progress_forest", "0,5,3,0;2,8,2,0");
    otherGameStores(storePath(), "lvl_wld_forest", "2,3");
    world->onLevelCompleted(1, 7, 1, 0);
    EXPECT_EQ(store->getStringForKey("lvl_wld_progress_forest"), "0,5,3,0;1,7,1,0;2,8,2,0");
    EXPECT_EQ(store->getStringForKey("lvl_wld_forest"), "3,2");
    EXPECT_EQ(world->completed, 3);
    EXPECT_EQ(world->progress.count(2), 1u);
}

// A stored summary is outside input: numbers beyond the catalogue are held to it.
TEST_F(CatalogueTest, AStoredSummaryOutOfRangeIsHeldToTheCatalogue) {
    writeCatalogue({{"forest", "30"}});
    const struct {
        const char* stored;
        int completed, current;
    } rows[] = {{"-7,2147483647", 0, 29}, {"2147483647,-5", 30, 0}, {"12,12", 12, 12}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stored);
        store->setStringForKey("lvl_wld_forest", row.stored);
        LvlWorld* world = build()->getWL("forest");
        EXPECT_EQ(world->completed, row.completed);
        EXPECT_EQ(world->current, row.current);
    }
}

// A slug names the world's level file: one that would lead out of the worlds folder reads no
// file (and says so).
TEST_F(CatalogueTest, ASlugThatLeadsOutOfTheWorldsFolderReadsNoFile) {
    writeCatalogue({{"ok-1_b", "3"}});
    writePackageFile("secret.wld", "2,2,0,0,0;0,1,3,2\n");
    writePackageFile("worlds.xml", "<worlds>" + worldEntry("ok-1_b", "3") + worldEntry("../secret", "3") + "</worlds>");
    testenv::LogCapture log;
    Level* level = build();
    EXPECT_EQ(level->getWL("ok-1_b")->total, 3);
    LvlWorld* bad = level->getWL("../secret");
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->total, 0);
    bad->processLevelData(0);
    EXPECT_TRUE(bad->getLevelRows().empty());
    EXPECT_TRUE(log.contains("slug '../secret' refused"));
}

// Without a store (it could not be opened this session) solves still count in the game: each
// later solve keeps the earlier ones.
TEST_F(CatalogueTest, SolvesCountInTheGameWhenTheStoreKeepsNothing) {
    writeCatalogue({{"forest", "30"}});
    LvlWorld* world = build()->getWL("forest");
    std::ofstream(env->dataDir() + "blocker") << "a file where the store's folder would be";
    testenv::LogCapture quiet;
    ASSERT_FALSE(store->open(env->dataDir() + "blocker/store.sqlite"));
    world->onLevelCompleted(0, 5, 3, 0);
    world->onLevelCompleted(1, 6, 2, 0);
    EXPECT_EQ(world->completed, 2);
    EXPECT_EQ(world->progress.size(), 2u);
}
