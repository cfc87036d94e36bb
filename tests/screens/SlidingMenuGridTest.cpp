// The paged grid alone, in a running scene, with touches from the engine's dispatcher: paging,
// the dead zone, taps versus drags, the bounds, page titles, and that it claims every touch.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "screens/SlidingMenuGrid.h"
#include "tests/support/TestEnv.h"

using engine::Vec2;

namespace {

// Plays touches on a paged grid of counted menu items in a running scene and compares page index,
// position and activations with a layout worked out by hand. make() builds the scene and zeroes
// the counters; itemOnFirstPage() and empty() give points on and off the items of the default
// layout. The page index changes when the finger lifts, while the position slides there over later
// frames, so settle() comes before position checks. Pages count from 1 going in and from 0 coming
// out.
constexpr float kItem = 80.f;  // items are 80 x 80 points, 100 apart

class GridTest : public testenv::EngineTest {
protected:
    /// A grid of `count` items, 4 columns by 3 rows a page, block centred at (384, 568 from the
    /// top), shown on `page`, in a running scene. Activations are counted per item.
    SlidingMenuGrid* make(int count, int page = 1, int cols = 4, int rows = 3, Vec2 pitch = Vec2(100, 100)) {
        // The counters are sized before the items exist, since each callback indexes them by its
        // own i: 25 items use slots 0 to 24.
        std::vector<engine::MenuItem*> items;
        activated.assign(size_t(count), 0);
        for (int i = 0; i < count; ++i) {
            engine::Node* image = engine::Node::create();
            image->setContentSize(engine::Size(kItem, kItem));
            items.push_back(SlidingMenuCell::create(image, nullptr, nullptr, [this, i](engine::Ref*) { ++activated[size_t(i)]; }));
        }
        SlidingMenuGrid* grid = SlidingMenuGrid::createWithArray(items, cols, rows, Vec2(384, 568), pitch, page, 0, false);
        scene = engine::Scene::create();
        scene->addChild(grid);
        // A test may call make() once per table row, so a scene can already be running; the step
        // after this makes the swap happen before the caller sends touches.
        env.run(scene);
        env.step();
        return grid;
    }
    /// Where item `i` of the first page is on screen (the grid on its first page).
    static Vec2 itemOnFirstPage(int i) { return Vec2(234.f + 100.f * float(i % 4), 668.f - 100.f * float(i / 4)); }
    /// A point with no item under it.
    static Vec2 empty() { return Vec2(100.f, 300.f); }

    void settle() { env.stepSeconds(0.5f); }

