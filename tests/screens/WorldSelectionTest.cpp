// The world selection screen over the shipped configuration: the order of the worlds, what a
// cell shows, the selected-cell rule, where each touch leads, and the table's sizes.
#include "tests/screens/ScreenFixture.h"

#include "engine/DrawNode.h"
#include "engine/Store.h"
#include "screens/HomeLayer.h"
#include "screens/MenuLevelLayer.h"
#include "screens/MenuWorldLayer.h"

namespace screens_test {
namespace {

// Shows the world screen over a small catalogue or the shipped one, taps cells and buttons, and
// checks which world each cell holds and which screen follows. table() finds the table on the
// current screen, and cellCentre() turns a cell index into a touch point. Indices run against the
// catalogue: of three worlds, the first listed has index 2. Settings, catalogue and layout scale
// are changed before the screen is created, because it is built from them.
class WorldsTest : public ScreenTest {
protected:
    void useThreeWorlds() {
        // Only beta gets stored progress, which its cell later shows as 1/12; the other two stay
        // at 0.
        engine::Store::getInstance()->setStringForKey("lvl_wld_beta", "1,1");
        useCatalogue("<worlds>" + worldXml("a", "alpha", "Alpha", 3) + worldXml("b", "beta", "Beta", 12) +
                     worldXml("c", "gamma", "Gamma", 150) + "</worlds>");
    }
    // Null once another screen has replaced the world screen, so the cell helpers below may be
    // called only while it shows.
    MenuWorldTableView* table() const {
        auto* layer = screenAs<MenuWorldLayer>();
        return layer ? layer->getTableView() : nullptr;
    }
    /// The centre of the cell of `index` on screen.
    engine::Vec2 cellCentre(int index) const {
        // The point is in the cell's own units, (310, 84) for a 620 x 168 cell, and the conversion
        // applies the cell's place and scale. The index must have a cell.
        CustomCell* cell = table()->getCellElem(index);
        return cell->convertToWorldSpace(engine::Vec2(620.f * 0.5f, 168.f * 0.5f));
    }
    /// The cell body of `index` (the sprite the labels are on).
    engine::Node* cellBody(int index) const {
        CustomCell* cell = table()->getCellElem(index);
        return cell && !cell->getChildren().empty() ? cell->getChildren()[0] : nullptr;
    }
};

// The index is world count - 1 - catalogue position, so alpha, listed first, gets 3 - 1 - 0 = 2.
// World y grows upwards, so the larger y puts it on top. Index 3 is past the end and gives null.
TEST_F(WorldsTest, NumbersWorldsInReverseCatalogueOrderSoTheFirstIsOnTop) {
    useThreeWorlds();
    show(MenuWorldLayer::createScene(""));
    MenuWorldTableView* view = table();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getWorldCount(), 3);
    EXPECT_EQ(view->getElem(2)->getSlug(), "alpha");
    EXPECT_EQ(view->getElem(1)->getSlug(), "beta");
    EXPECT_EQ(view->getElem(0)->getSlug(), "gamma");
    EXPECT_EQ(view->getElem(3), nullptr);
    EXPECT_GT(cellCentre(2).y, cellCentre(1).y);
    EXPECT_GT(cellCentre(1).y, cellCentre(0).y);
}

TEST_F(WorldsTest, EachCellShowsItsOwnWorld) {
    useThreeWorlds();
    show(MenuWorldLayer::createScene(""));
    struct Row {
        int index;
        const char *title, *desc, *progress;
    } rows[] = {{2, "Alpha", "About Alpha", "0/3"}, {1, "Beta", "About Beta", "1/12"}, {0, "Gamma", "About Gamma", "0/150"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.title);
        engine::Node* body = cellBody(r.index);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(labelText(body, "lbl_title"), r.title);
        EXPECT_EQ(labelText(body, "lbl_desc"), r.desc);
        EXPECT_EQ(labelText(body, "lbl_progress"), r.progress);
    }
}

// The first tap on index 2 reports alpha; the second reports nothing, as that cell is already
// selected. Choosing index 0 then clears the old cell's active state.
TEST_F(WorldsTest, TouchingTheSelectedCellAgainDoesNothing) {
    useThreeWorlds();
    show(MenuWorldLayer::createScene(""));
    std::vector<std::string> chosen;
    // Assigning onSelected replaces the handler, so the slugs are collected here and the same
    // table can be tapped again.
    table()->onSelected = [&](const std::string& slug) { chosen.push_back(slug); };
    env.tap(cellCentre(2));
    env.tap(cellCentre(2));
    EXPECT_EQ(chosen, std::vector<std::string>{"alpha"});
    EXPECT_TRUE(table()->getCellElem(2)->isActive());
    env.tap(cellCentre(0));
    EXPECT_EQ(chosen, (std::vector<std::string>{"alpha", "gamma"}));
    EXPECT_FALSE(table()->getCellElem(2)->isActive());
    EXPECT_TRUE(table()->getCellElem(0)->isActive());
    EXPECT_EQ(table()->getSelectedIndex(), 0);
}

TEST_F(WorldsTest, TouchingAWorldOpensItsLevelsFromTheWorldsCurrentLevel) {
    show(MenuWorldLayer::createScene(""));  // the shipped catalogue: meadow first
    // A level other than -1 beforehand makes the reset visible: opening the world must replace the
    // 7.
    Level::getInstance()->setCurrentLevel(7);
    const int meadow = table()->getWorldCount() - 1;
    ASSERT_EQ(table()->getElem(meadow)->getSlug(), "meadow");
    env.tap(cellCentre(meadow));
    env.step();
    EXPECT_NE(screenAs<MenuLevelLayer>(), nullptr);
    EXPECT_EQ(Level::getInstance()->getCurrentWorld(), "meadow");
    EXPECT_EQ(Level::getInstance()->getCurrentLevel(), -1);
}

TEST_F(WorldsTest, BackGoesHomeAndMoreAppsNeedsALink) {
    show(MenuWorldLayer::createScene(""));
    ASSERT_NE(child("btn_more"), nullptr);
    tapNode(child("btn_more"));
    EXPECT_EQ(host.urls, std::vector<std::string>{"https://strandix.example/apps"});
    tapNode(child("btn_back"));
    env.step();
    EXPECT_NE(screenAs<HomeLayer>(), nullptr);

    // The setting is edited in the loaded tree, and Cache cleared, before the second screen is
    // made, so that screen is built from the changed setting.
    XmlSetting::getInstance()->getNode(nullptr, "config.platform.android.link_to_apps_developer")->value = "";
    Cache::getInstance()->clear();
    show(MenuWorldLayer::createScene(""));
    EXPECT_NE(child("btn_back"), nullptr);
    EXPECT_EQ(child("btn_more"), nullptr);
    EXPECT_EQ(labelText(screen(), "lbl_header"), "Choose a pack");
}

TEST_F(WorldsTest, AColouredBackgroundAndAFillParentAreaFollowTheLayoutScale) {
    // The colour has one part that is not a number and lacks a fourth, so both fallbacks are
    // checked together.
    XmlSetting::getInstance()->loadXmlText(
        "<table_world><orientation>vertical</orientation>"
        "<cell><width>200</width><height>80</height><src>ui/world_cell.png</src></cell>"
        "<background><color>0.2,x,0.6</color><width>300</width><height>400</height>"
        "<position><left>0</left><bottom>0</bottom></position></background>"
        "<area><width>fill_parent</width><height>120</height>"
        "<position><container>parent</container><left>0</left><bottom>0</bottom></position></area></table_world>",
        "tabletest");
    // Puts the loaded document in the place of the screen's own table definition. This and the
    // scale must come before createScene(), which builds the table.
    XmlSetting::getInstance()->getNode(nullptr, "config.ui.menu_world")->children["table_world"] =
        XmlSetting::getInstance()->getXEDoc("tabletest");
    Linker::getInstance()->uiScale = 0.5f;
    show(MenuWorldLayer::createScene(""));
    MenuWorldTableView* view = table();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getName(), "table_world");
    auto* bg = dynamic_cast<engine::DrawNode*>(view->getChildByName("table_bg"));
    ASSERT_NE(bg, nullptr);
    ASSERT_EQ(bg->getPolygons().size(), 1u);
    const engine::Color4F fill = bg->getPolygons()[0].fill;
    // Parts that are missing or not numbers stay at 1.
    EXPECT_FLOAT_EQ(fill.r, 0.2f);
    EXPECT_FLOAT_EQ(fill.g, 1.f);
    EXPECT_FLOAT_EQ(fill.b, 0.6f);
    EXPECT_FLOAT_EQ(fill.a, 1.f);
    engine::TableView* tableView = view->getTable();
    ASSERT_NE(tableView, nullptr);
    EXPECT_EQ(tableView->getParent(), bg);
    // Every size is in design units and drawn at the layout scale once: the background 300 x 400
    // units is 150 x 200 on screen, the area as wide as the background, the cells half their size,
    // and the cell picture centred in its cell (nested elements are not scaled a second time).
    auto drawn = [](engine::Node* n) {
        // The size after all parent transforms, so a scale applied twice would show: the
        // background would come out 75 x 100 instead of 150 x 200.
        return n->getNodeToWorldTransform().apply(engine::Rect(engine::Vec2::ZERO, n->getContentSize())).size;
    };
    EXPECT_EQ(drawn(bg), engine::Size(150, 200));
    EXPECT_EQ(drawn(tableView), engine::Size(150, 60));
    engine::Node* cellNode = view->getCellElem(0);
    ASSERT_NE(cellNode, nullptr);
    // The cell's transform brings its size to the screen, where 200 x 80 design units give 100 x
    // 40. The body's position is in the cell's own units, hence half of the untransformed size.
    const engine::Size cellSize = view->cellSizeForTable(tableView);
    EXPECT_EQ(cellNode->getNodeToWorldTransform().apply(engine::Rect(engine::Vec2::ZERO, cellSize)).size,
              engine::Size(100, 40));
    engine::Node* body = cellNode->getChildren()[0];
    EXPECT_EQ(body->getPosition(), engine::Vec2(cellSize.width / 2, cellSize.height / 2));
    EXPECT_EQ(drawn(body), engine::Size(300, 66));  // the 600 x 132 picture at half size
}

// An empty catalogue still produces a table, with a cell size of 0. Index 0 gives null both from
// the engine's table and from the view that supplies its cells.
TEST_F(WorldsTest, WithoutWorldsTheTableHasNoCells) {
    useCatalogue("<worlds></worlds>");
    show(MenuWorldLayer::createScene(""));
    MenuWorldTableView* view = table();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getWorldCount(), 0);
    EXPECT_EQ(view->getCellWidth(), 0.f);
    EXPECT_EQ(view->getCellHeight(), 0.f);
    ASSERT_NE(view->getTable(), nullptr);
    EXPECT_EQ(view->getTable()->cellAtIndex(0), nullptr);
    EXPECT_EQ(view->tableCellAtIndex(view->getTable(), 0), nullptr);
}

}  // namespace
}  // namespace screens_test
