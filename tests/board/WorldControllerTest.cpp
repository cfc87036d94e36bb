// The victory test: stars, the record, one count per solve, and a second victory only after
// the board changed.
#include <gtest/gtest.h>

#include "board/BoardEvents.h"
#include "board/World.h"
#include "board/WorldController.h"
#include "progress/Level.h"
#include "progress/LvlWorld.h"
#include "tests/board/BoardSupport.h"

using boardtest::BoardEnv;
using boardtest::Puzzle;

TEST(WorldControllerTest, StarsFollowTheExtraStepsAndTheBoardHeight) {
    struct Row {
        int rows, ropes, steps, stars;
    } rows[] = {
        {7, 5, 5, 3}, {7, 5, 7, 2}, {7, 5, 10, 1}, {7, 5, 11, 0},
        {10, 8, 9, 3}, {10, 8, 12, 2}, {10, 8, 10, 2}, {10, 8, 17, 1}, {10, 8, 18, 0},
        {9, 4, 5, 3}, {14, 4, 13, 1},
        {8, 4, 5, 3}, {8, 4, 6, 2}, {8, 4, 7, 2}, {8, 4, 8, 1}, {8, 4, 11, 1}, {8, 4, 12, 0},
        {6, 4, 4, 3}, {6, 4, 5, 2}, {6, 4, 6, 1}, {6, 4, 8, 1}, {6, 4, 9, 0},
        {5, 3, 3, 3}, {5, 3, 4, 2}, {5, 3, 5, 1}, {5, 3, 6, 0}, {3, 2, 4, 1},
        {7, 5, 4, 0},  // fewer steps than ropes counts as very many
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "rows " << r.rows << " ropes " << r.ropes << " steps " << r.steps);
        EXPECT_EQ(WorldController::starsFor(r.rows, r.steps, r.ropes), r.stars);
    }
}

TEST(WorldControllerTest, TheRecordIsTheLowerStepCountOrTheFirst) {
    EXPECT_EQ(WorldController::bestSteps(12, 15), 12);
    EXPECT_EQ(WorldController::bestSteps(12, 9), 9);
    EXPECT_EQ(WorldController::bestSteps(0, 15), 15);
    EXPECT_EQ(WorldController::bestSteps(12, 12), 12);
}

namespace {

class VictoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        levels_ = new LvlWorld();
        levels_->slug = "victorytest";
        levels_->total = 5;
        Level::getInstance()->addWL("victorytest", levels_);
        Level::getInstance()->setCurrentWorld("victorytest");
        Level::getInstance()->setCurrentLevel(2);
        controller_ = WorldController::create();
        // 3 x 3 with two ropes covering every cell.
        puzzle_ = std::make_unique<Puzzle>("3,0;0,3,6,7,8;1,4,5,2");
        controller_->setup(&puzzle_->world());
        BoardEvents::solved = [this](const SolveResult& result) {
            ++solves_;
            last_ = result;
        };
    }
    void TearDown() override {
        BoardEvents::solved = nullptr;
        puzzle_.reset();
        controller_.reset();
        Level::getInstance()->setCurrentWorld("");
    }
    void solve() {
        puzzle_->dragKeys({0, 3, 6, 7, 8});
        puzzle_->dragKeys({1, 4, 5, 2});
    }
    int solves() const { return solves_; }
    std::string stored() const {
        auto it = levels_->progress.find(2);
        return it == levels_->progress.end() ? "" : it->second;
    }

    BoardEnv env_;
    LvlWorld* levels_ = nullptr;
    std::unique_ptr<WorldController> controller_;
    std::unique_ptr<Puzzle> puzzle_;
    int solves_ = 0;  // reports of a solve
    SolveResult last_;  // what the last report carried
};

}  // namespace

