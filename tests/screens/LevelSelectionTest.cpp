// The level selection screen over the shipped configuration: locks and stars from the progress,
// numbering within groups and the page titles, the page it opens on, and where a tap leads.
#include "tests/screens/ScreenFixture.h"

#include "engine/Sprite.h"
#include "engine/Store.h"
#include "screens/GameLayer.h"
#include "screens/MenuLevelLayer.h"
#include "screens/MenuWorldLayer.h"

namespace screens_test {
namespace {

class LevelsTest : public ScreenTest {
protected:
    /// One world "w" as the current world, with its summary and records in the store, on screen.
    SMLevel* showWorld(int total, const std::string& mode, const std::string& rowxcol, const std::string& meta,
                       const std::string& summary = "", const std::string& records = "") {
        engine::Store::getInstance()->setStringForKey("lvl_wld_w", summary);
        engine::Store::getInstance()->setStringForKey("lvl_wld_progress_w", records);
        useCatalogue("<worlds>" + worldXml("a", "w", "Woods", total, mode, rowxcol, meta) + "</worlds>");
        Level::getInstance()->setCurrentWorld("w");
        show(MenuLevelLayer::createScene("w", -1));
        auto* layer = screenAs<MenuLevelLayer>();
        return layer ? layer->grid : nullptr;
    }
    static SlidingMenuCell* cell(SMLevel* grid, int i) {
        return dynamic_cast<SlidingMenuCell*>(grid->getMenu()->getChildren()[size_t(i)]);
    }
    /// The picture a cell is drawn with.
    static std::string picture(SMLevel* grid, int i) {
        auto* base = dynamic_cast<engine::Sprite*>(cell(grid, i)->getNormalImage());
        return base && base->getTexture() ? base->getTexture()->getPath() : "";
    }
    static int stars(SMLevel* grid, int i) {
        int n = 0;
        for (engine::Node* part : cell(grid, i)->getNormalImage()->getChildren())
            if (dynamic_cast<engine::Sprite*>(part)) ++n;
        return n;
    }
    static std::string number(SMLevel* grid, int i) {
        for (engine::Node* part : cell(grid, i)->getNormalImage()->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(part)) return label->getString();
        return "";
    }
    static std::vector<std::string> titles(SMLevel* grid) {
        std::vector<std::string> out;
        for (engine::Node* part : grid->getChildren())
            if (auto* label = dynamic_cast<engine::Label*>(part)) out.push_back(label->getString());
        return out;
    }
};

TEST_F(LevelsTest, ALockedWorldOpensOneLevelPastTheSolvedOnes) {
    SMLevel* grid = showWorld(8, "locked", "4,5", "0,5,5", "3,3", "0,5,3,0;1,6,2,0;2,7,1,0");
    ASSERT_NE(grid, nullptr);
    const char* expected[] = {"ui/level_done.png",   "ui/level_done.png",   "ui/level_done.png",
                              "ui/level_open.png",   "ui/level_locked.png", "ui/level_locked.png",
                              "ui/level_locked.png", "ui/level_locked.png"};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(picture(grid, i), expected[i]);
        EXPECT_EQ(cell(grid, i)->index, i);
        EXPECT_EQ(number(grid, i), std::to_string(i + 1));
    }
}

TEST_F(LevelsTest, AnOpenWorldLocksNothing) {
    SMLevel* grid = showWorld(6, "open", "4,5", "0,5,5", "1,1", "0,5,3,0");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(picture(grid, 0), "ui/level_done.png");
    for (int i = 1; i < 6; ++i) EXPECT_EQ(picture(grid, i), "ui/level_open.png") << i;
}

TEST_F(LevelsTest, StarsComeFromTheThirdValueOfTheRecord) {
    SMLevel* grid = showWorld(5, "open", "4,5", "0,5,5", "4,4", "0,9,0,0;1,9,3,0;2,9;3,9,2,0");
    ASSERT_NE(grid, nullptr);
    struct Row {
        int level, stars;
        const char* picture;
    } rows[] = {{0, 0, "ui/level_done.png"}, {1, 3, "ui/level_done.png"}, {2, 0, "ui/level_done.png"},
                {3, 2, "ui/level_done.png"}, {4, 0, "ui/level_open.png"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.level);
        EXPECT_EQ(picture(grid, r.level), r.picture);
        EXPECT_EQ(stars(grid, r.level), r.stars);
        EXPECT_EQ(number(grid, r.level), std::to_string(r.level + 1));
    }
}

TEST_F(LevelsTest, NumbersRestartWhereAGroupStartsOnAPageAndPagesAreTitled) {
    struct Row {
        const char* meta;
        int restartAt;  // the index numbered 1 again, or -1
        std::vector<std::string> titles;
    } rows[] = {{"0,5,5;24,6,6", 24, {"5x5", "5x5", "6x6"}},
                {"0,5,5;30,6,6", -1, {"5x5", "5x5", "5x5"}},
                {"12,7,7", -1, {"", "7x7", "7x7"}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.meta);
        SMLevel* grid = showWorld(36, "open", "4,3", r.meta);
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->getPageCount(), 3);
        for (int i = 0; i < 36; ++i) {
            const int expected = r.restartAt >= 0 && i >= r.restartAt ? i - r.restartAt + 1 : i + 1;
            EXPECT_EQ(number(grid, i), std::to_string(expected)) << i;
        }
        EXPECT_EQ(titles(grid), r.titles);
    }
}

