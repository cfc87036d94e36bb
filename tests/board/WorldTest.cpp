// The puzzle world: level set-up, touch routing, flows and fill, the record.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "board/Grid.h"
#include "board/Rope.h"
#include "board/World.h"
#include "engine/Log.h"
#include "progress/Level.h"
#include "progress/LvlWorld.h"
#include "tests/board/BoardSupport.h"

using boardtest::BoardEnv;
using boardtest::Puzzle;
using engine::Vec2;

TEST(WorldTest, CountsFlowsAndTheCoveredShareOfTheBoard) {
    BoardEnv env;
    // Rope 0 completed with four path cells, rope 1 with two path cells drawn, rope 2 untouched.
    Puzzle p("5,0,0,0,0;0,5,10,15,20,21;2,7,8,9,4;24,19,14");
    p.dragKeys({0, 5, 10, 15, 20, 21});
    p.dragKeys({2, 7, 8});
    EXPECT_EQ(p.world().getFlows(), 1);
    EXPECT_EQ(p.world().getFill(), 32);  // (6 + 2) * 100 / 25
    EXPECT_EQ(p.world().recountFlow(), 32);

    Puzzle full("3,0;0,3,6,7,8;1,4,5,2");
    full.dragKeys({0, 3, 6, 7, 8});
    full.dragKeys({2, 5, 4, 1});
    EXPECT_EQ(full.world().getFlows(), 2);
    EXPECT_EQ(full.world().getFill(), 100);
}

TEST(WorldTest, RoutesTheBoardTouchToTheRopeUnderTheFinger) {
    BoardEnv env;
    Puzzle p("5,0,0,0,0;10,11,12,13,14;2,7,12,17,22");
    World& w = p.world();
    w.touchBegan(p.at(3, 3));  // an empty cell
    EXPECT_EQ(w.getActiveRope(), nullptr);
    w.touchBegan(Vec2(-500, -500));  // off the board
    EXPECT_EQ(w.getActiveRope(), nullptr);
    w.touchMoved(p.at(0, 3));  // no drag: ignored
    w.touchEnded(p.at(0, 3));
    EXPECT_EQ(w.getSteps(), 0);

    w.touchBegan(p.at(0, 2));
    EXPECT_EQ(w.getActiveRope(), &p.rope(0));
    w.touchMoved(p.at(1, 2));
    w.touchMoved(Vec2(2000, 2000));  // off the board: dropped
    w.touchMoved(p.at(2, 2));
    // Lifting off the board ends the drag at the rope's tip.
    w.touchEnded(Vec2(-1000, 280));
    EXPECT_EQ(w.getActiveRope(), nullptr);
    EXPECT_EQ(p.path(0), (std::vector<int>{11, 12}));
    EXPECT_EQ(p.color(2, 2), 0);
    EXPECT_EQ(w.getFill(), 8);
    EXPECT_EQ(w.getRope(-1), nullptr);
    EXPECT_EQ(w.getRope(2), nullptr);
}

TEST(WorldTest, SetsUpTheCurrentLevelOfTheCurrentWorldWithItsRecord) {
    BoardEnv env;
    auto* levels = new LvlWorld();
    levels->slug = "boardtest";
    levels->total = 3;
    levels->progress[1] = "1,14,2,0";
    Level::getInstance()->addWL("boardtest", levels);
    Level::getInstance()->setCurrentWorld("boardtest");
    Level::getInstance()->setCurrentLevel(1);

    auto world = World::create();
    EXPECT_EQ(World::getInstance(), world.get());
    world->setup(700, 700);
    ASSERT_NE(world->getGrid(), nullptr);
    EXPECT_EQ(Grid::getInstance(), world->getGrid());
    EXPECT_EQ(world->getGrid()->getColumns(), 4);
    EXPECT_EQ(world->getGrid()->getRows(), 4);
    ASSERT_EQ(world->getRopesCount(), 2);
    EXPECT_EQ(world->getRope(1)->getStart(), Vec2(0, 3));
    EXPECT_EQ(world->getRope(1)->getEnd(), Vec2(3, 3));
    EXPECT_EQ(world->getRope(1)->getSolution(), (std::vector<int>{12, 13, 14, 15}));
    EXPECT_EQ(world->getRecord(), 14);

    Level::getInstance()->setCurrentLevel(0);  // never solved: record 0
    auto other = World::create();
    other->setup(700, 700);
    EXPECT_EQ(other->getRecord(), 0);
    EXPECT_EQ(other->getGrid()->getColumns(), 3);
    EXPECT_EQ(World::getInstance(), other.get());
    other.reset();
    EXPECT_EQ(World::current(), nullptr);  // the older world never becomes current again
    Level::getInstance()->setCurrentWorld("");
}

TEST(WorldTest, CurrentInstancesNeverNameADestroyedPuzzle) {
    BoardEnv env;
    auto first = std::make_unique<Puzzle>("3,0;0,1,2");
    Grid* firstGrid = &first->grid();
    EXPECT_EQ(Grid::current(), firstGrid);
    auto second = std::make_unique<Puzzle>("4,0;0,1");
    EXPECT_EQ(World::current(), &second->world());
    first.reset();  // the older puzzle goes last: the newer stays current
    EXPECT_EQ(World::current(), &second->world());
    EXPECT_EQ(Grid::current(), &second->grid());
    second.reset();
    EXPECT_EQ(World::current(), nullptr);
    EXPECT_EQ(Grid::current(), nullptr);
    // Asking with no puzzle names nothing: no empty board is made up.
    EXPECT_EQ(World::getInstance(), nullptr);
    EXPECT_EQ(Grid::getInstance(), nullptr);
}

