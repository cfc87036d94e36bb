// The board layer on a running screen: placement, the board's touch listener, clean destruction.
#include <gtest/gtest.h>

#include "app/Linker.h"
#include "board/FingerHalo.h"
#include "board/Grid.h"
#include "board/Rope.h"
#include "board/World.h"
#include "board/WorldController.h"
#include "board/WorldLayer.h"
#include "engine/Runtime.h"
#include "engine/View.h"
#include "progress/Level.h"
#include "progress/LvlWorld.h"
#include "tests/board/BoardSupport.h"
#include "uikit/NLayer.h"

using boardtest::BoardEnv;
using engine::Vec2;

namespace {

// Gives each test a running scene with an empty screen, so a test only has to add a WorldLayer to
// it. Members are built anew per test, but Level and Linker are process-wide, which is why SetUp
// sets what it needs in them instead of relying on their state.
class BoardLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Linker::getInstance()->uiScale = 1.f;
        auto* levels = new LvlWorld();
        levels->slug = "boardtest";
        levels->total = 3;
        // The record has to be registered before its slug is selected. No test passes a level to
        // WorldLayer::create(), so the board can only come from the world and level chosen here.
        Level::getInstance()->addWL("boardtest", levels);
        Level::getInstance()->setCurrentWorld("boardtest");
        Level::getInstance()->setCurrentLevel(1);  // 4 x 4
        scene_ = engine::Scene::create();
        screen_ = NLayer::create();
        screen_->setName("current_layer");
        // Enters the expected height in the placement test: 1136 - 100 - 260 leaves 776 for the
        // board.
        screen_->paddingBottom = 100;
        scene_->addChild(screen_);
        // The screen is attached before the scene runs, so a layer added later by a test joins a
        // screen that is already live.
        env_.env().run(scene_);
    }
    // Level outlives the fixture, so without this the "boardtest" selection would carry over into
    // the next test.
    void TearDown() override { Level::getInstance()->setCurrentWorld(""); }
    engine::EventDispatcher* dispatcher() { return engine::Runtime::getInstance()->getEventDispatcher(); }

    BoardEnv env_;
    // Plain pointers that the fixture never deletes: the screen is a child of the scene, and the
    // scene is handed to the environment by run().
    engine::Scene* scene_ = nullptr;
    NLayer* screen_ = nullptr;
};

}  // namespace

// Width is the tighter limit here (728 against 776), so the square board fills the width and the
// spare height is split evenly above and below it.
TEST_F(BoardLayerTest, PlacesTheBoardBetweenThePaddingAndTheTopBand) {
    WorldLayer* layer = WorldLayer::create();
    ASSERT_NE(layer, nullptr);
    screen_->addChild(layer);
    EXPECT_EQ(layer->getName(), "world");
    EXPECT_EQ(WorldController::getInstance(), layer->getController());
    EXPECT_EQ(World::getInstance(), layer->getWorld());
    // The singletons, the layer's getters and the controller must all lead to the same world; a
    // mismatch would send touches to one puzzle and draw another.
    EXPECT_EQ(layer->getController()->getWorld(), layer->getWorld());
    engine::Node* root = layer->getWorld()->getGrid()->getRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getParent(), layer);
    // Window 768 x 1136; area 728 x (1136 - 100 - 260) = 776: a 4 x 4 board is 728 square.
    EXPECT_FLOAT_EQ(root->getContentSize().width, 728);
    // Centred across the window: (768 - 728) / 2 = 20.
    EXPECT_FLOAT_EQ(root->getPositionX(), 20);
    // The spare height is 1136 - 1088 = 48. Half of it, 24, plus the padding of 100 and the 120 of
    // the band that lies below the board gives 244.
    EXPECT_FLOAT_EQ(root->getPositionY(), (1136 - (728 + 100 + 260)) * 0.5f + 100 + 120);
    EXPECT_FLOAT_EQ(root->getScale(), 1.f);
}

TEST_F(BoardLayerTest, FeedsTouchesToTheBoardAndSwallowsThem) {
    WorldLayer* layer = WorldLayer::create();
    screen_->addChild(layer);
    EXPECT_TRUE(layer->getTouchListener()->isSwallowTouches());
    int later = 0;
    auto* after = engine::EventListenerTouchOneByOne::create();
    after->onTouchBegan = [&](engine::Touch*, engine::Event*) { return ++later, true; };
    dispatcher()->addEventListenerWithFixedPriority(after, 200);

    Grid* grid = layer->getWorld()->getGrid();
    auto at = [&](int key) { return grid->getAbsolutePosition(Vec2(key % 4, key / 4)); };
    env_.env().touchDown(at(12));
    for (int key : {13, 14, 15}) env_.env().touchMove(at(key));
    env_.env().touchUp(at(15));
    EXPECT_TRUE(layer->getWorld()->getRope(1)->getCompleted());
    EXPECT_EQ(layer->getWorld()->getFlows(), 1);
    EXPECT_EQ(later, 0);  // the board claimed and swallowed it

    // A cancelled touch calls the drag off (the rope as it was before it), so the next touch
    // still reaches the board.
    env_.env().touchDown(at(0));
    env_.env().touchMove(at(4));
    env_.env().touchCancel();
    EXPECT_EQ(layer->getWorld()->getActiveRope(), nullptr);
    EXPECT_EQ(layer->getWorld()->getRope(0)->getPath().size(), 0u);
    env_.env().touchDown(at(0));
    env_.env().touchMove(at(4));
    env_.env().touchMove(at(8));
    env_.env().touchUp(at(8));
    EXPECT_TRUE(layer->getWorld()->getRope(0)->getCompleted());

    // Once solved the controller drops touches.
    layer->getController()->setFinished(true);
    env_.env().touchDown(at(12));
    env_.env().touchUp(at(12));
    EXPECT_TRUE(layer->getWorld()->getRope(1)->getCompleted());
    EXPECT_EQ(later, 0);
    dispatcher()->removeEventListener(after);
}

