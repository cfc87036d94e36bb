// Frames that begin as the frame before did take those pixels back from a snapshot: whatever
// changes between two frames, a cached frame must be the very frame an uncached renderer draws.
#include <cstring>

#include "tests/render/RenderFixture.h"

namespace rendertest {
namespace {

// The same scene drawn by a caching renderer (snapshots kept however cheap the draws) and by
// one that draws every frame whole, compared pixel for pixel after every change.
class FrameCacheTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        renderer->setSnapshotWorth(0.0);
        plain = sdl::OffscreenRenderer::create(768, 1136);
        ASSERT_TRUE(plain);
        plain->setFrameCache(false);
    }
    // One frame through both; true when their pixels agree.
    bool same() {
        frame();
        plain->renderScene(scene);
        SDL_Surface* a = renderer->getSurface();
        SDL_Surface* b = plain->getSurface();
        return std::memcmp(a->pixels, b->pixels, static_cast<size_t>(a->pitch) * a->h) == 0;
    }
    // A row of `n` opaque squares at the bottom of the scene: a screen beneath what changes.
    std::vector<Sprite*> addScreen(size_t n) {
        std::vector<Sprite*> row;
        for (size_t i = 0; i < n; ++i) {
            Sprite* s = Sprite::createWithTexture(solidTexture(40, 40, i % 2 ? kRed : kGreen));
            s->setPosition(40.f + 20.f * static_cast<float>(i), 300.f);
            scene->addChild(s, 0);
            row.push_back(s);
        }
        return row;
    }
    std::unique_ptr<sdl::OffscreenRenderer> plain;
};

TEST_F(FrameCacheTest, ACachedFrameIsTheFrameDrawnWhole) {
    Sprite* bg = Sprite::createWithTexture(paintedTexture(64, 64, [](int x, int y) {
        return Color4B(static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4), 90, 255);
    }));
    bg->setAnchorPoint(Vec2(0, 0));
    bg->setScale(12.f);
    scene->addChild(bg, -1);
    std::vector<Sprite*> cells;
    for (int i = 0; i < 12; ++i) {
        Sprite* s = Sprite::createWithTexture(solidTexture(40, 40, i % 2 ? kRed : kGreen));
        s->setPosition(60.f + 50.f * i, 500.f);
        scene->addChild(s, i);
        cells.push_back(s);
    }
    Node* window = Node::create();
    window->setContentSize(Size(80, 80));
    window->setPosition(300, 800);
    window->setClipsChildren(true);
    Sprite* clipped = Sprite::createWithTexture(solidTexture(200, 200, kBlue));
    window->addChild(clipped);
    scene->addChild(window, 20);
    Label* label = Label::createWithSystemFont("Flows: 0/7", "Arial", 32);
    ASSERT_TRUE(label);
    label->setPosition(384, 1000);
    scene->addChild(label, 30);
    Texture2D* changing = solidTexture(30, 30, kWhite);
    Sprite* last = Sprite::createWithTexture(changing);
    last->setPosition(700, 100);
    scene->addChild(last, 40);

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"the first frame", [] {}},
        {"an identical frame", [] {}},
        {"another identical frame", [] {}},
        {"the last draw moves", [&] { last->setPosition(701, 100); }},
        {"still again", [] {}},
        {"an early cell moves", [&] { cells[1]->setPosition(110, 510); }},
        {"a later cell turns", [&] { cells[9]->setRotation(90); }},
        {"a cell fades", [&] { cells[3]->setOpacity(100); }},
        {"a cell is hidden", [&] { cells[5]->setVisible(false); }},
        {"fewer draws", [&] { cells[11]->removeFromParent(); }},
        {"more draws", [&] { scene->addChild(Sprite::createWithTexture(solidTexture(20, 20, kBlue)), 5); }},
        {"the clip moves", [&] { window->setPosition(310, 800); }},
        {"the label's text", [&] { label->setString("Flows: 1/7"); }},
        {"a picture's pixels change", [&] {
             changing->getBitmap().fill(kRed);
             changing->markDirty();
         }},
        {"the background's tint", [&] { bg->setColor(Color3B(200, 255, 255)); }},
        {"still", [] {}},
        {"the view maps points elsewhere", [&] {
             env.runtime().setView(std::make_unique<View>(Size(768, 1136)));
             env.runtime().getView()->setDesignResolutionSize(700, 1100, ResolutionPolicy::NO_BORDER);
         }},
        {"and still", [] {}},
    };
    size_t cachedSomewhere = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_TRUE(same());
        cachedSomewhere += renderer->getCachedDrawCount();
    }
    EXPECT_GT(cachedSomewhere, 0u) << "the snapshots were used";
}

