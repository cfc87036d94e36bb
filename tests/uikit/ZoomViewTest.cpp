// The view that two fingers zoom and pan: the gesture through the real dispatcher, its limits,
// the fit, and what the content under it hears of the fingers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "tests/support/TestEnv.h"
#include "uikit/ZoomView.h"

using engine::Rect;
using engine::Vec2;

namespace {

// A band of 600 x 400 at (100, 300) holding content whose bounds are a 400 x 400 square centred
// in it, and below the view a listener (as the board's) that claims every touch.
class ZoomViewTest : public testenv::EngineTest {
protected:
    void SetUp() override {
        scene = engine::Scene::create();
        env.run(scene);
        view = ZoomView::create(Rect(100, 300, 600, 400), 99);
        ASSERT_NE(view, nullptr);
        view->setContentBounds(Rect(200, 300, 400, 400));
        view->setMaxZoom(3.f);
        scene->addChild(view);
        below = engine::EventListenerTouchOneByOne::create();
        below->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            heard.push_back("began" + std::to_string(t->getId()));
            return true;
        };
        below->onTouchMoved = [this](engine::Touch* t, engine::Event*) {
            heard.push_back("moved" + std::to_string(t->getId()));
        };
        below->onTouchEnded = [this](engine::Touch* t, engine::Event*) {
            heard.push_back("ended" + std::to_string(t->getId()));
        };
        below->onTouchCancelled = [this](engine::Touch* t, engine::Event*) {
            heard.push_back("cancelled" + std::to_string(t->getId()));
        };
        below->setSwallowTouches(true);
        env.runtime().getEventDispatcher()->addEventListenerWithFixedPriority(below, 100);
    }

    // Fingers 1 and 2 land `from` apart about `centre`, spread to `to` apart, lift.
    void pinch(Vec2 centre, float from, float to, int steps = 8) {
        env.touchDown(centre - Vec2(from / 2, 0), 1);
        env.touchDown(centre + Vec2(from / 2, 0), 2);
        for (int i = 1; i <= steps; ++i) {
            const float d = from + (to - from) * float(i) / float(steps);
            env.touchMove(centre - Vec2(d / 2, 0), 1);
            env.touchMove(centre + Vec2(d / 2, 0), 2);
            env.step();
        }
        env.touchUp(centre - Vec2(to / 2, 0), 1);
        env.touchUp(centre + Vec2(to / 2, 0), 2);
    }

    void tap2(Vec2 centre) {
        env.touchDown(centre - Vec2(20, 0), 1);
        env.touchDown(centre + Vec2(20, 0), 2);
        env.step(2);
        env.touchUp(centre - Vec2(20, 0), 1);
        env.touchUp(centre + Vec2(20, 0), 2);
        env.step(2);
    }

    engine::Scene* scene = nullptr;
    ZoomView* view = nullptr;
    engine::EventListenerTouchOneByOne* below = nullptr;
    std::vector<std::string> heard;
};

using Heard = std::vector<std::string>;

}  // namespace

// Pinching zooms by the ratio of the fingers' distances about their midpoint: the content point
// under the midpoint stays under it, and a node inside converts touches through the zoom.
TEST_F(ZoomViewTest, PinchZoomsAboutTheFingersMidpoint) {
    engine::Node* inside = engine::Node::create();
    view->getContent()->addChild(inside);
    const Vec2 centre(450, 520);
    const Vec2 under = view->toContent(centre);
    pinch(centre, 100, 200);
    EXPECT_FLOAT_EQ(view->getZoom(), 2.f);
    EXPECT_NEAR(view->fromContent(under).x, centre.x, 1e-3f);
    EXPECT_NEAR(view->fromContent(under).y, centre.y, 1e-3f);
    const Vec2 seen = inside->convertToNodeSpace(centre);
    EXPECT_NEAR(seen.x, under.x, 1e-3f);
    EXPECT_NEAR(seen.y, under.y, 1e-3f);
    EXPECT_TRUE(view->clipsChildren()) << "zoomed content is clipped to the band";

    // Zoom stays between 1 and the limit however far the fingers go.
    pinch(centre, 100, 1000);
    EXPECT_FLOAT_EQ(view->getZoom(), 3.f);
    pinch(centre, 400, 10);
    EXPECT_FLOAT_EQ(view->getZoom(), 1.f);
    EXPECT_EQ(view->fromContent(Vec2(0, 0)), Vec2(0, 0)) << "zoom 1 is the content as laid out";
    EXPECT_FALSE(view->clipsChildren());
}