    std::vector<int> activated;
    engine::Scene* scene = nullptr;
};

// Pages are the item count divided by 12, rounded up: 25 items start a third page, 24 fill exactly
// two, and no items means no pages.
TEST_F(GridTest, CountsFullPagesAndOnePartlyFilledPage) {
    struct Row {
        int items, pages;
    } rows[] = {{25, 3}, {24, 2}, {12, 1}, {13, 2}, {1, 1}, {0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.items);
        SlidingMenuGrid* grid = make(r.items);
        EXPECT_EQ(grid->getPageCount(), r.pages);
    }
}

// Outer item centres span 300 by 200 points, so the first item sits at 384 - 150 = 234 and 568 +
// 100 = 668. Each page adds 768 x 0.95 = 729.6 to x; item 24, alone on page three, is 1459.2 to
// the right of item 0.
TEST_F(GridTest, LaysPagesOutRowByRowFromTheTopLeftWithPagesSideBySide) {
    SlidingMenuGrid* grid = make(25);
    const auto& items = grid->getMenu()->getChildren();
    const float step = grid->getPageSize().width;
    EXPECT_FLOAT_EQ(step, 768.f * 0.95f);
    EXPECT_EQ(items[0]->getPosition(), Vec2(234, 668));
    EXPECT_EQ(items[3]->getPosition(), Vec2(534, 668));
    EXPECT_EQ(items[4]->getPosition(), Vec2(234, 568));
    EXPECT_EQ(items[11]->getPosition(), Vec2(534, 468));
    EXPECT_EQ(items[12]->getPosition(), Vec2(234 + step, 668));
    EXPECT_EQ(items[24]->getPosition(), Vec2(234 + 2 * step, 668));
}

// With no action running, the offset must already be in place and not on its way there.
TEST_F(GridTest, OpensOnTheGivenPageWithoutSliding) {
    SlidingMenuGrid* grid = make(25, 3);
    EXPECT_EQ(grid->getCurrentPage(), 2);
    EXPECT_FLOAT_EQ(grid->getPositionX(), -2.f * grid->getPageSize().width);
    EXPECT_EQ(grid->getNumberOfRunningActions(), 0u);
}

// Ten points is still inside the dead zone and 10.5 is past it. A 200-point drag also moves on by
// one page only.
TEST_F(GridTest, ADragLongerThanTheDeadZoneTurnsThePage) {
    struct Row {
        float distance;
        int page;
    } rows[] = {{10.f, 0}, {10.5f, 1}, {-10.f, 0}, {200.f, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.distance);
        SlidingMenuGrid* grid = make(25);
        const Vec2 from = empty();
        // Leftward for positive distances: the finger moves left, the next page comes in.
        env.touchDown(from);
        env.touchMove(from - Vec2(1.f, 0.f));  // the first move only starts the drag
        env.touchMove(from - Vec2(r.distance, 0.f));
        EXPECT_TRUE(grid->isMoving());
        env.touchUp(from - Vec2(r.distance, 0.f));
        EXPECT_EQ(grid->getCurrentPage(), r.page);
        settle();
        EXPECT_FLOAT_EQ(grid->getPositionX(), -grid->getPageSize().width * float(r.page));
    }
}

// The first move leaves the grid where it was, but its 30 points are not lost: after the second
// the offset is the full -60 from the touch-down point.
TEST_F(GridTest, TheGridFollowsTheFingerFromTheSecondMove) {
    SlidingMenuGrid* grid = make(25);
    env.touchDown(empty());
    env.touchMove(empty() + Vec2(-30, 0));
    EXPECT_FLOAT_EQ(grid->getPositionX(), 0.f);
    env.touchMove(empty() + Vec2(-60, 0));
    EXPECT_FLOAT_EQ(grid->getPositionX(), -60.f);
    env.touchUp(empty() + Vec2(-60, 0));
}

TEST_F(GridTest, SwipesBeyondTheFirstOrLastPageSlideBack) {
    {
        SlidingMenuGrid* grid = make(25, 3);
        env.drag(empty(), empty() - Vec2(150, 0), 5);
        EXPECT_EQ(grid->getCurrentPage(), 2);
        settle();
        EXPECT_FLOAT_EQ(grid->getPositionX(), -2.f * grid->getPageSize().width);
    }
    {
        SlidingMenuGrid* grid = make(25, 1);
        env.drag(empty(), empty() + Vec2(150, 0), 5);
        EXPECT_EQ(grid->getCurrentPage(), 0);
        settle();
        EXPECT_FLOAT_EQ(grid->getPositionX(), 0.f);
    }
}

TEST_F(GridTest, ARightwardSwipeGoesBackAPage) {
    SlidingMenuGrid* grid = make(25, 2);
    env.drag(empty(), empty() + Vec2(100, 0), 5);
    EXPECT_EQ(grid->getCurrentPage(), 0);
}

TEST_F(GridTest, ATapActivatesTheItemUnderTheFinger) {
    SlidingMenuGrid* grid = make(25);
    env.touchDown(itemOnFirstPage(5));
    auto* item = dynamic_cast<engine::MenuItem*>(grid->getMenu()->getChildren()[5]);
    EXPECT_TRUE(item->isSelected());
    env.touchUp(itemOnFirstPage(5));
    EXPECT_FALSE(item->isSelected());
    // Comparing the whole vector also shows that none of the other 24 items was activated.
    EXPECT_EQ(activated, [] { std::vector<int> v(25, 0); v[5] = 1; return v; }());
}

// Item 2 is centred at (434, 668) and reaches 40 points each way. An offset of (20, 15) stays on
// it and starts no drag; 45 points up is off it, and lifting there activates nothing. That
// movement is vertical, so the page stays too.
TEST_F(GridTest, AFingerThatStaysOnItsItemActivatesItAndOneThatSlidesOffDoesNot) {
    SlidingMenuGrid* grid = make(25);
    const Vec2 at = itemOnFirstPage(2);
    env.touchDown(at);
    env.touchMove(at + Vec2(20, 15));  // still inside the 80-point item
    EXPECT_FALSE(grid->isMoving());
    EXPECT_FLOAT_EQ(grid->getPositionX(), 0.f);
    env.touchUp(at + Vec2(20, 15));
    EXPECT_EQ(activated[2], 1);

    env.touchDown(at);
    env.touchMove(at + Vec2(0, 45));  // between the rows
    env.touchMove(at + Vec2(0, 50));
    env.touchUp(at + Vec2(0, 50));
    EXPECT_EQ(activated[2], 1);
    EXPECT_EQ(grid->getCurrentPage(), 0);
}

TEST_F(GridTest, DisabledItemsAreNeitherHighlightedNorActivated) {
    SlidingMenuGrid* grid = make(4);
    auto* item = dynamic_cast<engine::MenuItem*>(grid->getMenu()->getChildren()[1]);
    item->setEnabled(false);
    env.touchDown(itemOnFirstPage(1));
    EXPECT_FALSE(item->isSelected());
    env.touchUp(itemOnFirstPage(1));
    EXPECT_EQ(activated[1], 0);
}

TEST_F(GridTest, ClaimsEveryTouchOfferedToIt) {
    make(4);
    int reachedBehind = 0;
    auto* behind = engine::EventListenerTouchOneByOne::create();
    // Counts and claims whatever gets past the grid. It has to come after the grid in dispatch
    // order, or it would count touches the grid had not yet been offered.
    behind->onTouchBegan = [&](engine::Touch*, engine::Event*) { return ++reachedBehind, true; };
    env.runtime().getEventDispatcher()->addEventListenerWithFixedPriority(behind, 100);
    env.tap(empty());
    env.tap(itemOnFirstPage(0));
    EXPECT_EQ(reachedBehind, 0);
}

// A cancel ends the touch without snapping: the grid stays where it was, still marked as moving,
// however many frames pass. The next tap aligns it to whichever page is then current.
TEST_F(GridTest, ACancelledDragWaitsForTheNextTouchToSnap) {
    SlidingMenuGrid* grid = make(25);
    env.touchDown(itemOnFirstPage(0));
    env.touchMove(empty());
    env.touchMove(empty() + Vec2(-40, 0));
    env.touchCancel();
    EXPECT_TRUE(grid->isMoving());
    EXPECT_EQ(grid->getSelectedItem(), nullptr);
    const float left = grid->getPositionX();
    settle();
    EXPECT_FLOAT_EQ(grid->getPositionX(), left);
    env.tap(empty());
    EXPECT_FALSE(grid->isMoving());
    settle();
    EXPECT_FLOAT_EQ(grid->getPositionX(), -grid->getPageSize().width * float(grid->getCurrentPage()));
    EXPECT_EQ(activated[0], 0);
}

// Anything outside pages 1 to 3 goes to the nearer end: -3 gives index 0, 99 gives index 2. The
// rows share one grid, so each starts from the page the last one left.
TEST_F(GridTest, GoToPageClampsToTheFirstAndLastPage) {
    SlidingMenuGrid* grid = make(25);
    struct Row {
        int page, index;
    } rows[] = {{0, 0}, {-3, 0}, {2, 1}, {3, 2}, {99, 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.page);
        grid->gotoPage(r.page);
        EXPECT_EQ(grid->getCurrentPage(), r.index);
        settle();
        EXPECT_FLOAT_EQ(grid->getPositionX(), -grid->getPageSize().width * float(r.index));
    }
}

TEST_F(GridTest, PageTitlesSitJustAboveOrBelowTheirPagesBlock) {
    SlidingMenuGrid* grid = make(25, 1, 4, 3, Vec2(100, 120));
    engine::Node* above = engine::Node::create();
    above->setContentSize(engine::Size(60, 30));
    engine::Node* below = engine::Node::create();
    below->setContentSize(engine::Size(60, 30));
    grid->setPageLabel(1, above, true);
    grid->setPageLabel(9, below, false);  // beyond the last page: the last page
    // A null title must leave the one already set for page 1 in place, which the parent check
    // below confirms.
    grid->setPageLabel(1, nullptr, true);
    // Turns the distance from the top into y-up coordinates. Three rows 120 apart make a block 360
    // high, so its edge is 180 from the centre and half the 30-point title adds 15: 763 above, 373
    // below.
    const float blockCentre = 1136.f - 568.f;
    EXPECT_EQ(above->getParent(), grid);
    EXPECT_EQ(above->getLocalZOrder(), 10);
    EXPECT_EQ(above->getPosition(), Vec2(384, blockCentre + 180 + 15));
    EXPECT_EQ(below->getPosition(), Vec2(384 + 2 * grid->getPageSize().width, blockCentre - 180 - 15));
}

// With four items a page, item 4 opens page two and lies 1136 - 36 = 1100 below item 0 in the same
// column. Turning to it raises the grid by 1100, a positive y.
TEST_F(GridTest, VerticalPagesStackDownwardsAndAnUpwardSwipeTurnsThePage) {
    std::vector<engine::MenuItem*> items;
    for (int i = 0; i < 8; ++i) {
        engine::Node* image = engine::Node::create();
        image->setContentSize(engine::Size(kItem, kItem));
        items.push_back(SlidingMenuCell::create(image, nullptr, nullptr, nullptr));
    }
    SlidingMenuGrid* grid = SlidingMenuGrid::createWithArray(items, 2, 2, Vec2(384, 568), Vec2(100, 100), 1, 36, true);
    auto* s = engine::Scene::create();
    s->addChild(grid);
    env.run(s);
    EXPECT_TRUE(grid->IsVerticallyPaged());
    EXPECT_EQ(grid->getPageCount(), 2);
    EXPECT_FLOAT_EQ(grid->getPageSize().height, 1136.f - 36.f);
    const auto& children = grid->getMenu()->getChildren();
    EXPECT_FLOAT_EQ(children[4]->getPositionY(), children[0]->getPositionY() - grid->getPageSize().height);
    EXPECT_FLOAT_EQ(children[4]->getPositionX(), children[0]->getPositionX());
    env.drag(empty(), empty() + Vec2(0, 80), 4);
    EXPECT_EQ(grid->getCurrentPage(), 1);
    env.stepSeconds(0.5f);
    EXPECT_FLOAT_EQ(grid->getPositionY(), grid->getPageSize().height);
}

TEST_F(GridTest, LeavingTheSceneRemovesItsListener) {
    SlidingMenuGrid* grid = make(4);
    engine::EventDispatcher* d = env.runtime().getEventDispatcher();
    const size_t before = d->listenerCount();
    // The extra reference keeps the grid alive after removal, so the drop in listeners comes from
    // leaving the scene and not from the grid's destruction.
    grid->retain();
    grid->removeFromParent();
    EXPECT_LT(d->listenerCount(), before);
    grid->release();
}

}  // namespace
