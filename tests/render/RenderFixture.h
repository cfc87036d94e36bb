#pragma once
// Offscreen frames for pixel tests: the runtime of a TestEnv drawing into a software surface of
// the view's frame size (768 x 1136 pixels = design points, y up in the world).
#include <SDL.h>

#include <functional>
#include <memory>

#include "engine/Backend.h"
#include "engine/Engine.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "tests/support/TestEnv.h"

namespace rendertest {

using namespace engine;

/// A texture of w x h pixels painted by `paint(x, y)` (x right, y down from the top-left).
inline Texture2D* paintedTexture(int w, int h, const std::function<Color4B(int, int)>& paint) {
    Bitmap bitmap(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) bitmap.setPixel(x, y, paint(x, y));
    return Texture2D::createWithBitmap(std::move(bitmap));
}

inline Texture2D* solidTexture(int w, int h, Color4B c) {
    return paintedTexture(w, h, [c](int, int) { return c; });
}

/// `c` with one blue pixel in the top-left corner: a picture the renderer copies (one of a
/// single colour it fills instead).
inline Color4B markedPixel(Color4B c, int x, int y) { return x == 0 && y == 0 ? Color4B(0, 0, 255, 255) : c; }
inline Texture2D* markedTexture(int w, int h, Color4B c) {
    return paintedTexture(w, h, [c](int x, int y) { return markedPixel(c, x, y); });
}

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255),
    kBlack(0, 0, 0, 255);

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = sdl::OffscreenRenderer::create(768, 1136);
        ASSERT_TRUE(renderer);
        env.runtime().setRenderer(renderer.get());
        scene = Scene::create();
        env.run(scene);
    }
    void TearDown() override { env.runtime().setRenderer(nullptr); }

    /// A picture read from a PNG file written into the data folder, as the game's art is (the
    /// renderer treats pictures made in memory, such as labels, apart).
    Texture2D* artTexture(const std::string& name, int w, int h, const std::function<Color4B(int, int)>& paint) {
        Bitmap bitmap(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bitmap.setPixel(x, y, paint(x, y));
        const std::string path = env.dataDir() + name;
        Backend* backend = Backend::get();
        if (!backend || !backend->savePNG(bitmap, path, false, true)) return nullptr;
        return env.runtime().getTextureCache()->addImage(path);
    }
    Texture2D* markedArt(const std::string& name, int w, int h, Color4B c) {
        return artTexture(name, w, h, [c](int x, int y) { return markedPixel(c, x, y); });
    }

    /// Draws one frame (and advances the runtime by one frame).
    void frame() { env.step(1); }
    Color4B at(float x, float y) const { return renderer->getPixelAtWorld(Vec2(x, y)); }

    testenv::TestEnv env;
    std::unique_ptr<sdl::OffscreenRenderer> renderer;
    Scene* scene = nullptr;
};

}  // namespace rendertest

namespace engine {
inline std::ostream& operator<<(std::ostream& os, const Color4B& c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
}  // namespace engine
