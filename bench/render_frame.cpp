// One frame of a busy scene drawn offscreen at 768 x 1136: a full-screen background, N sprites
// (64 x 64 discs from four textures, a third of them turned, some scaled or translucent) and a few
// labels. The frames are all alike: with the second argument 1 the renderer takes them back from
// its snapshot (as a still screen is drawn), with 0 each is drawn whole.
#include <SDL.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/Engine.h"
#include "engine/sdl/Backend.h"
#include "engine/sdl/OffscreenRenderer.h"

namespace {

using namespace engine;

// A framed gradient; with `disc` only the inscribed disc is visible (like the board's dots).
Texture2D* gradientTexture(int w, int h, uint8_t r, uint8_t g, uint8_t b, bool disc) {
    Bitmap bitmap(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool edge = x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
            float dx = x - w * 0.5f + 0.5f, dy = y - h * 0.5f + 0.5f;
            bitmap.setPixel(x, y, Color4B(edge ? 255 : r, edge ? 255 : static_cast<uint8_t>(g * y / h), edge ? 255 : b,
                                          !disc || dx * dx + dy * dy <= w * w * 0.25f ? 255 : 0));
        }
    return Texture2D::createWithBitmap(std::move(bitmap));
}

void BM_RenderFrame(benchmark::State& state) {
    const int sprites = static_cast<int>(state.range(0));
    sdl::install();
    Runtime* rt = Runtime::getInstance();
    rt->setView(std::make_unique<View>(Size(768, 1136)));
    auto renderer = sdl::OffscreenRenderer::create(768, 1136);
    renderer->setFrameCache(state.range(1) != 0);
    Scene* scene = Scene::create();
    scene->retain();

    Sprite* bg = Sprite::createWithTexture(gradientTexture(96, 142, 30, 60, 90, false));
    bg->setAnchorPoint(Vec2(0, 0));
    bg->setScale(8.f);
    scene->addChild(bg, -1);
    Texture2D* textures[4] = {gradientTexture(64, 64, 220, 40, 40, true), gradientTexture(64, 64, 40, 200, 60, true),
                              gradientTexture(64, 64, 50, 80, 230, true), gradientTexture(64, 64, 240, 200, 30, true)};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(0.f, 768.f), y(0.f, 1136.f), unit(0.f, 1.f);
    for (int i = 0; i < sprites; ++i) {
        Sprite* s = Sprite::createWithTexture(textures[i % 4]);
        s->setPosition(x(rng), y(rng));
        if (i % 3 == 0) s->setRotation(unit(rng) * 360.f);
        if (i % 5 == 0) s->setScale(0.5f + unit(rng));
        if (i % 7 == 0) s->setOpacity(160);
        scene->addChild(s, i % 3);
    }
    for (int i = 0; i < 4; ++i) {
        Label* l = Label::createWithSystemFont("Flows: 3/7  Steps: 12", "Arial", 32);
        if (!l) continue;
        l->enableOutline(Color4B(0, 0, 0, 255), 2);
        l->setPosition(384, 200.f + i * 240.f);
        scene->addChild(l, 5);
    }
    AutoreleasePool::drain();
    renderer->renderScene(scene);  // uploads every texture once

    for (auto _ : state) {
        renderer->renderScene(scene);
        benchmark::DoNotOptimize(renderer->getSurface()->pixels);
    }
    state.counters["triangles"] = static_cast<double>(renderer->getTrianglesDrawn());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    scene->release();
    rt->reset();
    rt->setView(nullptr);
}
BENCHMARK(BM_RenderFrame)->ArgsProduct({{0, 100, 300, 600}, {0, 1}})->Unit(benchmark::kMillisecond);

// One frame of a dialog's entrance: a 600 x 720 panel with a banner, a pill and four buttons in
// a container that grows from 0.8 to full size and fades in over 16 frames (then again), over a
// full-screen background. Every frame draws the dialog at a new size and opacity, so no resized
// copy serves it: this is the cost of the pixels an animation scales and fades.
void BM_PopInFrame(benchmark::State& state) {
    sdl::install();
    Runtime* rt = Runtime::getInstance();
    rt->setView(std::make_unique<View>(Size(768, 1136)));
    auto renderer = sdl::OffscreenRenderer::create(768, 1136);
    Scene* scene = Scene::create();
    scene->retain();
    Sprite* bg = Sprite::createWithTexture(gradientTexture(768, 1136, 30, 60, 90, false));
    bg->setAnchorPoint(Vec2(0, 0));
    scene->addChild(bg, -1);
    Node* dialog = Node::create();
    dialog->setPosition(384, 568);
    scene->addChild(dialog);
    Sprite* panel = Sprite::createWithTexture(gradientTexture(600, 720, 240, 230, 210, false));
    dialog->addChild(panel);
    Sprite* banner = Sprite::createWithTexture(gradientTexture(460, 150, 250, 200, 40, false));
    banner->setPosition(0, 200);
    dialog->addChild(banner);
    Sprite* pill = Sprite::createWithTexture(gradientTexture(400, 104, 60, 160, 90, false));
    pill->setPosition(0, -150);
    dialog->addChild(pill);
    for (int i = 0; i < 4; ++i) {
        Sprite* button = Sprite::createWithTexture(gradientTexture(100, 100, 200, 80, 60, true));
        button->setPosition(-225.f + 150.f * static_cast<float>(i), -280.f);
        dialog->addChild(button);
    }
    AutoreleasePool::drain();
    int step = 0;
    for (auto _ : state) {
        const float t = static_cast<float>(step++ % 16) / 15.f;
        dialog->setScale(0.8f + 0.2f * t);
        dialog->setOpacity(static_cast<uint8_t>(255.f * t));
        renderer->renderScene(scene);
        benchmark::DoNotOptimize(renderer->getSurface()->pixels);
    }
    scene->release();
    rt->reset();
    rt->setView(nullptr);
}
BENCHMARK(BM_PopInFrame)->Unit(benchmark::kMillisecond);

// The pictures of a screen's labels made anew, as the pack list's first frame makes them: a
// header (bold, with a shadow) and eight cells of a bold title, a two-line description in a
// fixed box and a bold count. Each iteration gives every label another text and makes its
// picture (lines laid out, glyphs rendered, painted onto the label's picture); the fonts and
// their glyphs are warm after the first.
void BM_LabelPictures(benchmark::State& state) {
    sdl::install();
    Files::getInstance()->setPackageRoot(STRANDIX_PACKAGE_DIR);
    std::vector<Label*> labels;
    auto add = [&](Label* l) {
        if (!l) return;
        l->retain();
        labels.push_back(l);
    };
    const char* const bold = "fonts/DejaVuSans-Bold.ttf";
    Label* header = Label::createWithTTF("Choose a pack", bold, 30);
    if (header) header->enableShadow(Color4B(0, 0, 0, 120), Size(2.f, -2.f), 0);
    add(header);
    for (int i = 0; i < 8; ++i) {
        add(Label::createWithTTF("Meadow", bold, 30));
        add(Label::createWithTTF("Gentle first boards to learn the ropes", "fonts/DejaVuSans.ttf", 20,
                                 Size(380, 52), TextHAlignment::LEFT, TextVAlignment::BOTTOM));
        add(Label::createWithTTF("0/150", bold, 24));
    }
    AutoreleasePool::drain();
    if (labels.size() != 25) state.SkipWithError("the package's fonts do not open");
    int round = 0;
    for (auto _ : state) {
        const char* const texts[2][3] = {{"Meadow", "Gentle first boards to learn the ropes", "0/150"},
                                         {"Summit", "The largest boards, for a long evening", "12/150"}};
        for (size_t i = 0; i < labels.size(); ++i) {
            labels[i]->setString(i == 0 ? texts[round % 2][0] : texts[round % 2][(i - 1) % 3]);
            benchmark::DoNotOptimize(labels[i]->getTextTexture());
        }
        ++round;
    }
    state.counters["labels"] = static_cast<double>(labels.size());
    for (Label* l : labels) l->release();
    Files::getInstance()->setPackageRoot("");
}
BENCHMARK(BM_LabelPictures)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
