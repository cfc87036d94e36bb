// The rope rules: drawing, cutting, crossing and restoring, completion, correctness and hints.
#include <gtest/gtest.h>

#include <sstream>

#include "board/Rope.h"
#include "board/Square.h"
#include "board/World.h"
#include "tests/board/BoardSupport.h"
#include "uikit/NSprite.h"

using boardtest::BoardEnv;
using boardtest::Puzzle;
using engine::Vec2;

namespace {

// 5 x 5: rope 0 along the middle row (keys 10..14), rope 1 up the middle column (2, 7, 12, 17,
// 22); both solutions use key 12, so each can run over the other there.
const char* kCross = "5,0,0,0,0;10,11,12,13,14;2,7,12,17,22";

std::string texture(NSprite* sprite) {
    if (!sprite || !sprite->getTexture()) return "(none)";
    return sprite->getTexture()->getPath();
}
// What the line slot draws: its picture, or "(hidden)" when the sprite is made invisible (a
// line hidden beyond a crossing keeps its picture for when it shows again).
std::string line(Square* s) {
    NSprite* sprite = s->getLineSprite();
    return sprite && !sprite->isVisible() ? "(hidden)" : texture(sprite);
}
std::string mask(Square* s) { return texture(s->getMaskSprite()); }

}  // namespace