TEST_F(LevelsTest, OpensOnThePageOfTheStartLevel) {
    // From the world selection (current level -1) the world's own current level counts.
    SMLevel* grid = showWorld(36, "open", "4,3", "0,5,5", "13,13");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getCurrentPage(), 1);
    // From the game screen the level just played counts.
    Level::getInstance()->setCurrentLevel(25);
    show(MenuLevelLayer::createScene("w", 25));
    grid = screenAs<MenuLevelLayer>()->grid;
    EXPECT_EQ(grid->getCurrentPage(), 2);
    EXPECT_FLOAT_EQ(grid->getPositionX(), -2.f * grid->getPageSize().width);
}

// A catalogue entry of an absurd grid shape still gives a cell per level, on the pages that
// shape makes: 65536 x 65536 cells a page overflowed an int multiply and divided by zero.
TEST_F(LevelsTest, AbsurdGridShapesNeitherOverflowNorDivideByZero) {
    struct Row {
        const char* rowxcol;
        int pages, startPage;  // the current level is 7
    } rows[] = {
        {"65536,65536", 1, 0}, {"2147483647,2147483647", 1, 0}, {"2147483647,2", 1, 0}, {"1,1", 8, 7},
        {"0,0", 8, 7},         {"-4,3", 3, 2},                  {"5", 8, 7},            {"", 8, 7},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rowxcol);
        SMLevel* grid = showWorld(8, "open", r.rowxcol, "0,5,5", "7,7");
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->getMenu()->getChildrenCount(), 8u);
        EXPECT_EQ(grid->getPageCount(), r.pages);
        EXPECT_EQ(grid->getCurrentPage(), r.startPage) << "opens on the page of the current level";
    }
}

// Pages lie at least a window apart: the page on show is centred and no cell of a neighbouring
// page shows at the window's edges (the grid's own step of 0.95 of the window less the inset of
// W - 500 left a column of each neighbour in view).
TEST_F(LevelsTest, OnlyThePageOnShowIsInTheWindow) {
    for (int start : {-1, 13}) {
        SCOPED_TRACE(start);
        SMLevel* grid = showWorld(36, "open", "4,3", "0,5,5");
        if (start >= 0) {
            Level::getInstance()->setCurrentLevel(start);
            show(MenuLevelLayer::createScene("w", start));
            grid = screenAs<MenuLevelLayer>()->grid;
        }
        ASSERT_NE(grid, nullptr);
        EXPECT_GE(grid->getPageSize().width, 768.f);
        const int page = grid->getCurrentPage();
        float left = 1e9f, right = -1e9f;
        for (int i = 0; i < 36; ++i) {
            const engine::Rect r = cell(grid, i)->getNodeToWorldTransform().apply(
                engine::Rect(engine::Vec2::ZERO, cell(grid, i)->getContentSize()));
            const bool onScreen = r.getMaxX() > 0.f && r.getMinX() < 768.f;
            EXPECT_EQ(onScreen, i / 12 == page) << "cell " << i;
            if (i / 12 == page) left = std::min(left, r.getMinX()), right = std::max(right, r.getMaxX());
        }
        EXPECT_NEAR((left + right) / 2, 384.f, 0.5f);
    }
}

TEST_F(LevelsTest, TheHeaderNamesTheWorld) {
    showWorld(4, "open", "4,5", "0,5,5");
    EXPECT_EQ(labelText(screen(), "lbl_header"), "Woods");
    EXPECT_EQ(Cache::getInstance()->get("current_world"), "Woods");
}

// Guards against locks that do not lock: a tap on a locked cell used to start its level.
TEST_F(LevelsTest, ALockedCellClicksAndShakesAndOpensNothingWhileAnOpenOneStartsItsLevel) {
    Level::getInstance()->setCurrentWorld("classic");  // locked mode, nothing solved
    show(MenuLevelLayer::createScene("classic", -1));
    SMLevel* grid = screenAs<MenuLevelLayer>()->grid;
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(picture(grid, 2), "ui/level_locked.png");
    SlidingMenuCell* locked = cell(grid, 2);
    const engine::Vec2 home = locked->getPosition();
    audio.effects.clear();
    tapNode(locked);
    env.step();
    EXPECT_NE(screenAs<MenuLevelLayer>(), nullptr);
    EXPECT_EQ(Level::getInstance()->getCurrentLevel(), -1);
    ASSERT_EQ(audio.effects.size(), 1u);
    EXPECT_NE(audio.effects[0].find("sounds/tab.mp3"), std::string::npos);
    EXPECT_NE(locked->getActionByTag(SMLevel::kShakeTag), nullptr);
    EXPECT_NE(locked->getPosition().x, home.x);  // under way
    env.step(int(SMLevel::kShakeDuration * 60) + 2);
    EXPECT_EQ(locked->getActionByTag(SMLevel::kShakeTag), nullptr);
    EXPECT_EQ(locked->getPosition(), home);  // settled where it was

    tapNode(cell(grid, 0));
    env.step();
    EXPECT_NE(screenAs<GameLayer>(), nullptr);
    EXPECT_EQ(Level::getInstance()->getCurrentLevel(), 0);
}

