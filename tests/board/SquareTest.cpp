// A cell's images: lazily made sprites in their layers, the segment's turn and offset at the
// board scale, and what hiding a line touches.
#include <gtest/gtest.h>

#include "board/Grid.h"
#include "board/Square.h"
#include "tests/board/BoardSupport.h"
#include "uikit/NSprite.h"

using boardtest::BoardEnv;
using boardtest::Puzzle;
using engine::Vec2;

namespace {
std::string texture(NSprite* s) { return s && s->getTexture() ? s->getTexture()->getPath() : "(none)"; }
}  // namespace

TEST(SquareTest, TurnsTheSegmentTowardThePreviousCellAtTheBoardScale) {
    BoardEnv env;
    // 5 x 5 in 350 units: scale 0.5. Rope 0 from the centre (2,2) out and back around.
    Puzzle p("5,0,0,0,0;12,13,18,17,16,11,6,7,8;0,1", 350, 350);
    const float s = p.grid().getScale();
    ASSERT_FLOAT_EQ(s, 0.5f);
    p.dragKeys({12, 13, 18, 17, 16, 11}, false);
    struct Row {
        int x, y;
        const char* from;
    } rows[] = {{3, 2, "left"}, {3, 3, "below"}, {2, 3, "right"}, {1, 2, "above"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.from);
        Square* sq = p.square(r.x, r.y);
        ASSERT_NE(sq->getLineSprite(), nullptr);
        EXPECT_FLOAT_EQ(sq->getLineSprite()->getRotation(), sq->getTempRotation());
        EXPECT_EQ(sq->getLineSprite()->getPosition(),
                  p.grid().getPosition(sq->getLocation()) + sq->getTempPosition() * s);
        EXPECT_FLOAT_EQ(sq->getLineSprite()->getScale(), s);
        EXPECT_EQ(texture(sq->getLineSprite()), "flow/line_0.png");
        EXPECT_EQ(texture(sq->getLinePointSprite()), "flow/line_point_0.png");
        EXPECT_EQ(sq->getLineSprite()->getParent(), p.grid().getLineLayer());
        EXPECT_EQ(sq->getLineSprite()->getLocalZOrder(), 4);
        EXPECT_EQ(sq->getLinePointSprite()->getLocalZOrder(), 3);
        EXPECT_EQ(sq->getMaskSprite()->getParent(), p.grid().getMaskLayer());
    }
    // The table of turns: from the left 180 at (w, h); from below 90 at (0, w); from above -90 at
    // (h, 0); from the right 0 at (0, 0).
    EXPECT_EQ(p.square(3, 2)->getTempRotation(), 180);
    EXPECT_EQ(p.square(3, 2)->getTempPosition(), Vec2(140, 140));
    EXPECT_EQ(p.square(3, 3)->getTempRotation(), 90);
    EXPECT_EQ(p.square(3, 3)->getTempPosition(), Vec2(0, 140));
    EXPECT_EQ(p.square(2, 3)->getTempRotation(), 0);
    EXPECT_EQ(p.square(1, 2)->getTempRotation(), -90);
    EXPECT_EQ(p.square(1, 2)->getTempPosition(), Vec2(140, 0));
    // Endpoints get no joint.
    EXPECT_EQ(p.square(2, 2)->getLinePointSprite(), nullptr);
    EXPECT_EQ(p.square(2, 2)->getPointSprite()->getParent(), p.grid().getPointLayer());
}

TEST(SquareTest, HidingALineBlanksJointAndSegmentButLeavesTheTintToItsOwnCall) {
    BoardEnv env;
    Puzzle p("3,0;0,1,2;6,7,8");
    p.drag({{0, 0}, {1, 0}}, false);
    Square* sq = p.square(1, 0);
    NSprite* line = sq->getLineSprite();
    sq->setImg('L', -1, Vec2(), 0);
    EXPECT_EQ(texture(sq->getLineSprite()), "blank.png");
    EXPECT_EQ(texture(sq->getLinePointSprite()), "blank.png");
    EXPECT_EQ(texture(sq->getMaskSprite()), "flow/mask_0.png");
    EXPECT_EQ(sq->getLineSprite(), line);  // retextured, never remade
    sq->setImg('M', -1, Vec2(), 0);
    EXPECT_EQ(texture(sq->getMaskSprite()), "blank.png");
    // A cell shown for the first time in "hidden" state gets a blank sprite.
    Square* fresh = p.square(2, 1);
    fresh->setImg('M', -1, Vec2(), 0);
    EXPECT_EQ(texture(fresh->getMaskSprite()), "blank.png");
    EXPECT_EQ(fresh->getMaskSprite()->getPosition(), p.grid().getPosition(Vec2(2, 1)));
}
