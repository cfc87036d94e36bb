#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <memory>

#include "engine/Log.h"
#include "progress/LevelLine.h"
#include "progress/LvlWorld.h"
#include "tests/config/DataEnv.h"

namespace {

using testdata::DataEnv;
using Rows = std::vector<std::vector<int>>;

class LevelFileTest : public DataEnv {
protected:
    void SetUp() override {
        DataEnv::SetUp();
        world.slug = "pack";
        capture = std::make_unique<testenv::LogCapture>();
    }
    void TearDown() override {
        capture.reset();
        DataEnv::TearDown();
    }
    size_t logged() const { return capture->lines().size() - logMark; }
    void markLog() { logMark = capture->lines().size(); }
    Rows load(const std::string& file, int level) {
        writePackageFile("worlds/pack.wld", file);
        world.processLevelData(level);
        return world.levelRows;
    }
    LvlWorld world;
    std::unique_ptr<testenv::LogCapture> capture;
    size_t logMark = 0;
};

TEST_F(LevelFileTest, LinesAreCountedWithoutEmptyOnes) {
    const std::string file = "2,2;0,1;2,3\n\n\n3,3;0,8\n";
    EXPECT_EQ(load(file, 0), (Rows{{2, 2}, {0, 1}, {2, 3}}));
    EXPECT_EQ(load(file, 1), (Rows{{3, 3}, {0, 8}}));
    // Beyond the last line, or negative: the rows stay as they were.
    EXPECT_EQ(load(file, 2), (Rows{{3, 3}, {0, 8}}));
    EXPECT_EQ(load(file, -1), (Rows{{3, 3}, {0, 8}}));
    EXPECT_EQ(load("", 0), (Rows{{3, 3}, {0, 8}}));
    std::remove((packageDir() + "/worlds/pack.wld").c_str());
    world.processLevelData(0);
    EXPECT_EQ(world.levelRows, (Rows{{3, 3}, {0, 8}}));
    EXPECT_EQ(logged(), 0u);
}

TEST_F(LevelFileTest, CrLfFilesAndTheNulCut) {
    const std::string crlf = "2,2;0,1;2,3\r\n\r\n3,3;0,8\r\n";
    EXPECT_EQ(load(crlf, 0), (Rows{{2, 2}, {0, 1}, {2, 3}}));
    EXPECT_EQ(load(crlf, 1), Rows{});  // the lone CR counts as a level with no rows
    EXPECT_EQ(load(crlf, 2), (Rows{{3, 3}, {0, 8}}));
    const std::string cut = std::string("2,2;0,1\n2,2;1,0\0\n3,3;0,8\n", 24);
    EXPECT_EQ(load(cut, 1), (Rows{{2, 2}, {1, 0}}));
    EXPECT_EQ(load(cut, 2), (Rows{{2, 2}, {1, 0}}));  // after the NUL nothing counts
}

TEST_F(LevelFileTest, UnplayableLevelsAreRejectedWithOneLogLine) {
    // Which lines cannot be set up is the reader's (LevelLineTest); here, what loading one does.
    const char* bad[] = {
        "5",         // header with one value
        "3,3;0,1;",  // fine (control, checked below)
        "3,3;0,9",   // rope end off a 3 x 3 board
    };
    const bool playable[] = {false, true, false};
    for (size_t i = 0; i < sizeof(bad) / sizeof(bad[0]); ++i) {
        world.levelRows = {{9, 9}};
        markLog();
        Rows rows = load(bad[i], 0);
        if (playable[i]) {
            EXPECT_FALSE(rows.empty()) << bad[i];
            EXPECT_EQ(logged(), 0u) << bad[i];
        } else {
            EXPECT_TRUE(rows.empty()) << bad[i];
            EXPECT_EQ(logged(), 1u) << bad[i];
        }
    }
}

TEST_F(LevelFileTest, HugeLinesDoNotHurt) {
    std::string commas = "5,5;0,1;" + std::string(100000, ',') + ";" + std::string(5000, '9');
    Rows rows = load(commas, 0);
    EXPECT_TRUE(rows.empty());  // the comma segment becomes an empty rope row: rejected
    EXPECT_EQ(logged(), 1u);
}

}  // namespace