// A still screen is drawn from its snapshot: the second frame finds it the same as the first
// and keeps its pixels, the third takes them back whole.
TEST_F(FrameCacheTest, AStillScreenComesBackFromItsSnapshot) {
    for (int i = 0; i < 20; ++i) {
        Sprite* s = Sprite::createWithTexture(solidTexture(40, 40, kGreen));
        s->setPosition(40.f + 30.f * i, 300.f);
        scene->addChild(s);
    }
    frame();
    frame();
    EXPECT_EQ(renderer->getCachedDrawCount(), 0u);
    frame();
    EXPECT_EQ(renderer->getCachedDrawCount(), 20u);
    EXPECT_EQ(at(40.5f, 300.5f), kGreen);
}

// A label that changes at every tick (every sixth frame) drawn over a screen, under a panel that
// changes every frame: every frame takes the screen back from the snapshot, the tick's frames
// included (the snapshot stays before the label instead of following the panel).
TEST_F(FrameCacheTest, ADrawThatChangesNowAndThenKeepsTheScreenBeneathCached) {
    constexpr size_t kScreen = 30;
    addScreen(kScreen);
    Texture2D* ticking = solidTexture(30, 30, kWhite);
    Sprite* label = Sprite::createWithTexture(ticking);
    label->setPosition(100, 900);
    scene->addChild(label, 1);
    Sprite* panel = Sprite::createWithTexture(solidTexture(200, 200, kBlue));
    panel->setPosition(384, 600);
    scene->addChild(panel, 2);
    for (int f = 0; f < 40; ++f) {
        SCOPED_TRACE(f);
        panel->setOpacity(static_cast<uint8_t>(100 + f));
        if (f % 6 == 0) label->setPosition(100.f + static_cast<float>(f), 900.f);
        EXPECT_TRUE(same());
        if (f >= 8) {
            EXPECT_GE(renderer->getCachedDrawCount(), kScreen);
        }
    }
}

// A dialog that comes in (dimming over the screen, a panel that fades in) right after an early
// draw of the screen kept changing (a rope being drawn): from its third frame on, every frame
// takes the screen and the dimming back from a snapshot, while the snapshot at the early point
// stays for frames that part there again.
TEST_F(FrameCacheTest, ADialogThatComesInRightAfterTheScreenChangedIsDrawnOverASnapshot) {
    constexpr size_t kScreen = 30;
    const std::vector<Sprite*> screen = addScreen(kScreen);
    for (int f = 0; f < 20; ++f) {
        screen[3]->setPosition(100.f + static_cast<float>(f), 300.f);
        ASSERT_TRUE(same());
    }
    Sprite* dim = Sprite::createWithTexture(solidTexture(768, 1136, Color4B(0, 0, 0, 128)));
    dim->setAnchorPoint(Vec2(0, 0));
    scene->addChild(dim, 1);
    Sprite* panel = Sprite::createWithTexture(solidTexture(200, 200, kBlue));
    panel->setPosition(384, 600);
    scene->addChild(panel, 2);
    for (int f = 0; f < 12; ++f) {
        SCOPED_TRACE(f);
        panel->setOpacity(static_cast<uint8_t>(100 + 10 * f));
        // The early point parts once more: that frame is drawn from it, the next one keeps the
        // later point again.
        if (f == 8) screen[3]->setPosition(90.f, 300.f);
        EXPECT_TRUE(same());
        if (f >= 2 && f != 8 && f != 9) {
            EXPECT_EQ(renderer->getCachedDrawCount(), kScreen + 1);
        }
    }
}

}  // namespace
}  // namespace rendertest