TEST(RopeTest, DraggingFromAnEndpointToItsTwinCompletesTheRopeAndIgnoresTheRestOfTheDrag) {
    BoardEnv env;
    Puzzle p(kCross);
    p.drag({{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}, /*lift=*/false);
    Rope& r = p.rope(0);
    EXPECT_TRUE(r.getCompleted());
    EXPECT_FALSE(r.getTouchEnable());
    EXPECT_EQ(env.count("complete"), 1);
    EXPECT_EQ(p.path(0), (std::vector<int>{11, 12, 13}));
    // Completion commits at once, before the finger lifts.
    EXPECT_EQ(p.color(2, 2), 0);
    p.move(4, 3);
    p.move(4, 4);
    EXPECT_EQ(p.path(0), (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(p.color(4, 3), -1);
    p.up(4, 4);
    EXPECT_TRUE(r.getCompleted());
    EXPECT_TRUE(r.getTouchEnable());
    EXPECT_TRUE(r.getSaved());
    EXPECT_EQ(r.getSize(), 5);
    EXPECT_EQ(p.world().getFlows(), 1);
    EXPECT_EQ(p.world().getFill(), 20);
    EXPECT_EQ(boardtest::inconsistency(p.world()), "");
}

TEST(RopeTest, TouchingAnEndpointErasesTheLineAndRestartsFromItCountingOneStepPerRopeChange) {
    BoardEnv env;
    Puzzle p(kCross);
    World& w = p.world();
    p.drag({{0, 2}, {1, 2}, {2, 2}});
    EXPECT_EQ(w.getSteps(), 1);
    EXPECT_EQ(w.getLastRopeColor(), 0);

    // The far endpoint: the line is erased, start and end swap.
    p.down(4, 2);
    EXPECT_TRUE(p.path(0).empty());
    EXPECT_EQ(p.color(1, 2), -1);
    EXPECT_EQ(p.color(2, 2), -1);
    EXPECT_EQ(p.rope(0).getStart(), Vec2(4, 2));
    EXPECT_EQ(p.rope(0).getEnd(), Vec2(0, 2));
    p.move(3, 2);
    p.up(3, 2);
    EXPECT_EQ(p.path(0), (std::vector<int>{13}));
    EXPECT_EQ(w.getSteps(), 1);  // the same rope again

    p.drag({{2, 0}, {2, 1}});
    EXPECT_EQ(w.getSteps(), 2);
    p.down(0, 2);
    p.up(0, 2);
    EXPECT_EQ(w.getSteps(), 3);
    EXPECT_TRUE(p.path(0).empty());
    EXPECT_EQ(boardtest::inconsistency(w), "");
}

TEST(RopeTest, TouchingAMiddleCellCutsBackToItWithoutCountingAStep) {
    BoardEnv env;
    Puzzle p(kCross);
    p.drag({{0, 2}, {1, 2}, {2, 2}, {3, 2}});
    p.drag({{2, 0}, {2, 1}});
    const int steps = p.world().getSteps();
    p.down(1, 2);
    EXPECT_EQ(p.path(0), (std::vector<int>{11}));
    EXPECT_EQ(p.world().getLastRopeColor(), 0);
    p.move(1, 3);
    p.up(1, 3);
    EXPECT_EQ(p.path(0), (std::vector<int>{11, 16}));
    EXPECT_EQ(p.color(2, 2), -1);
    EXPECT_EQ(p.color(3, 2), -1);
    EXPECT_EQ(p.world().getSteps(), steps);
    EXPECT_EQ(boardtest::inconsistency(p.world()), "");
}

TEST(RopeTest, DraggingBackOverTheLineShortensItToTheCellUnderTheFinger) {
    BoardEnv env;
    Puzzle p(kCross);
    p.drag({{0, 2}, {1, 2}, {2, 2}, {3, 2}}, false);
    p.move(2, 2);
    EXPECT_EQ(p.path(0), (std::vector<int>{11, 12}));
    EXPECT_EQ(line(p.square(3, 2)), "blank.png");
    EXPECT_EQ(mask(p.square(3, 2)), "blank.png");
    p.move(1, 2);
    p.move(0, 2);  // back onto the start: the whole line goes
    EXPECT_TRUE(p.path(0).empty());
    p.move(1, 2);
    p.up(1, 2);
    EXPECT_EQ(p.path(0), (std::vector<int>{11}));
    EXPECT_EQ(p.square(3, 2)->getTempColor(), -1);
    EXPECT_EQ(boardtest::inconsistency(p.world()), "");
}

TEST(RopeTest, RunningOverAnotherLineHidesItBeyondTheCrossingAndWithdrawingRestoresIt) {
    BoardEnv env;
    Puzzle p(kCross);
    p.drag({{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}});
    ASSERT_TRUE(p.rope(0).getCompleted());
    env.clearSounds();

    p.drag({{2, 0}, {2, 1}, {2, 2}}, false);
    Square* crossed = p.square(2, 2);
    EXPECT_TRUE(crossed->getIsCrossed());
    EXPECT_EQ(crossed->getColor(), 0);
    EXPECT_EQ(crossed->getTempColor(), 1);
    EXPECT_TRUE(p.rope(0).getIsCrossing());
    EXPECT_EQ(line(p.square(1, 2)), "flow/line_0.png");  // before the crossing: kept
    EXPECT_EQ(line(p.square(3, 2)), "(hidden)");         // beyond it: hidden
    EXPECT_EQ(line(p.square(4, 2)), "(hidden)");         // the end too
    EXPECT_FALSE(p.square(3, 2)->getLinePointSprite()->isVisible());
    EXPECT_EQ(mask(p.square(3, 2)), "flow/mask_0.png");  // tints stay
    EXPECT_EQ(line(crossed), "flow/line_1.png");

    // A crossed rope ignores touches.
    p.rope(0).onTouchBegan(Vec2(0, 2), p.at(0, 2));
    EXPECT_EQ(p.path(0), (std::vector<int>{11, 12, 13}));
    EXPECT_EQ(p.world().getSteps(), 2);

    p.move(2, 1);  // withdraw
    EXPECT_FALSE(crossed->getIsCrossed());
    EXPECT_EQ(crossed->getColor(), 0);
    EXPECT_FALSE(p.rope(0).getIsCrossing());
    EXPECT_TRUE(p.rope(0).getCompleted());
    EXPECT_EQ(line(crossed), "flow/line_0.png");
    EXPECT_EQ(line(p.square(3, 2)), "flow/line_0.png");
    EXPECT_EQ(line(p.square(4, 2)), "flow/line_0.png");
    EXPECT_TRUE(p.square(3, 2)->getLinePointSprite()->isVisible());
    p.up(2, 1);
    EXPECT_EQ(env.count("cross"), 0);
    EXPECT_EQ(p.world().getFlows(), 1);
    EXPECT_EQ(boardtest::inconsistency(p.world()), "");
}

TEST(RopeTest, LiftingOverAnotherLineCutsItAtTheFirstCrossedCell) {
    BoardEnv env;
    Puzzle p(kCross);
    p.drag({{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}});
    env.clearSounds();
    p.drag({{2, 0}, {2, 1}, {2, 2}, {2, 3}});
    Rope& cut = p.rope(0);
    EXPECT_FALSE(cut.getCompleted());
    EXPECT_FALSE(cut.getIsCrossing());
    EXPECT_EQ(p.path(0), (std::vector<int>{11}));
    EXPECT_EQ(p.color(2, 2), 1);
    EXPECT_EQ(p.color(3, 2), -1);
    EXPECT_EQ(mask(p.square(3, 2)), "blank.png");
    EXPECT_EQ(mask(p.square(4, 2)), "blank.png");  // the far end no longer reached
    EXPECT_EQ(line(p.square(2, 2)), "flow/line_1.png");
    EXPECT_EQ(env.count("cross"), 1);
    EXPECT_EQ(p.world().getFlows(), 0);
    EXPECT_EQ(p.path(1), (std::vector<int>{7, 12, 17}));
    EXPECT_EQ(boardtest::inconsistency(p.world()), "");

    // The cut rope can be drawn again at once.
    p.drag({{1, 2}, {1, 3}});
    EXPECT_EQ(p.path(0), (std::vector<int>{11, 16}));
}

TEST(RopeTest, CrossingOneRopeTwiceAndWithdrawingFromTheLaterCrossingKeepsItHiddenAndBlocked) {
    BoardEnv env;
    // Rope 0 runs up column 1 (keys 1, 6, 11, 16, 21) between (0,0) and (0,4); rope 1 runs from
    // (0,2) right across it at (1,2), up, and back across it at (1,3) to (0,3).
    Puzzle p("5,0,0,0,0;0,1,6,11,16,21,20;10,11,12,17,16,15");
    p.dragKeys({0, 1, 6, 11, 16, 21, 20});
    ASSERT_TRUE(p.rope(0).getCompleted());
    p.dragKeys({10, 11, 12, 17, 16}, false);
    EXPECT_TRUE(p.squareOfKey(11)->getIsCrossed());
    EXPECT_TRUE(p.squareOfKey(16)->getIsCrossed());

    p.world().touchMoved(p.atKey(17));  // withdraw from the later crossing only
    EXPECT_FALSE(p.squareOfKey(16)->getIsCrossed());
    EXPECT_EQ(p.squareOfKey(16)->getColor(), 0);
    EXPECT_TRUE(p.rope(0).getIsCrossing());
    EXPECT_EQ(line(p.squareOfKey(16)), "blank.png");  // given back, and blank as it is beyond the crossing
    for (int key : {21, 20}) EXPECT_EQ(line(p.squareOfKey(key)), "(hidden)") << key;
    EXPECT_EQ(line(p.squareOfKey(6)), "flow/line_0.png");
    p.world().touchBegan(p.atKey(0));  // a drag is active: ignored
    EXPECT_EQ(p.world().getActiveRope(), &p.rope(1));

    p.world().touchEnded(p.atKey(17));
    EXPECT_EQ(p.path(0), (std::vector<int>{1, 6}));
    EXPECT_FALSE(p.rope(0).getIsCrossing());
    EXPECT_FALSE(p.rope(0).getCompleted());
    EXPECT_EQ(p.squareOfKey(16)->getColor(), -1);
    EXPECT_EQ(p.squareOfKey(21)->getColor(), -1);
    EXPECT_EQ(p.squareOfKey(11)->getColor(), 1);
    EXPECT_EQ(p.path(1), (std::vector<int>{11, 12, 17}));
    EXPECT_EQ(boardtest::inconsistency(p.world()), "");
}

TEST(RopeTest, CommittingOverTwoCrossingsOfOneRopeCutsItAtTheEarlierOne) {
    BoardEnv env;
    Puzzle p("5,0,0,0,0;0,1,6,11,16,21,20;10,11,12,17,16,15");
    p.dragKeys({0, 1, 6, 11, 16, 21, 20});
    p.dragKeys({10, 11, 12, 17, 16, 15});
    EXPECT_TRUE(p.rope(1).getCompleted());
    EXPECT_EQ(p.path(0), (std::vector<int>{1, 6}));
    EXPECT_EQ(p.squareOfKey(16)->getColor(), 1);
    EXPECT_EQ(p.squareOfKey(21)->getColor(), -1);
    EXPECT_EQ(boardtest::inconsistency(p.world()), "");
}

TEST(RopeTest, WithdrawingEveryCrossingFromTheStartRestoresTheWholeRope) {
    BoardEnv env;
    Puzzle p("5,0,0,0,0;0,1,6,11,16,21,20;10,11,12,17,16,15");
    p.dragKeys({0, 1, 6, 11, 16, 21, 20});
    p.dragKeys({10, 11, 12, 17, 16}, false);
    p.world().touchMoved(p.atKey(11));
    p.world().touchMoved(p.atKey(10));
    EXPECT_FALSE(p.rope(0).getIsCrossing());
    EXPECT_TRUE(p.rope(0).getCompleted());
    for (int key : {1, 6, 11, 16, 21, 20}) EXPECT_EQ(line(p.squareOfKey(key)), "flow/line_0.png") << key;
    p.world().touchEnded(p.atKey(10));
    EXPECT_EQ(p.path(0), (std::vector<int>{1, 6, 11, 16, 21}));
    EXPECT_EQ(boardtest::inconsistency(p.world()), "");
}

TEST(RopeTest, EndpointsOfOtherColoursAreRefusedAndTheDragStaysOnItsLastCell) {
    BoardEnv env;
    Puzzle p(kCross);
    p.drag({{0, 2}, {1, 2}, {1, 1}, {2, 1}}, false);
    p.move(2, 0);  // rope 1's endpoint
    EXPECT_EQ(p.rope(0).getLast(), Vec2(2, 1));
    EXPECT_EQ(p.path(0), (std::vector<int>{11, 6, 7}));
    EXPECT_TRUE(p.square(2, 0)->canGo(1));
    EXPECT_FALSE(p.square(2, 0)->canGo(0));
    p.move(3, 1);
    p.up(3, 1);
    EXPECT_EQ(p.path(0), (std::vector<int>{11, 6, 7, 8}));
    EXPECT_EQ(p.square(2, 0)->getColor(), 1);
    EXPECT_EQ(boardtest::inconsistency(p.world()), "");
}

TEST(RopeTest, GetNextPositionStepsIntoTheNeighbourTowardAFingerBeyondTheNeighbours) {
    BoardEnv env;
    // Rope 0 starts at (2,2); rope 1's endpoint sits right of it at (3,2).
    Puzzle p("5,0,0,0,0;12,7,2,1,0;13,18,23,24");
    p.down(2, 2);
    Rope& r = p.rope(0);
    struct Row {
        Vec2 finger;
        Vec2 next;
    } rows[] = {
        {{700, 360}, {2, 2}},  // right is refused and the finger is level with the cell
        {{700, 200}, {2, 1}},  // right refused, the finger below the cell: down
        {{700, 500}, {2, 3}},  // ... above: up
        {{0, 340}, {1, 2}},    // left
        {{360, 700}, {2, 3}},  // vertical first
        {{340, 0}, {2, 1}},
        {{500, 500}, {2, 3}},  // a tie goes vertical
        {{200, 200}, {2, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.finger.x << "," << row.finger.y);
        EXPECT_EQ(r.getNextPosition(Vec2(2, 2), row.finger), row.next);
    }
    EXPECT_EQ(r.getNextPosition(Vec2(7, 7), Vec2(0, 0)), Vec2(7, 7));  // no such cell
}

// What a drag leaves on the board: every rope's path and flags, every cell's colours, the sounds.
std::string boardState(Puzzle& p, BoardEnv& env) {
    std::ostringstream out;
    for (int c = 0; c < p.world().getRopesCount(); ++c) {
        Rope& r = p.rope(c);
        out << "rope " << c << " last " << r.getLast().x << "," << r.getLast().y << " path";
        for (int key : p.path(c)) out << " " << key;
        out << (r.getCompleted() ? " completed" : "") << (r.getIsCrossing() ? " crossing" : "")
            << (r.getTouchEnable() ? "" : " done") << "\n";
    }
    for (const auto& [key, square] : p.grid().getSquares())
        out << key << ":" << square->getColor() << "/" << square->getTempColor() << (square->getIsCrossed() ? "x" : "")
            << " ";
    out << "\nsounds";
    for (const std::string& sound : env.sounds()) out << " " << sound;
    return out.str();
}

// Guards against a rope that falls behind a fast finger: one move event that jumps several cells
// must bring the tip to the finger's cell, each cell on the way entered by the drag rules (cut,
// crossed, completed), or stop on the last cell those rules allow. The board must then be just as
// a slow drag through the same cells leaves it, before and after the lift.
TEST(RopeTest, AFastFingerIsFollowedCellByCellWithinOneMove) {
    // 6 x 6, keys x + 6y. Rope 0 from (0,0) to (5,5); rope 1 a short pair in the top-left corner.
    const char* kOpen = "6,0,0,0,0;0,1,2,3,4,5,11,17,23,29,35;30,31";
    // Rope 0 ends at (3,0).
    const char* kNearEnd = "6,0,0,0,0;0,1,2,3;30,31";
    // Rope 1's endpoint at (2,0) stands in rope 0's row.
    const char* kBlocked = "6,0,0,0,0;0,6,12,18,24,30;2,8,14,20,26,32";
    // Rope 1 from (2,2) left along row 2 to (0,2), up, and right again to (2,3).
    const char* kOver = "6,0,0,0,0;0,6,12,18,24,30;14,13,12,18,19,20";
    using Cells = std::vector<std::pair<int, int>>;
    struct Row {
        const char* what;
        const char* level;
        Cells before;                // a drag of rope 1, lifted, before rope 0's
        Cells slow;                  // rope 0's drag up to the jump, one cell a move
        std::pair<int, int> finger;  // the one move of the jump
        Cells walk;                  // the cells the tip steps through, the last one its cell after
        std::vector<int> path;       // rope 0's path after the jump
    } rows[] = {
        {"straight 2", kOpen, {}, {{0, 0}}, {2, 0}, {{1, 0}, {2, 0}}, {1, 2}},
        {"straight 3", kOpen, {}, {{0, 0}}, {3, 0}, {{1, 0}, {2, 0}, {3, 0}}, {1, 2, 3}},
        {"straight 4 up", kOpen, {}, {{0, 0}}, {0, 4}, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, {6, 12, 18, 24}},
        {"diagonal 2 (a tie goes vertical)", kOpen, {}, {{0, 0}}, {1, 1}, {{0, 1}, {1, 1}}, {6, 7}},
        {"diagonal 4", kOpen, {}, {{0, 0}}, {2, 2}, {{0, 1}, {1, 1}, {1, 2}, {2, 2}}, {6, 7, 13, 14}},
        {"L 3 (the longer leg first)", kOpen, {}, {{0, 0}}, {2, 1}, {{1, 0}, {1, 1}, {2, 1}}, {1, 7, 8}},
        {"L 4 from the middle of a drag", kOpen, {}, {{0, 0}, {1, 0}}, {4, 1}, {{2, 0}, {3, 0}, {3, 1}, {4, 1}},
         {1, 2, 3, 9, 10}},
        {"back over its own line", kOpen, {}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {1, 0}, {{2, 0}, {1, 0}}, {1}},
        {"onto the endpoint", kNearEnd, {}, {{0, 0}}, {3, 0}, {{1, 0}, {2, 0}, {3, 0}}, {1, 2}},
        {"beyond the endpoint: completes and stops there", kNearEnd, {}, {{0, 0}}, {5, 0}, {{1, 0}, {2, 0}, {3, 0}},
         {1, 2}},
        {"into another colour's endpoint: stops before it", kBlocked, {}, {{0, 0}}, {4, 0}, {{1, 0}}, {1}},
        {"around another colour's endpoint", kBlocked, {}, {{0, 0}}, {4, 1},
         {{1, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}}, {1, 7, 8, 9, 10}},
        {"over another rope", kOver, {{2, 2}, {1, 2}, {0, 2}, {0, 3}, {1, 3}, {2, 3}}, {{0, 0}}, {0, 4},
         {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, {6, 12, 18, 24}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string fastDown, fastUp;
        {
            BoardEnv env;
            Puzzle fast(row.level);
            if (!row.before.empty()) fast.drag(row.before);
            fast.drag(row.slow, /*lift=*/false);
            fast.move(row.finger.first, row.finger.second);
            const Vec2 tip(row.walk.back().first, row.walk.back().second);
            EXPECT_EQ(fast.rope(0).getLast(), tip);
            EXPECT_EQ(fast.path(0), row.path);
            fastDown = boardState(fast, env);
            fast.up(row.finger.first, row.finger.second);
            fastUp = boardState(fast, env);
            EXPECT_EQ(fast.path(0), row.path);
            EXPECT_EQ(boardtest::inconsistency(fast.world()), "");
        }
        BoardEnv env;
        Puzzle slow(row.level);
        if (!row.before.empty()) slow.drag(row.before);
        slow.drag(row.slow, /*lift=*/false);
        for (const auto& [x, y] : row.walk) slow.move(x, y);
        EXPECT_EQ(boardState(slow, env), fastDown);
        slow.up(row.finger.first, row.finger.second);
        EXPECT_EQ(boardState(slow, env), fastUp);
    }
}

TEST(RopeTest, IsCorrectOnlyWhenCompleteAlongTheSolutionInEitherDirection) {
    BoardEnv env;
    Puzzle p("3,0;0,3,6,7,8;1,2");
    Rope& r = p.rope(0);
    EXPECT_FALSE(r.isCorrect());
    p.dragKeys({0, 3, 6, 7}, true);
    EXPECT_FALSE(r.isCorrect());  // incomplete
    p.dragKeys({0, 3, 6, 7, 8});
    EXPECT_TRUE(r.isCorrect());
    p.dragKeys({8, 7, 6, 3, 0});  // drawn from the solution's last key
    EXPECT_TRUE(r.isCorrect());
    p.dragKeys({8, 5, 4, 3, 0});  // same length, another route
    EXPECT_TRUE(r.getCompleted());
    EXPECT_FALSE(r.isCorrect());
    p.dragKeys({0, 3, 4, 5, 8});
    EXPECT_FALSE(r.isCorrect());
    p.dragKeys({1, 2});  // two keys: completion is enough
    EXPECT_TRUE(p.rope(1).isCorrect());
}

TEST(RopeTest, AHintCutsTheRopesInItsWayCompletesAndMarksBothEndpointsDone) {
    BoardEnv env;
    Puzzle p(kCross);
    World& w = p.world();
    p.drag({{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}});
    ASSERT_EQ(w.getSteps(), 1);
    ASSERT_TRUE(w.canHelp());
    // Rope 0 is correct, so the hint goes to rope 1, and running over rope 0 cuts it.
    EXPECT_EQ(w.makeHelp(), 1);
    EXPECT_TRUE(p.rope(1).getIsHelped());
    EXPECT_TRUE(p.rope(1).isCorrect());
    EXPECT_FALSE(p.rope(0).getCompleted());
    EXPECT_EQ(p.path(0), (std::vector<int>{11}));
    EXPECT_EQ(w.getSteps(), 2);  // like a drag started by hand on another rope
    EXPECT_EQ(w.getFlows(), 1);
    for (auto cell : {std::pair<int, int>{2, 0}, {2, 4}}) {
        NSprite* dot = p.square(cell.first, cell.second)->getPointSprite();
        ASSERT_NE(dot, nullptr);
        engine::Node* tick = dot->getChildByName("spt_ok");
        ASSERT_NE(tick, nullptr);
        EXPECT_TRUE(tick->isVisible());
    }
    // Rope 0 is not correct but rope 1 is helped: rope 0 gets the next hint. The hinted rope 1
    // is fixed, so that hint stops where its solution meets rope 1's line.
    EXPECT_TRUE(w.canHelp());
    EXPECT_EQ(w.makeHelp(), 1);
    EXPECT_TRUE(p.rope(0).getIsHelped());
    EXPECT_FALSE(p.rope(0).getCompleted());
    EXPECT_EQ(p.path(0), (std::vector<int>{11}));
    EXPECT_TRUE(p.rope(1).isCorrect());
    EXPECT_TRUE(p.square(2, 0)->getPointSprite()->getChildByName("spt_ok")->isVisible());
    EXPECT_EQ(p.square(2, 0)->getPointSprite()->getChildrenCount(), size_t(1));
    // Both ropes helped: nothing left to hint, and nothing changes.
    EXPECT_FALSE(w.canHelp());
    const int steps = w.getSteps();
    EXPECT_EQ(w.makeHelp(), 0);
    EXPECT_EQ(w.getSteps(), steps);
    EXPECT_EQ(boardtest::inconsistency(w), "");
}

TEST(RopeTest, AHintedRopeKeepsItsTickAndIgnoresTapsAndDragsOnItsDots) {
    BoardEnv env;
    Puzzle p("3,0;0,1,2;6,7,8");
    p.world().makeHelp();
    Square* end = p.square(2, 0);
    ASSERT_TRUE(end->getPointSprite()->getChildByName("spt_ok")->isVisible());
    end->setOk();
    EXPECT_EQ(end->getPointSprite()->getChildrenCount(), size_t(1));
    const int steps = p.world().getSteps();
    p.drag({{0, 0}, {1, 0}});  // would erase and redraw it partly
    p.drag({{2, 0}});          // a tap on the other dot
    p.drag({{1, 0}, {1, 1}});  // a drag from its middle
    EXPECT_TRUE(p.rope(0).isCorrect());
    EXPECT_EQ(p.path(0), (std::vector<int>{1}));
    EXPECT_EQ(p.world().getSteps(), steps);
    EXPECT_TRUE(end->getPointSprite()->getChildByName("spt_ok")->isVisible());
    // Another rope cannot run over it either.
    p.drag({{0, 2}, {0, 1}, {1, 1}, {1, 0}});
    EXPECT_EQ(p.path(1), (std::vector<int>{3, 4}));
    EXPECT_EQ(p.color(1, 0), 0);
}

TEST(RopeTest, ARopeThroughATunnelCellFillsTheTunnelAndEmptiesItWhenWithdrawn) {
    BoardEnv env;
    Puzzle p("3,0,0,0,1,4;0,3,6,7,8;1,4,5,2");
    Square* tunnel = p.square(1, 1);
    ASSERT_TRUE(tunnel->getIsTunnel());
    EXPECT_EQ(texture(tunnel->getTunnelFillSprite()), "blank.png");
    p.dragKeys({1, 4}, false);
    EXPECT_EQ(texture(tunnel->getTunnelFillSprite()), "flow/tunnel_mask_fill.png");
    // The tunnel draws its link to the endpoint it was entered from, as any cell does: under the
    // tunnel block, it joins the dot to the tunnel (there was a gap before).
    ASSERT_NE(tunnel->getLineSprite(), nullptr);
    EXPECT_EQ(texture(tunnel->getLineSprite()), "flow/line_1.png");
    EXPECT_EQ(tunnel->getMaskSprite(), nullptr);
    p.world().touchMoved(p.atKey(1));
    EXPECT_EQ(texture(tunnel->getTunnelFillSprite()), "blank.png");
    EXPECT_EQ(texture(tunnel->getLineSprite()), "blank.png");
    p.world().touchMoved(p.atKey(4));
    p.world().touchMoved(p.atKey(5));
    p.world().touchMoved(p.atKey(2));
    p.world().touchEnded(p.atKey(2));
    EXPECT_TRUE(p.rope(1).isCorrect());
    EXPECT_EQ(texture(tunnel->getTunnelFillSprite()), "flow/tunnel_mask_fill.png");
    EXPECT_EQ(tunnel->getColor(), 1);
    p.dragKeys({0, 3, 6, 7, 8});
    EXPECT_EQ(p.world().getFill(), 100);
    EXPECT_EQ(boardtest::inconsistency(p.world()), "");
}
