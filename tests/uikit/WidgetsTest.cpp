// Widgets: layer paddings, sprites and texture swaps, and the button touch phases as a player
// produces them through the real dispatcher.
#include "engine/Runtime.h"
#include "engine/Touch.h"
#include "tests/uikit/UikitFixture.h"
#include "uikit/Media.h"
#include "uikit/NButton.h"
#include "uikit/NSprite.h"

namespace uikit_test {
namespace {

using engine::Vec2;

// A padding counts only when its whole text is an integer: "-3" is taken, while "12px", "4 " with
// its trailing blank and "x" give 0, just like an element that is absent.
TEST_F(UikitTest, PaddingsAreWholeIntegersOfTheScreenSection) {
    struct Row {
        const char* section;
        int top, right, bottom, left;
    } rows[] = {
        {"", 0, 0, 0, 0},
        {"<padding_top>12</padding_top><padding_right>-3</padding_right><padding_bottom>7</padding_bottom>"
         "<padding_left>1</padding_left>",
         12, -3, 7, 1},
        {"<padding_top>12px</padding_top><padding_left>4 </padding_left><padding_bottom>x</padding_bottom>", 0, 0, 0,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.section);
        // Each row reuses the path config.ui.home, so the tree and the cache of the row before are
        // emptied first.
        XmlSetting::getInstance()->clear();
        Cache::getInstance()->clear();
        loadConfig(std::string("<config><ui><home>") + row.section + "</home></ui></config>");
        NLayer* layer = NLayer::create();
        layer->uiName = "home";
        layer->setup();
        EXPECT_EQ(layer->paddingTop, row.top);
        EXPECT_EQ(layer->paddingRight, row.right);
        EXPECT_EQ(layer->paddingBottom, row.bottom);
        EXPECT_EQ(layer->paddingLeft, row.left);
        // The paddings do not move the layer: it sits at the visible origin in every row, the one
        // with 12, -3, 7 and 1 included.
        EXPECT_EQ(layer->getPosition(), engine::Runtime::getInstance()->getVisibleWorldRect().origin);
    }
}

TEST_F(UikitTest, SpritesLoadAndSwapTexturesThroughTheCache) {
    // A sprite without its image is null, whereas NButton::create returns an empty button for the
    // same path.
    EXPECT_EQ(NSprite::create("img/missing.png"), nullptr);

    NSprite* sprite = NSprite::create("img/w100h40.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(100, 40));

    engine::Texture2D* big = Media::getImgText("img/w300h400.png");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(Media::getImgText("img/w300h400.png"), big);  // decoded once, shared
    EXPECT_EQ(Media::getImgText("img/missing.png"), nullptr);

    // The rectangle has to follow the texture: with the old 100×40 one kept, only a part of the
    // 300×400 picture would show.
    sprite->replaceTexture(big);
    EXPECT_EQ(sprite->getTexture(), big);
    EXPECT_EQ(sprite->getTextureRect(), engine::Rect(0, 0, 300, 400));  // the whole new image
    EXPECT_EQ(sprite->getContentSize(), engine::Size(300, 400));

    sprite->replaceTexture(nullptr);  // a missing picture keeps the old one
    EXPECT_EQ(sprite->getTexture(), big);
}

class ButtonTest : public UikitTest {
protected:
    ButtonTest() { layer = addScreen("home"); }

    /// A 100×40 button centred at (x, y), registered with the layer, recording what happens.
    NButton* addButton(const std::string& name, float x, float y) {
        // Centred at (200, 300) it covers x 150 to 250 and y 280 to 320; the touch points of the
        // tests are chosen against these edges.
        NButton* b = NButton::create("img/w100h40.png");
        b->setName(name);
        b->setPosition(x, y);
        layer->addChild(b);
        layer->addListener(b);
        b->touchBeganCB = [this, name](engine::Touch*, engine::Event*) { log.push_back(name + " began"); };
        b->touchMovedCB = [this, name](engine::Touch*, engine::Event*) { log.push_back(name + " moved"); };
        b->touchEndedCB = [this, name](engine::Touch*, engine::Event*) { log.push_back(name + " ended"); };
        b->touchCancelledCB = [this, name](engine::Touch*, engine::Event*) { log.push_back(name + " cancelled"); };
        // The count of sounds is read at the moment of the click, so "after 1 sounds" proves the
        // sound came before the callback.
        b->clickCB = [this, name](engine::Touch*, engine::Event*) {
            log.push_back(name + " click after " + std::to_string(effects.size()) + " sounds");
        };
        return b;
    }

    NLayer* layer = nullptr;
    std::vector<std::string> log;
};

TEST_F(ButtonTest, ReleaseOutsideStillClicksAfterTheSound) {
    NButton* b = addButton("ok", 200, 300);
    env.touchDown(Vec2(210, 310));
    EXPECT_TRUE(b->pressed);
    // The point is far outside the button, yet the press stays with it: moved, ended and click all
    // still arrive, and pressed is cleared.
    env.touchMove(Vec2(600, 900));
    env.touchUp(Vec2(600, 900));
    EXPECT_FALSE(b->pressed);
    EXPECT_EQ(log, (std::vector<std::string>{"ok began", "ok moved", "ok ended", "ok click after 1 sounds"}));
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_NE(effects[0].find("sounds/tab.mp3"), std::string::npos);
}

TEST_F(ButtonTest, CancelNeverClicksButRunsTheReleaseAnimation) {
    NButton* b = addButton("ok", 200, 300);
    b->releaseActionCB = [](engine::Touch*, engine::Event*) -> engine::Action* {
        return engine::ScaleTo::create(0.1f, 0.5f);
    };
    env.touchDown(Vec2(200, 300));
    env.touchCancel();
    EXPECT_FALSE(b->pressed);
    EXPECT_EQ(log, (std::vector<std::string>{"ok began", "ok cancelled"}));
    EXPECT_TRUE(effects.empty());
    // Twice the 0.1 s of the action, so the scale has reached its end value.
    env.stepSeconds(0.2f);
    EXPECT_FLOAT_EQ(b->getScale(), 0.5f);
}

TEST_F(ButtonTest, AReleaseWithoutAPressNeitherAnimatesNorClicks) {
    NButton* b = addButton("ok", 200, 300);
    int released = 0;
    b->releaseActionCB = [&released](engine::Touch*, engine::Event*) -> engine::Action* {
        ++released;
        return engine::ScaleTo::create(0.1f, 0.5f);
    };
    // Called directly with no press before it and with null arguments. The release callback is
    // still asked for its action, but with pressed false the action is not run and neither sound
    // nor click follows.
    b->onTouchEnded(nullptr, nullptr);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"ok ended"}));
    EXPECT_TRUE(effects.empty());
}