TEST_F(VictoryTest, IsDeclaredOnTheFirstTickAfterTheLastLiftAndCountedOnce) {
    puzzle_->dragKeys({0, 3, 6, 7, 8});
    puzzle_->dragKeys({1, 4, 5, 2}, /*lift=*/false);  // complete, finger still down
    controller_->updateWorld(0.1f);
    EXPECT_FALSE(controller_->getFinished());
    puzzle_->world().touchEnded(puzzle_->atKey(2));
    controller_->updateWorld(0.1f);
    EXPECT_TRUE(controller_->getFinished());
    EXPECT_EQ(solves(), 1);
    EXPECT_EQ(stored(), "2,2,3,0");  // two ropes in two steps on a 3-row board: 3 stars
    // The report carries what was stored.
    EXPECT_EQ(last_.steps, 2);
    EXPECT_EQ(last_.stars, 3);
    EXPECT_EQ(last_.record, 2);
    controller_->updateWorld(0.1f);
    controller_->updateWorld(0.1f);
    EXPECT_EQ(solves(), 1);
    // Touches are dropped once solved.
    controller_->touchBegan(puzzle_->atKey(0));
    controller_->touchEnded(puzzle_->atKey(0));
    EXPECT_TRUE(puzzle_->rope(0).getCompleted());
}

TEST_F(VictoryTest, NeedsEveryCellCovered) {
    Puzzle open("3,0;0,1,2;3,4,5");  // the top row stays empty
    controller_->setup(&open.world());
    open.dragKeys({0, 1, 2});
    open.dragKeys({3, 4, 5});
    ASSERT_EQ(open.world().getFlows(), 2);
    ASSERT_EQ(open.world().getFill(), 66);
    controller_->updateWorld(0.1f);
    EXPECT_FALSE(controller_->getFinished());
    EXPECT_EQ(solves(), 0);
    controller_->setup(&puzzle_->world());
}

TEST_F(VictoryTest, StoresTheBetterOfRecordAndSteps) {
    solve();
    puzzle_->world().setRecord(1);
    puzzle_->world().setSteps(3);
    controller_->updateWorld(0.1f);
    EXPECT_EQ(stored(), "2,1,2,0");  // record kept, stars from this solve's 3 steps
}

TEST_F(VictoryTest, ComesAgainOnlyAfterTheBoardChangedSinceTheDialogClosed) {
    solve();
    controller_->updateWorld(0.1f);
    ASSERT_EQ(solves(), 1);
    // The dialog's close button resets the controller.
    controller_->setFinished(false);
    controller_->setChanged(false);
    controller_->updateWorld(0.1f);
    EXPECT_FALSE(controller_->getFinished());
    EXPECT_EQ(solves(), 1);
    // Erase a rope (the fill drops) and draw it again.
    puzzle_->world().touchBegan(puzzle_->atKey(0));
    puzzle_->world().touchEnded(puzzle_->atKey(0));
    EXPECT_TRUE(controller_->getChanged());
    controller_->updateWorld(0.1f);
    EXPECT_FALSE(controller_->getFinished());
    puzzle_->dragKeys({0, 3, 6, 7, 8});
    controller_->updateWorld(0.1f);
    EXPECT_TRUE(controller_->getFinished());
    EXPECT_EQ(solves(), 2);
    // Three steps now (the erase counted one), the record of two stays.
    EXPECT_EQ(puzzle_->world().getSteps(), 3);
    EXPECT_EQ(stored(), "2,2,2,0");
}

TEST_F(VictoryTest, ASecondSolveNeverStoresAWorseRecordThanTheFirst) {
    solve();
    controller_->updateWorld(0.1f);
    ASSERT_EQ(stored(), "2,2,3,0");
    EXPECT_EQ(puzzle_->world().getRecord(), 2);
    controller_->setFinished(false);
    controller_->setChanged(false);
    puzzle_->world().touchBegan(puzzle_->atKey(0));  // erase rope 0: step 3
    puzzle_->world().touchEnded(puzzle_->atKey(0));
    puzzle_->dragKeys({2, 5, 4, 1});                 // rope 1 again: step 4
    puzzle_->dragKeys({0, 3, 6, 7, 8});              // rope 0 again: step 5
    controller_->updateWorld(0.1f);
    ASSERT_EQ(solves(), 2);
    EXPECT_EQ(stored(), "2,2,0,0");  // five steps earn no star, but the record stays two
}