TEST_F(BoardLayerTest, AHaloInTheRopesColourFollowsTheFingerAboveTheBoardUntilTheLift) {
    WorldLayer* layer = WorldLayer::create();
    screen_->addChild(layer);
    FingerHalo* halo = layer->getHalo();
    ASSERT_NE(halo, nullptr);
    EXPECT_EQ(halo->getParent(), layer);
    EXPECT_GT(halo->getLocalZOrder(), layer->getWorld()->getGrid()->getRoot()->getLocalZOrder());
    EXPECT_FALSE(halo->isVisible());

    Grid* grid = layer->getWorld()->getGrid();
    auto at = [&](int key) { return grid->getAbsolutePosition(Vec2(key % 4, key / 4)); };
    const float cell = Grid::kSquareSize * grid->getScale();
    env_.env().touchDown(at(12));  // rope 1's endpoint
    ASSERT_TRUE(halo->isVisible());
    EXPECT_EQ(halo->getColor(), 1);
    EXPECT_EQ(halo->getTexture()->getPath(), "flow/halo_1.png");
    EXPECT_EQ(halo->getPosition(), at(12));
    EXPECT_FLOAT_EQ(halo->getBoundingBox().size.width, FingerHalo::kCells * cell);
    // It follows the finger itself, not the cell the rope has reached.
    const Vec2 between = (at(13) + at(14)) * 0.5f;
    env_.env().touchMove(between);
    EXPECT_EQ(halo->getPosition(), between);
    env_.env().touchUp(between);
    EXPECT_FALSE(halo->isVisible());

    // A touch that starts no drag (an empty cell) shows no halo.
    env_.env().touchDown(at(5));
    EXPECT_FALSE(halo->isVisible());
    env_.env().touchUp(at(5));
    // Rope 0 gets its own colour.
    env_.env().touchDown(at(0));
    EXPECT_EQ(halo->getColor(), 0);
    EXPECT_EQ(halo->getTexture()->getPath(), "flow/halo_0.png");
    env_.env().touchCancel();
    EXPECT_FALSE(halo->isVisible());

    // On a display so dense that two cells are under a fingertip, the halo is 12 mm across.
    engine::View* view = engine::Runtime::getInstance()->getView();
    view->setDisplayDpi(2000.f);  // a cell is 2.3 mm
    env_.env().touchDown(at(12));
    EXPECT_NEAR(view->worldToMillimetres(halo->getBoundingBox().size.width), FingerHalo::kLeastMm, 0.01f);
    env_.env().touchUp(at(12));
}

TEST_F(BoardLayerTest, DestroyingTheLayerLeavesNoCurrentPuzzleAndOnlyItsOwnListenerGoes) {
    const size_t before = dispatcher()->listenerCount();
    auto* other = engine::EventListenerTouchOneByOne::create();
    other->onTouchBegan = [](engine::Touch*, engine::Event*) { return false; };
    dispatcher()->addEventListenerWithFixedPriority(other, 50);

    WorldLayer* older = WorldLayer::create();
    screen_->addChild(older);
    WorldLayer* newer = WorldLayer::create();  // the next puzzle is built before the old goes
    screen_->addChild(newer);
    EXPECT_EQ(dispatcher()->listenerCount(), before + 3);

    older->removeFromParent();
    env_.env().drain();
    EXPECT_EQ(World::current(), newer->getWorld());
    EXPECT_EQ(Grid::current(), newer->getWorld()->getGrid());
    EXPECT_EQ(WorldController::current(), newer->getController());
    EXPECT_EQ(dispatcher()->listenerCount(), before + 2);
    EXPECT_TRUE(other->isRegistered());

    newer->removeFromParent();
    env_.env().drain();
    EXPECT_EQ(World::current(), nullptr);
    EXPECT_EQ(Grid::current(), nullptr);
    EXPECT_EQ(WorldController::current(), nullptr);
    EXPECT_EQ(dispatcher()->listenerCount(), before + 1);
    EXPECT_TRUE(other->isRegistered());
    // With the puzzle gone nothing is made up in its place.
    EXPECT_EQ(WorldController::getInstance(), nullptr);
    dispatcher()->removeEventListener(other);
}
