// What the simulated video looks like over a running scene, rendered offscreen: the panel hides
// the game, its close button and its text are drawn. The frame is kept as
// <build>/tests/platform/video_panel.png for a look.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/DrawNode.h"
#include "engine/sdl/Fonts.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "hosts/desktop/DesktopHost.h"
#include "hosts/desktop/SimulatedAdNetwork.h"
#include "tests/support/TestEnv.h"

namespace {

TEST(PanelRenderTest, TheVideoPanelCoversTheGameAndShowsItsCountdownAndButton) {
    std::unique_ptr<engine::sdl::OffscreenRenderer> renderer;
    {
        testenv::TestEnv env;
        renderer = engine::sdl::OffscreenRenderer::create(768, 1136);
        ASSERT_TRUE(renderer);
        env.runtime().setRenderer(renderer.get());
        auto* scene = engine::Scene::create();
        auto* game = engine::DrawNode::create();  // the game: all red
        game->drawSolidRect({0, 0}, {768, 1136}, engine::Color4F(1, 0, 0, 1));
        scene->addChild(game);
        env.run(scene);

        SimulatedAdNetwork::Options options;
        options.loadDelay = 0.f;
        SimulatedAdNetwork network(options);
        network.init();
        env.step(2);
        network.show("rewarded_video");
        env.step(1);
        DesktopPanel* panel = network.getPanel();
        ASSERT_NE(panel, nullptr);
        renderer->savePNG(std::string(STRANDIX_BINARY_DIR) + "/tests/platform/video_panel.png");

        const engine::Color4B corner = renderer->getPixelAtWorld({20, 1100});
        EXPECT_LT(corner.r, 30);  // the game is hidden under the backdrop
        const engine::Vec2 button = panel->getButtonCenter(0);
        const engine::Color4B edge = renderer->getPixelAtWorld({button.x, button.y - 40});
        EXPECT_GT(edge.b, 150);  // the button's blue, below its label
        EXPECT_LT(edge.r, 100);
        int bright = 0;  // the countdown's text around the middle of the screen
        for (float x = 100; x < 668; x += 1.f)
            for (float y = 570; y < 610; y += 1.f) {
                const engine::Color4B c = renderer->getPixelAtWorld({x, y});
                if (c.r > 200 && c.g > 200 && c.b > 200) ++bright;
            }
        EXPECT_GT(bright, 50);
        env.runtime().setRenderer(nullptr);  // no need to draw the frames in between
        env.stepSeconds(2.5f);               // half of the 5 s countdown: the bar is half full
        env.runtime().setRenderer(renderer.get());
        env.step(1);
        EXPECT_NEAR(panel->getProgress(), 0.5f, 0.02f);
        const float barY = 1136 * 0.45f + 2;
        EXPECT_GT(renderer->getPixelAtWorld({768 * 0.3f, barY}).b, 150);
        EXPECT_LT(renderer->getPixelAtWorld({768 * 0.7f, barY}).b, 100);
        renderer->savePNG(std::string(STRANDIX_BINARY_DIR) + "/tests/platform/video_panel_half.png");
        env.runtime().setRenderer(nullptr);
        network.closeVideo();
    }
    engine::sdl::closeAllFonts();
}

}  // namespace

namespace {

TEST(PanelRenderTest, AThreeButtonAlertFitsItsButtonsSideBySideOnScreen) {
    std::unique_ptr<engine::sdl::OffscreenRenderer> renderer;
    {
        testenv::TestEnv env;
        renderer = engine::sdl::OffscreenRenderer::create(768, 1136);
        ASSERT_TRUE(renderer);
        env.runtime().setRenderer(renderer.get());
        env.run(engine::Scene::create());
        DesktopHost host;
        std::optional<std::string> id =
            host.showNativeAlert("Erase all progress?", "Every solved level and record will be forgotten.",
                                 "Erase", "Cancel", "Not now");
        ASSERT_TRUE(id);
        env.step(1);
        renderer->savePNG(std::string(STRANDIX_BINARY_DIR) + "/tests/platform/alert_panel.png");
        DesktopPanel* panel = host.getAlertPanel(*id);
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->getButtonCount(), 3);
        float previousX = -1.f;
        for (int b = 0; b < 3; ++b) {
            SCOPED_TRACE(b);
            const engine::Vec2 c = panel->getButtonCenter(b);
            EXPECT_GT(c.x, previousX + 100.f);  // left to right, apart
            EXPECT_GT(c.x, 0.f);
            EXPECT_LT(c.x, 768.f);
            previousX = c.x;
            EXPECT_GT(renderer->getPixelAtWorld({c.x, c.y - 40}).b, 150);
        }
        env.runtime().setRenderer(nullptr);
    }
    engine::sdl::closeAllFonts();
}

}  // namespace
