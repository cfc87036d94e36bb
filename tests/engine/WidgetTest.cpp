/*
 * Checks menu items and scrolling tables by what they show, where they place things and which
 * input reaches them. The menu test calls the item directly, while the table tests send taps and
 * drags in scene coordinates through env. Those tests get their table from make, which wires one
 * Source as both data source and delegate; it supplies the cells and records touched indexes and
 * scroll calls for the assertions. The view's corner is at (200, 300), so the cell under a touch
 * follows from subtracting that corner and then the content offset.
 */
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "tests/support/TestEnv.h"

using namespace engine;
using testenv::EngineTest;

namespace {

// A bare node with a size is enough, since the menu item test looks only at sizes and visibility.
Node* image(float w, float h) {
    Node* n = Node::create();
    n->setContentSize(Size(w, h));
    return n;
}

}  // namespace

TEST_F(EngineTest, MenuItemShowsOneImageForItsState) {
    Node* normal = image(80, 40);
    Node* selected = image(80, 40);
    Node* disabled = image(80, 40);
    int activations = 0;
    MenuItemSprite* item = MenuItemSprite::create(normal, selected, disabled, [&](Ref* sender) {
        EXPECT_NE(sender, nullptr);
        ++activations;
    });
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(80, 40));
    // Adds a letter for each visible image, so two showing at once would give "ns" and none an
    // empty string. Comparing with a single letter therefore checks all three nodes.
    auto shown = [&] {
        std::string s;
        if (normal->isVisible()) s += "n";
        if (selected->isVisible()) s += "s";
        if (disabled->isVisible()) s += "d";
        return s;
    };
    EXPECT_EQ(shown(), "n");
    item->selected();
    EXPECT_EQ(shown(), "s");
    item->unselected();
    EXPECT_EQ(shown(), "n");
    item->activate();
    EXPECT_EQ(activations, 1);
    item->setEnabled(false);
    EXPECT_EQ(shown(), "d");
    item->activate();
    EXPECT_EQ(activations, 1) << "a disabled item does nothing";
    EXPECT_EQ(MenuItemSprite::create(nullptr, nullptr, nullptr, nullptr), nullptr);

    Menu* menu = Menu::createWithArray({item});
    EXPECT_EQ(item->getParent(), menu);
    EXPECT_EQ(menu->getPosition(), Vec2::ZERO);
    EXPECT_EQ(env.runtime().getEventDispatcher()->listenerCount(), 0u) << "a menu claims no touches";
}

namespace {

// A table of `count` cells of 100 x 50 in a view of 100 x 120 (so 2.4 cells show).
class Source : public TableViewDataSource, public TableViewDelegate {
public:
    explicit Source(long count) : count_(count) {}
    Size cellSizeForTable(TableView*) override { return Size(100, 50); }
    // The index is not stored on the cell here, yet tableCellTouched reads it back with getIdx, so
    // the tests count on the table to assign it.
    TableViewCell* tableCellAtIndex(TableView*, long idx) override {
        TableViewCell* c = TableViewCell::create();
        c->setContentSize(Size(100, 50));
        return c;
        (void)idx;
    }
    long numberOfCellsInTableView(TableView*) override { return count_; }
    void tableCellTouched(TableView*, TableViewCell* cell) override { touched.push_back(cell->getIdx()); }
    void scrollViewDidScroll(TableView*) override { ++scrolls; }
    std::vector<long> touched;
    int scrolls = 0;

private:
    long count_;
};

class TableTest : public EngineTest {
protected:
    // The table is handed raw pointers to the source, so the fixture keeps owning it after this
    // returns. A horizontal table gets a 120 x 50 view, again 2.4 cells wide... along its scroll
    // axis that is 1.2 cells of 100.
    TableView* make(long count, TableView::Direction dir = TableView::Direction::VERTICAL) {
        source = std::make_unique<Source>(count);
        Scene* scene = Scene::create();
        TableView* t = TableView::create(source.get(), dir == TableView::Direction::VERTICAL ? Size(100, 120) : Size(120, 50));
        t->setDirection(dir);
        t->setDelegate(source.get());
        t->setPosition(200, 300);
        scene->addChild(t);
        env.run(scene);
        t->reloadData();
        return t;
    }
    std::unique_ptr<Source> source;
};

}  // namespace