// A locked level names the one to solve first: the first unsolved level before it, numbered as
// its cell is, with its group when that is another one.
TEST_F(LevelsTest, ALockedTapNamesTheLevelToSolveFirst) {
    showWorld(45, "locked", "4,5", "0,5,5;20,6,6", "2,2", "0,5,3,0;1,6,2,0");
    LvlWorld* w = Level::getInstance()->getWL("w");
    struct Row {
        int tapped;
        const char* text;
    } rows[] = {{3, "Solve level 3 first"}, {19, "Solve level 3 first"}, {20, "Solve 5x5 level 3 first"},
                {44, "Solve 5x5 level 3 first"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tapped);
        EXPECT_EQ(MenuLevelLayer::lockedText(w, r.tapped), r.text);
    }

    // On screen the text shows for a moment in the swipe hint's place.
    SMLevel* grid = screenAs<MenuLevelLayer>()->grid;
    tapNode(cell(grid, 5));
    env.step();
    engine::Node* locked = child("lbl_locked");
    ASSERT_NE(locked, nullptr);
    EXPECT_TRUE(locked->isVisible());
    EXPECT_FALSE(child("lbl_hint")->isVisible());
    env.step(int(MenuLevelLayer::kLockedShown * 60) + 2);
    EXPECT_FALSE(locked->isVisible());
    EXPECT_TRUE(child("lbl_hint")->isVisible());

    // Past a gap in the progress the gap is named, in the tapped level's own group.
    w->progress.clear();
    for (int i = 0; i < 25; ++i)
        if (i != 22) w->progress[i] = std::to_string(i) + ",9,1,0";
    EXPECT_EQ(MenuLevelLayer::lockedText(w, 30), "Solve level 3 first");
}

// One dot a page with the page on show lit, and the swipe hint only while another page follows.
TEST_F(LevelsTest, PageDotsFollowThePageAndTheHintShowsOnlyWhileMorePagesFollow) {
    SMLevel* grid = showWorld(50, "open", "4,5", "0,5,5");
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->getPageCount(), 3);
    engine::Node* dots = child("page_dots");
    ASSERT_NE(dots, nullptr);
    std::vector<engine::Node*> rings;
    for (engine::Node* d : dots->getChildren())
        if (d->getName() != "current") rings.push_back(d);
    ASSERT_EQ(rings.size(), 3u);
    engine::Node* lit = dots->getChildByName("current");
    ASSERT_NE(lit, nullptr);
    for (int page : {0, 1, 2, 1}) {
        SCOPED_TRACE(page);
        grid->gotoPage(page + 1);
        env.step();
        EXPECT_EQ(lit->getPosition(), rings[size_t(page)]->getPosition());
        EXPECT_EQ(child("lbl_hint")->isVisible(), page < 2);
    }

    showWorld(20, "open", "4,5", "0,5,5");  // one page: neither dots nor a hint
    EXPECT_EQ(child("page_dots"), nullptr);
    EXPECT_FALSE(child("lbl_hint")->isVisible());
}

// A level solved beyond the open ones (progress from before the locks locked) stays solved and
// playable instead of turning back into a lock.
TEST_F(LevelsTest, ASolvedLevelIsNeverLocked) {
    SMLevel* grid = showWorld(6, "locked", "4,5", "0,5,5", "1,3", "2,7,2,0");
    ASSERT_NE(grid, nullptr);
    const char* expected[] = {"ui/level_open.png",   "ui/level_open.png",   "ui/level_done.png",
                              "ui/level_locked.png", "ui/level_locked.png", "ui/level_locked.png"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(picture(grid, i), expected[i]);
    }
    EXPECT_EQ(stars(grid, 2), 2);
    tapNode(cell(grid, 2));
    env.step();
    EXPECT_NE(screenAs<GameLayer>(), nullptr);
}

TEST_F(LevelsTest, TheBackButtonIsAboveTheGridAndLeadsToTheWorlds) {
    Level::getInstance()->setCurrentWorld("meadow");
    show(MenuLevelLayer::createScene("meadow", -1));
    tapNode(child("btn_back"));
    env.step();
    EXPECT_NE(screenAs<MenuWorldLayer>(), nullptr);
}

}  // namespace
}  // namespace screens_test