TEST_F(ButtonTest, TouchesOutsideEveryButtonReachWhatLiesBelow) {
    addButton("ok", 200, 300);
    int boardTouches = 0;
    auto* board = engine::EventListenerTouchOneByOne::create();
    // The count is at least 1 after the increment, so the listener counts the touch and also
    // claims it.
    board->onTouchBegan = [&boardTouches](engine::Touch*, engine::Event*) { return ++boardTouches > 0; };
    engine::Runtime::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(board, 100);

    env.touchDown(Vec2(251, 300));  // just right of the button's edge
    env.touchUp(Vec2(251, 300));
    EXPECT_EQ(boardTouches, 1);
    env.touchDown(Vec2(249, 300));  // just inside: the button swallows it
    env.touchUp(Vec2(249, 300));
    EXPECT_EQ(boardTouches, 1);
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(ButtonTest, TheFrontButtonSwallowsTheTouchOfOverlappingButtons) {
    addButton("back", 200, 300);
    NButton* front = addButton("front", 230, 300);
    front->setLocalZOrder(5);
    EXPECT_EQ(layer->listenedNodes.front().get(), front);  // most recent first
    // The back button covers x 150 to 250 and the front one 180 to 280, so 220 lies in both and
    // 170 in the first alone.
    env.tap(Vec2(220, 300));  // inside both
    EXPECT_EQ(log, (std::vector<std::string>{"front began", "front ended", "front click after 1 sounds"}));
    log.clear();
    env.tap(Vec2(170, 300));  // only the back one
    // Clearing the log leaves effects as it was, hence 2 sounds at this click.
    EXPECT_EQ(log, (std::vector<std::string>{"back began", "back ended", "back click after 2 sounds"}));
}

TEST_F(ButtonTest, AScaledButtonIsHitExactlyWhereItIsDrawn) {
    NButton* b = addButton("ok", 300, 300);
    b->setScale(2.f);  // drawn 200×80, from x 200 to 400
    env.tap(Vec2(395, 300));
    EXPECT_EQ(log.size(), 3u);
    env.tap(Vec2(405, 300));
    // The doubled height ends at y 340, so 345 misses as 405 does beyond x 400, and the log keeps
    // its three entries.
    env.tap(Vec2(300, 345));
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(ButtonTest, AButtonWithoutItsImageExistsButIsNeverHit) {
    NButton* b = NButton::create("img/missing.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getContentSize(), engine::Size(0, 0));
    EXPECT_EQ(b->clickSound, "tab");
    EXPECT_EQ(b->actionName, "");
    EXPECT_FALSE(b->pressed);
    bool clicked = false;
    b->clickCB = [&clicked](engine::Touch*, engine::Event*) { clicked = true; };
    b->setPosition(100, 100);
    // With the anchor at the corner and a size of zero, the tap lands exactly on the button's
    // position, the one point an inclusive hit test would accept.
    b->setAnchorPoint(Vec2(0, 0));
    layer->addChild(b);
    layer->addListener(b);
    env.tap(Vec2(100, 100));
    EXPECT_FALSE(clicked);
}

TEST_F(ButtonTest, TouchPhasesWriteTheDebugLines) {
    addButton("ok", 200, 300);
    testenv::LogCapture capture;
    env.touchDown(Vec2(200, 300));
    env.touchMove(Vec2(201, 300));
    env.touchUp(Vec2(201, 300));
    // The release ended the first touch, so the cancel needs a press of its own.
    env.touchDown(Vec2(200, 300));
    env.touchCancel();
    EXPECT_TRUE(capture.contains("NBUTTON Moved. "));
    EXPECT_TRUE(capture.contains("NBUTTON onTouchesEnded.. "));
    EXPECT_TRUE(capture.contains("NBUTTON Cancelled. "));
}

TEST_F(ButtonTest, AListenedButtonRemovedFromTheScreenIsStillSafeToPauseAndResume) {
    // Listed nodes are never taken out of the list, so the layer keeps them alive: pausing a
    // button the screen has thrown away must not touch freed memory.
    NButton* gone = addButton("gone", 200, 300);
    addButton("kept", 500, 300);
    gone->removeFromParent();
    env.step(2);
    layer->showOverlay("");
    layer->hideOverlay();
    // Where the removed button was: being resumed with the rest of the list must not bring it
    // back, so nothing is logged for it.
    env.tap(Vec2(200, 300));
    env.tap(Vec2(500, 300));
    EXPECT_EQ(log, (std::vector<std::string>{"kept began", "kept ended", "kept click after 1 sounds"}));
}

TEST_F(ButtonTest, SoundSwitchedOffClicksSilently) {
    addButton("ok", 200, 300);
    // Linker outlives the test; the fixture's constructor switches the sound on again for the next
    // one.
    Linker::getInstance()->soundOn = false;
    env.tap(Vec2(200, 300));
    EXPECT_EQ(log.back(), "ok click after 0 sounds");
}

}  // namespace
}  // namespace uikit_test
