// The shipped catalogue and level packs read through the game's own reader: every world is
// listed with its level count, and every level of every pack loads as a playable board.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/XmlSetting.h"
#include "progress/Level.h"
#include "progress/LevelLine.h"
#include "progress/LvlWorld.h"
#include "tests/support/TestEnv.h"

namespace {

TEST(ShippedLevelsTest, EveryLevelOfEveryWorldLoads) {
    testenv::TestEnv::Options options;
    options.packageDir = std::string(STRANDIX_SOURCE_DIR) + "/assets";
    testenv::TestEnv env(options);
    testenv::LogCapture log;
    XmlSetting::getInstance()->clear();
    Level* catalogue = Level::getInstance();
    catalogue->setup();
    ASSERT_FALSE(catalogue->slugs.empty()) << "assets/worlds.xml lists no world";
    for (const std::string& slug : catalogue->slugs) {
        LvlWorld* world = catalogue->getWL(slug);
        ASSERT_NE(world, nullptr) << slug;
        EXPECT_GT(world->total, 0) << slug;
        for (int level = 0; level < world->total; ++level) {
            world->levelRows.clear();
            world->processLevelData(level);
            ASSERT_FALSE(world->levelRows.empty()) << slug << " level " << level << " is missing or malformed";
            const LevelLine line = LevelLine::ofRows(world->levelRows);
            EXPECT_EQ(line.malformation(), nullptr) << slug << " level " << level;
            // A tunnel count in the header comes with exactly its keys.
            const auto& header = world->levelRows[0];
            if (header.size() > 4 && header[4] > 0) {
                EXPECT_FALSE(line.tunnels().empty()) << slug << " level " << level;
            }
        }
        // One line more than the total is not there.
        world->levelRows = {{1}};
        world->processLevelData(world->total);
        EXPECT_EQ(world->levelRows, (std::vector<std::vector<int>>{{1}})) << slug << " has more lines than levels";
    }
    EXPECT_TRUE(log.lines().empty()) << (log.lines().empty() ? "" : log.lines().front());
    XmlSetting::getInstance()->clear();
}

}  // namespace