TEST(WorldTest, AHintWhileAnotherFingerDragsEndsThatDragFirst) {
    BoardEnv env;
    Puzzle p("5,0,0,0,0;10,11,12,13,14;2,7,12,17,22");
    p.drag({{2, 0}, {2, 1}}, /*lift=*/false);  // a finger on rope 1
    ASSERT_EQ(p.world().getActiveRope(), &p.rope(1));
    EXPECT_EQ(p.world().makeHelp(), 1);     // the hint goes to rope 0
    EXPECT_TRUE(p.rope(0).isCorrect());
    EXPECT_EQ(p.path(1), (std::vector<int>{7}));  // rope 1 kept what the finger drew
    EXPECT_EQ(p.world().getActiveRope(), nullptr);
    p.move(2, 2);  // the old finger's moves no longer draw
    EXPECT_EQ(p.path(1), (std::vector<int>{7}));
    EXPECT_EQ(boardtest::inconsistency(p.world()), "");
}

// A drag called off (a second finger turned it into a zoom) leaves the board as it was before
// the drag: its rope's cells and the cells of a rope it ran over, and the step counter. Guards
// against a cancel that commits the half-drawn drag, or one that erases the rope it began on.
TEST(WorldTest, ACancelledDragPutsTheBoardBackAsItWasBeforeIt) {
    BoardEnv env;
    Puzzle p("5,0,0,0,0;10,11,12,13,14;2,7,12,17,22");
    World& w = p.world();
    p.dragKeys({10, 11});
    p.dragKeys({2, 7, 12, 17});
    ASSERT_EQ(w.getSteps(), 2);
    const int fill = w.getFill();

    // From rope 0's far endpoint, over rope 1 at 12, then called off.
    p.dragKeys({14, 13, 12, 11}, /*lift=*/false);
    ASSERT_EQ(w.getSteps(), 3);
    w.touchCancelled();
    EXPECT_EQ(w.getActiveRope(), nullptr);
    EXPECT_EQ(p.path(0), (std::vector<int>{11}));
    EXPECT_EQ(p.path(1), (std::vector<int>{7, 12, 17}));
    EXPECT_EQ(p.color(2, 2), 1) << "the crossed cell is rope 1's again";
    EXPECT_EQ(p.color(3, 2), -1);
    EXPECT_EQ(w.getSteps(), 2);
    EXPECT_EQ(w.getLastRopeColor(), 1);
    EXPECT_EQ(w.getFill(), fill);
    EXPECT_EQ(boardtest::inconsistency(w, /*soundLevel=*/false), "");

    // A drag begun on a path cell (which cuts the rope back to it) is put back whole too.
    p.dragKeys({7, 8}, /*lift=*/false);
    w.touchCancelled();
    EXPECT_EQ(p.path(1), (std::vector<int>{7, 12, 17}));

    // A drag that completed its rope has committed it (and cut the rope it ran over): called
    // off, it ends as a lift does.
    p.dragKeys({10, 11, 12, 13, 14}, /*lift=*/false);
    w.touchCancelled();
    EXPECT_TRUE(p.rope(0).getCompleted());
    EXPECT_EQ(p.path(1), (std::vector<int>{7}));
    EXPECT_EQ(boardtest::inconsistency(w, /*soundLevel=*/false), "");
    w.touchCancelled();  // no drag: nothing happens
    EXPECT_TRUE(p.rope(0).getCompleted());
}

namespace {
std::vector<std::string>* g_logged = nullptr;
void keepLine(const char* line) { g_logged->push_back(line); }
}  // namespace

// Guards against a board that is lost when its level is left, and against a stored board that
// no longer fits its level (a changed pack, a damaged text) being laid on it.
TEST(WorldTest, ABoardLeftHalfSolvedComesBackAndOneThatNoLongerFitsIsDroppedWithOneLogLine) {
    BoardEnv env;
    auto* levels = new LvlWorld();
    levels->slug = "boardtest";
    levels->total = 3;
    Level::getInstance()->addWL("boardtest", levels);
    Level::getInstance()->setCurrentWorld("boardtest");
    Level::getInstance()->setCurrentLevel(1);  // 4 x 4: rope 0 from (0,0) to (0,2), rope 1 along the top
    {
        auto world = World::create();
        world->setup(700, 700);
        Grid* grid = world->getGrid();
        world->touchBegan(grid->getAbsolutePosition(Vec2(0, 0)));
        world->touchMoved(grid->getAbsolutePosition(Vec2(0, 1)));
        world->touchEnded(grid->getAbsolutePosition(Vec2(0, 1)));
        EXPECT_EQ(world->getSteps(), 1);
    }
    auto again = World::create();
    again->setup(700, 700);
    EXPECT_EQ(again->getRope(0)->getPath(), (std::map<int, int>{{0, 4}}));
    EXPECT_EQ(again->getSteps(), 1);
    EXPECT_EQ(again->getGrid()->getSquare(4)->getColor(), 0);

    // The same text on another level of the pack does not fit it.
    const std::string kept = levels->loadBoard(1);
    levels->storeBoard(0, kept);
    Level::getInstance()->setCurrentLevel(0);
    std::vector<std::string> logged;
    g_logged = &logged;
    engine::setLogSink(keepLine);
    auto other = World::create();
    other->setup(700, 700);
    engine::setLogSink(nullptr);
    EXPECT_EQ(logged, (std::vector<std::string>{"kept board of boardtest level 0 does not fit the level; it starts fresh"}));
    EXPECT_TRUE(other->getRope(0)->getPath().empty());
    EXPECT_EQ(other->getSteps(), 0);
    EXPECT_EQ(levels->loadBoard(0), "");
    EXPECT_EQ(levels->loadBoard(1), kept);  // the board of the level it belongs to stays
    Level::getInstance()->setCurrentWorld("");
}