// Vertical tables fill bottom-up and start at the top: with five cells, cell 4 is at the top of
// the view and cell 0 is hidden below.
TEST_F(TableTest, VerticalTableFillsBottomUpAndStartsAtTheTop) {
    TableView* t = make(5);
    for (long i = 0; i < 5; ++i) EXPECT_EQ(t->cellAtIndex(i)->getPosition(), Vec2(0, 50.f * i)) << i;
    EXPECT_EQ(t->getContainer()->getContentSize().height, 250.f);
    // View height less content height: at -130, cell 4, which spans 200 to 250 in the content,
    // lands at 70 to 120 in the view.
    EXPECT_EQ(t->getContentOffset(), Vec2(0, 120 - 250));
    EXPECT_EQ(t->cellAtIndex(5), nullptr);
    EXPECT_TRUE(t->clipsChildren());
}

TEST_F(TableTest, TapWithoutScrollReportsTheCellUnderTheFinger) {
    make(5);
    // Height 110 in the view plus 130 of offset is 240 in the content, inside cell 4 (200 to 250).
    // The next tap gives 10 + 130 = 140, inside cell 2.
    env.tap({250, 300 + 110});  // near the top of the view: the top cell
    env.tap({250, 300 + 10});   // near the bottom of the view: 2.4 cells down
    env.tap({250, 300 + 200});  // above the view: not the table's
    EXPECT_EQ(source->touched, (std::vector<long>{4, 2}));
}

TEST_F(TableTest, DragScrollsWithClampingAndReportsNoCell) {
    TableView* t = make(5);
    env.drag({250, 400}, {250, 460});  // finger up: content follows upward
    EXPECT_EQ(t->getContentOffset(), Vec2(0, -130 + 60));
    EXPECT_GT(source->scrolls, 0);
    // Unclamped, this would move the offset from -70 to 530.
    env.drag({250, 400}, {250, 1000});  // far past the end: clamped at the bottom cell
    EXPECT_EQ(t->getContentOffset(), Vec2(0, 0));
    env.drag({250, 400}, {250, -1000});  // and back past the top
    EXPECT_EQ(t->getContentOffset(), Vec2(0, -130));
    EXPECT_TRUE(source->touched.empty());
    // The offset is back at -130, so 5 + 130 = 135 falls in cell 2: a tap still counts after drags
    // that reported nothing.
    env.tap({250, 305});
    EXPECT_EQ(source->touched, (std::vector<long>{2}));
}

TEST_F(TableTest, ShortContentDoesNotScroll) {
    TableView* t = make(2);
    EXPECT_EQ(t->getContentOffset(), Vec2(0, 20)) << "two cells hug the top of the view";
    env.drag({250, 400}, {250, 300});
    EXPECT_EQ(t->getContentOffset(), Vec2(0, 20));
}

TEST_F(TableTest, HorizontalTableStartsAtTheLeft) {
    TableView* t = make(3, TableView::Direction::HORIZONTAL);
    EXPECT_EQ(t->cellAtIndex(2)->getPosition(), Vec2(200, 0));
    EXPECT_EQ(t->getContentOffset(), Vec2::ZERO);
    // Three cells are 300 wide in a view of 120, which leaves 180 to scroll, so a drag of 100 is
    // not clamped. The tap below then hits 5 + 100 = 105, inside cell 1.
    env.drag({300, 320}, {200, 320});
    EXPECT_EQ(t->getContentOffset(), Vec2(-100, 0));
    env.tap({205, 320});
    EXPECT_EQ(source->touched, (std::vector<long>{1}));
}

TEST_F(TableTest, ReloadAsksAgainAndKeepsWorking) {
    TableView* t = make(5);
    t->reloadData();
    // make has already loaded the table once, so five children rather than ten show that a reload
    // replaces the cells.
    EXPECT_EQ(t->getContainer()->getChildrenCount(), 5u);
    // Holds a reference across removeFromParent, so that the pointer is still valid for the
    // release at the end.
    t->retain();
    t->removeFromParent();
    env.tap({250, 400});
    EXPECT_TRUE(source->touched.empty()) << "a removed table hears nothing";
    t->release();
}