// The pan keeps the content's bounds reachable: bounds larger than the band always cover it,
// whatever way and however far two fingers pan.
TEST_F(ZoomViewTest, PanningNeverLosesTheContent) {
    const Rect band = view->getBand();
    struct Row {
        float zoom;
        Vec2 pan;
    } rows[] = {{2.f, {5000, 0}}, {2.f, {-5000, 0}}, {2.f, {0, 5000}}, {3.f, {-5000, -5000}}, {1.2f, {3000, -100}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.zoom) + " " + std::to_string(r.pan.x) + "," + std::to_string(r.pan.y));
        view->fit();
        view->zoomAbout(Vec2(400, 500), r.zoom);
        view->panBy(r.pan);
        const Vec2 lo = view->fromContent(Vec2(200, 300)), hi = view->fromContent(Vec2(600, 700));
        const float w = hi.x - lo.x, h = hi.y - lo.y;
        // Each axis: inside the band while smaller than it, covering it once larger.
        if (w <= band.size.width) {
            EXPECT_GE(lo.x, band.getMinX() - 1e-3f);
            EXPECT_LE(hi.x, band.getMaxX() + 1e-3f);
        } else {
            EXPECT_LE(lo.x, band.getMinX() + 1e-3f);
            EXPECT_GE(hi.x, band.getMaxX() - 1e-3f);
        }
        if (h <= band.size.height) {
            EXPECT_GE(lo.y, band.getMinY() - 1e-3f);
            EXPECT_LE(hi.y, band.getMaxY() + 1e-3f);
        } else {
            EXPECT_LE(lo.y, band.getMinY() + 1e-3f);
            EXPECT_GE(hi.y, band.getMaxY() - 1e-3f);
        }
    }
}

// Two fingers moving together pan by the midpoint's travel; two short two-finger taps in a row
// fit the content again, one alone or two far apart in time do not.
TEST_F(ZoomViewTest, TwoFingersPanAndADoubleTapFits) {
    view->zoomAbout(Vec2(400, 500), 2.f);
    const Vec2 before = view->fromContent(Vec2(400, 500));
    env.touchDown(Vec2(380, 500), 1);
    env.touchDown(Vec2(420, 500), 2);
    env.touchMove(Vec2(350, 520), 1);
    env.touchMove(Vec2(390, 520), 2);
    env.touchUp(Vec2(350, 520), 1);
    env.touchUp(Vec2(390, 520), 2);
    EXPECT_FLOAT_EQ(view->getZoom(), 2.f);
    EXPECT_NEAR(view->fromContent(Vec2(400, 500)).x - before.x, -30.f, 1e-3f);
    EXPECT_NEAR(view->fromContent(Vec2(400, 500)).y - before.y, 20.f, 1e-3f);

    tap2(Vec2(400, 500));
    EXPECT_FLOAT_EQ(view->getZoom(), 2.f) << "one two-finger tap";
    env.stepSeconds(1.f);
    tap2(Vec2(400, 500));
    EXPECT_FLOAT_EQ(view->getZoom(), 2.f) << "a second tap long after the first";
    tap2(Vec2(400, 500));
    EXPECT_FLOAT_EQ(view->getZoom(), 1.f) << "a double tap fits";
}

// One finger is the content's as well; a second finger takes both over (the content hears the
// first cancelled and never hears the second); while zoomed, a finger outside the band is not
// the content's (what is clipped there cannot be touched). Without zoom on offer, two fingers are
// left to the content.
TEST_F(ZoomViewTest, ASecondFingerTakesTheTouchesFromTheContent) {
    env.touchDown(Vec2(400, 500), 1);
    env.touchMove(Vec2(410, 500), 1);
    env.touchDown(Vec2(450, 500), 2);
    env.touchMove(Vec2(420, 500), 1);
    env.touchUp(Vec2(420, 500), 1);
    env.touchUp(Vec2(450, 500), 2);
    EXPECT_EQ(heard, (Heard{"began1", "moved1", "cancelled1"}));

    heard.clear();
    env.tap(Vec2(400, 100), 1);  // below the band, not zoomed
    EXPECT_EQ(heard, (Heard{"began1", "ended1"}));
    view->zoomAbout(Vec2(400, 500), 2.f);
    heard.clear();
    env.tap(Vec2(400, 100), 1);
    env.tap(Vec2(400, 500), 1);  // in the band
    EXPECT_EQ(heard, (Heard{"began1", "ended1"}));

    view->setMaxZoom(1.f);
    EXPECT_FALSE(view->offersZoom());
    EXPECT_FLOAT_EQ(view->getZoom(), 1.f);
    heard.clear();
    env.touchDown(Vec2(400, 500), 1);
    env.touchDown(Vec2(450, 500), 2);
    env.touchUp(Vec2(400, 500), 1);
    env.touchUp(Vec2(450, 500), 2);
    EXPECT_EQ(heard, (Heard{"began1", "began2", "ended1", "ended2"}));
}
