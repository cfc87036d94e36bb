// Every screen and dialog built from a configuration and a catalogue of any shape: the input is
// a "config.xml" text, a line "%%", a "worlds.xml" text, a line "%%", then bytes that choose the
// frame size, the part of the game visited (home with its settings dialog, the world selection,
// a world's level selection, or a level's game screen with its level-completed dialog) and the
// taps. The game is launched as the host launches it, then the part is built, stepped through
// its animations, tapped at a few points and drawn once offscreen. The
// package (images, fonts, sounds, level files) is the shipped one. The oracle is the sanitizers
// plus: every screen comes up as the running scene's layer, and nothing is left running after
// the runtime is reset.
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "app/Linker.h"
#include "config/Cache.h"
#include "config/XmlSetting.h"
#include "engine/Engine.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "fuzz/FuzzSupport.h"
#include "platform/NAd.h"
#include "progress/BDiamonds.h"
#include "progress/Level.h"
#include "progress/LvlWorld.h"
#include "screens/Dialogs.h"
#include "screens/GameLayer.h"
#include "screens/HomeLayer.h"
#include "screens/MenuLevelLayer.h"
#include "screens/MenuWorldLayer.h"
#include "uikit/NLayer.h"

namespace {

engine::Runtime* rt() { return engine::Runtime::getInstance(); }

void step(int frames) {
    for (int i = 0; i < frames; ++i) rt()->mainLoop(1.f / 60);
}

// A tap anywhere in (and a little beyond) the window, in world points.
void tap(fuzz::Input& in) {
    const engine::Size win = rt()->getWinSize();
    const engine::Vec2 p(static_cast<float>(in.range(-50, 1000)) * win.width / 900.f,
                         static_cast<float>(in.range(-50, 1000)) * win.height / 900.f);
    engine::View* view = rt()->getView();
    auto* touch = new engine::Touch(0, view ? view->worldToFrame(p) : p, p);
    rt()->getEventDispatcher()->dispatchTouchBegan(touch);
    rt()->getEventDispatcher()->dispatchTouchEnded(touch);
    touch->release();
}

// Shows `scene` (replacing what runs), lets it build and animate, taps it, draws it.
void visit(engine::Scene* scene, fuzz::Input& in, engine::sdl::OffscreenRenderer* renderer, const char* name) {
    if (!scene) return;
    rt()->replaceScene(scene);
    step(3);
    FUZZ_CHECK(Linker::getCurrentLayer() != nullptr, std::string("the ") + name + " screen came up");
    for (int taps = in.range(0, 2); taps > 0; --taps) {
        tap(in);
        step(2);
    }
    step(in.range(0, 6));
    if (renderer) renderer->renderScene(rt()->getRunningScene());
}

// Opens a dialog over the screen on show, lets it animate, taps it, draws it.
void openDialog(void (*build)(NLayer*), fuzz::Input& in, engine::sdl::OffscreenRenderer* renderer) {
    NLayer* layer = Linker::getCurrentLayer();
    if (!layer) return;
    build(layer);
    step(in.range(1, 12));
    tap(in);
    step(2);
    if (renderer) renderer->renderScene(rt()->getRunningScene());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (fuzz::setUp(STRANDIX_PACKAGE_DIR),
                         rt()->getTextureCache()->setKeptBytesLimit(size_t{512} << 20), true);
    (void)ready;
    std::string text(reinterpret_cast<const char*>(data), size), config, rest, worlds, control;
    fuzz::splitSections(text, config, rest);
    fuzz::splitSections(rest, worlds, control);
    fuzz::Input in(reinterpret_cast<const uint8_t*>(control.data()), control.size());

    // The trees of the input before are freed (kept, they grew the process by some 40 kB an
    // input); nothing holds a node of them now that its screens are gone.
    XmlSetting::getInstance()->releaseNodes();
    Cache::getInstance()->clear();
    XmlSetting::getInstance()->loadXmlText(config, "config");
    XmlSetting::getInstance()->loadXmlText(worlds, "worlds");
    Level* level = Level::getInstance();
    level->setup();
    level->setCurrentWorld("");
    level->setCurrentLevel(-1);
    BDiamonds::getInstance()->load();

    // A frame of some phone's shape (the launch adapts the design and the layout scale to it).
    static const engine::Size frames[] = {{768, 1136}, {320, 480}, {1080, 2340}, {1536, 2048}, {600, 600}};
    const engine::Size frame = frames[in.range(0, 4)];
    rt()->setView(std::make_unique<engine::View>(frame));
    AppDelegate app(&HomeLayer::createScene);
    app.applicationDidFinishLaunching();
    // Drawn small: the layout is that of the frame, the pixels only a sample of the drawing.
    // One renderer for every input, so the shrunk copies of the art it prepares are made once.
    static std::unique_ptr<engine::sdl::OffscreenRenderer> offscreen = engine::sdl::OffscreenRenderer::create(160, 240);
    engine::sdl::OffscreenRenderer* renderer = in.byte() % 4 == 0 ? offscreen.get() : nullptr;
    step(3);
    // One part of the game per input (the whole round took a second an input under the
    // sanitizers, so a run never got past its seeds): the home screen and its settings, the
    // world selection, a world's level selection, or a level's game screen and its dialog.
    const size_t worldCount = level->slugs.size();
    const std::string slug =
        worldCount > 0 ? level->slugs[static_cast<size_t>(in.range(0, static_cast<int>(worldCount) - 1))] : "";
    switch (in.range(0, 3)) {
        case 0:
            visit(HomeLayer::createScene(), in, renderer, "home");
            openDialog(&Dialogs::buildSettings, in, renderer);
            break;
        case 1: visit(MenuWorldLayer::createScene(""), in, renderer, "world selection"); break;
        case 2:
            level->setCurrentWorld(slug);
            visit(MenuLevelLayer::createScene(slug, -1), in, renderer, "level selection");
            break;
        default: {
            if (worldCount == 0) break;
            level->setCurrentWorld(slug);
            LvlWorld* world = level->getWL(slug);
            const int total = world ? world->getTotal() : 0;
            level->setCurrentLevel(total > 0 ? in.range(0, total - 1) : 0);
            visit(GameLayer::createScene(), in, renderer, "game");
            openDialog(&Dialogs::buildLevelCompleted, in, renderer);
        }
    }

    rt()->reset(true);  // the shipped art stays decoded for the next input
    rt()->setView(nullptr);
    NAd::getInstance()->setPlugin(nullptr);
    NAd::getInstance()->cancelVideo();
    NAd::getInstance()->rewardCallback = nullptr;
    NAd::getInstance()->rewardNode.reset();
    engine::AutoreleasePool::drain();
    return 0;
}
