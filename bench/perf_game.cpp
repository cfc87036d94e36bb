// The game at the size of its design (768 x 1136), on a 14 x 14 level of a 150-line level file:
//  - BM_GameFrame: one frame of the game screen with every rope of the board drawn: the frame's
//    update (timers, actions, the 0.1 s tick) and its drawing by the offscreen software renderer
//    (goal: 3 ms), as the game draws it (a still board is taken back from the renderer's frame
//    cache) and drawn whole (BM_GameFrameUncached); BM_GameFrameUpdate and BM_GameFrameRender
//    split it;
//  - BM_DragFrame: a frame of a drag on that board (the touch move, the update, the drawing);
//  - BM_BoardDrawnFirstFrame: the first frame of that fully drawn board by a renderer that has
//    drawn none of its art yet (no uploads, no resized copies; the images are decoded);
//  - BM_LevelStart: the frame that starts a level: the game screen built (its buttons and
//    labels, the board set up from the level file) and drawn once (goal: 8 ms), cold (nothing
//    decoded or drawn before: a process that never decoded the art ahead), decoded (the art
//    decoded but never drawn: the first level of a process, whose art the game decoded in the
//    background during the menus) and warm (a later level);
//  - BM_LevelSetup: setting the level up from its file: reading the file, parsing the 150th
//    line, building the board with its squares and sprites and the ropes (goal: 2 ms), cold
//    (the board art not decoded yet), decoded (decoded, not in the texture cache: the first
//    level after the menus) and warm, and tearing it down again (measured apart).
// Every sample is timed on its own: the counters give its median, p99 and maximum (Tails.h).
// The level file is made here (worlds/perf.wld in a package folder that links everything else
// to the built package): every line a full 14 x 14 board of 14 ropes.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "board/Grid.h"
#include "board/Rope.h"
#include "board/World.h"
#include "board/WorldController.h"
#include "engine/Engine.h"
#include "engine/sdl/Backend.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "bench/Tails.h"
#include "progress/Level.h"
#include "progress/LvlWorld.h"
#include "screens/GameLayer.h"
#include "screens/HomeLayer.h"
#include "uikit/Media.h"

namespace {

namespace fs = std::filesystem;
constexpr int kSide = 14, kLines = 150;
// Pictures and labels load through the SDL back end, as in the game.
const bool kSdlBackend = (engine::sdl::install(), true);

// Line `l`: rows 2k and 2k+1 form a U (right along 2k, back along 2k+1) cut in two ropes at a
// point that moves with l.
std::string levelLine(int l) {
    std::string line = std::to_string(kSide) + ",0,0,0,0";
    for (int k = 0; k < kSide / 2; ++k) {
        std::vector<int> u;
        for (int x = 0; x < kSide; ++x) u.push_back(x + 2 * k * kSide);
        for (int x = kSide - 1; x >= 0; --x) u.push_back(x + (2 * k + 1) * kSide);
        const size_t cut = 2 + static_cast<size_t>(l * 7 + k * 5) % (u.size() - 3);
        for (size_t part = 0; part < 2; ++part) {
            line += ";";
            const size_t from = part ? cut : 0, to = part ? u.size() : cut;
            for (size_t i = from; i < to; ++i) line += (i > from ? "," : "") + std::to_string(u[i]);
        }
    }
    return line;
}

// A package folder: the built package's entries linked, plus worlds/perf.wld.
struct PerfPackage {
    PerfPackage() {
        std::string pattern = (fs::temp_directory_path() / "strandix-perf-XXXXXX").string();
        root = mkdtemp(pattern.data());
        fs::create_directories(root / "package" / "worlds");
        const fs::path pkg(STRANDIX_PACKAGE_DIR);
        for (const auto& e : fs::directory_iterator(pkg))
            if (e.path().filename() != "worlds") fs::create_symlink(e.path(), root / "package" / e.path().filename().string());
        for (const auto& e : fs::directory_iterator(pkg / "worlds"))
            fs::create_symlink(e.path(), root / "package" / "worlds" / e.path().filename());
        std::ofstream out(root / "package" / "worlds" / "perf.wld");
        for (int l = 0; l < kLines; ++l) out << levelLine(l) << "\n";
    }
    ~PerfPackage() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
};

PerfPackage& package() {
    static PerfPackage p;
    return p;
}

// Makes world "perf" the current world at level `index` (0-based; the last by default).
void choosePerfLevel(int index = kLines - 1) {
    Level* level = Level::getInstance();
    if (!level->containsWL("perf")) {
        auto* world = new LvlWorld();
        world->slug = "perf";
        world->total = kLines;
        level->addWL("perf", world);
    }
    level->setCurrentWorld("perf");
    level->setCurrentLevel(index);
}

struct Game {
    Game() {
        engine::Files::getInstance()->setPackageRoot((package().root / "package").string());
        engine::Files::getInstance()->setWritablePath((package().root / "data").string());
        rt = engine::Runtime::getInstance();
        renderer = engine::sdl::OffscreenRenderer::create(768, 1136);
        app.initGLContextAttrs();
        rt->setView(std::make_unique<engine::View>(engine::Size(768, 1136)));
        rt->setRenderer(nullptr);
        app.applicationDidFinishLaunching();
        step(10);
        choosePerfLevel();
        rt->replaceScene(GameLayer::createScene());
        step(30);
        // Every rope drawn; the puzzle is kept from ending so no dialog covers the board.
        if (WorldController* controller = WorldController::current()) controller->setFinished(true);
        if (World* world = World::current())
            for (int c = 0; c < world->getRopesCount(); ++c) world->getRope(c)->makeSolution();
        step(30);
        renderer->renderScene(rt->getRunningScene());  // uploads every texture once
    }
    ~Game() {
        rt->reset();
        rt->setView(nullptr);
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) rt->mainLoop(1.f / 60);
    }
    /// One frame as the game plays it: the update, then the drawing.
    void frame() {
        rt->mainLoop(1.f / 60);
        renderer->renderScene(rt->getRunningScene());
    }
    AppDelegate app{&HomeLayer::createScene};
    engine::Runtime* rt = nullptr;
    std::unique_ptr<engine::sdl::OffscreenRenderer> renderer;
};

// One game for every frame benchmark (the runtime's services live for the process).
Game& game() {
    static Game* g = new Game();
    return *g;
}

void BM_GameFrame(benchmark::State& state) {
    Game& game = ::game();
    // PERF_SHOT=file.png keeps a picture of the measured frame.
    if (const char* shot = std::getenv("PERF_SHOT")) {
        game.renderer->renderScene(game.rt->getRunningScene());
        game.renderer->savePNG(shot);
    }
    World* world = World::current();
    if (!world || world->getRopesCount() != kSide) {
        state.SkipWithError("the 14 x 14 level did not come up on the game screen");
        return;
    }
    Tails tails;
    for (auto _ : state) {
        tails.time([&] { game.frame(); });
        benchmark::DoNotOptimize(game.renderer->getSurface()->pixels);
    }
    tails.report(state);
    state.counters["flows"] = world->getFlows();
    state.counters["triangles"] = static_cast<double>(game.renderer->getTrianglesDrawn());
}

// The same frame drawn whole every time: what a frame costs when nothing of the one before can
// be taken back (the renderer's frame cache off).
void BM_GameFrameUncached(benchmark::State& state) {
    Game& game = ::game();
    game.renderer->setFrameCache(false);
    Tails tails;
    for (auto _ : state) {
        tails.time([&] { game.frame(); });
        benchmark::DoNotOptimize(game.renderer->getSurface()->pixels);
    }
    game.renderer->setFrameCache(true);
    tails.report(state);
}

void BM_GameFrameUpdate(benchmark::State& state) {
    Game& game = ::game();
    for (auto _ : state) game.rt->mainLoop(1.f / 60);
}

void BM_GameFrameRender(benchmark::State& state) {
    Game& game = ::game();
    game.renderer->setFrameCache(false);
    for (auto _ : state) {
        game.renderer->renderScene(game.rt->getRunningScene());
        benchmark::DoNotOptimize(game.renderer->getSurface()->pixels);
    }
    game.renderer->setFrameCache(true);
}

// A frame of a drag on the fully drawn board: the touch move (rope 0's tip goes one cell on or
// back), the frame's update and its drawing, as the game draws it (what the last frame shares
// with this one comes back from the frame cache).
void BM_DragFrame(benchmark::State& state) {
    Game& game = ::game();
    World* world = World::current();
    if (!world || world->getRopesCount() != kSide) {
        state.SkipWithError("the 14 x 14 level did not come up on the game screen");
        return;
    }
    const std::vector<int>& cells = world->getRope(0)->getSolution();
    const int columns = world->getGrid()->getColumns();
    auto at = [&](int i) {
        const int key = cells[static_cast<size_t>(i)];
        return world->getGrid()->getAbsolutePosition(engine::Vec2(key % columns, key / columns));
    };
    world->touchBegan(at(0));
    world->touchMoved(at(1));
    game.step(1);
    Tails tails;
    bool on = false;
    for (auto _ : state) {
        on = !on;
        tails.time([&] {
            world->touchMoved(at(on ? 2 : 1));
            game.frame();
        });
    }
    world->touchEnded(at(1));
    world->getRope(0)->makeSolution();  // the board as the other benchmarks expect it
    game.step(1);
    tails.report(state);
}

// How much of the art a sample finds ready.
enum class Art { Cold, Decoded, Warm };

// Every image of the art decoded and kept by the texture cache, none cached (as after the menus,
// when the game screen comes); waits for the decoding ahead to finish.
void decodeArtAhead() {
    engine::TextureCache* cache = engine::Runtime::getInstance()->getTextureCache();
    cache->removeAllTextures();
    Media::preloadArt();
    while (cache->getPreloadedCount() > 0) {
        // Taking every preloaded image into the cache, then emptying it, keeps them all.
        for (const char* folder : {"ui", "flow"})
            for (const std::string& path : engine::Files::getInstance()->listFiles(folder)) cache->addImage(path);
        cache->addImage("blank.png");
        cache->removeAllTextures();
    }
}

void BM_LevelStart(benchmark::State& state) {
    Game& game = ::game();
    const Art art = static_cast<Art>(state.range(0));
    engine::TextureCache* cache = game.rt->getTextureCache();
    Tails tails;
    int next = 0;  // another level each time: a new board has nothing to take back from the last
    for (auto _ : state) {
        // Off the game screen first: the screen before is torn down outside the sample.
        game.rt->replaceScene(engine::Scene::create());
        game.step(1);
        game.renderer->renderScene(game.rt->getRunningScene());
        if (art != Art::Warm) game.renderer->releaseUploads();
        if (art == Art::Cold) cache->removeKeptImages();
        if (art == Art::Decoded) decodeArtAhead();
        choosePerfLevel(next++ % kLines);
        game.rt->replaceScene(GameLayer::createScene());
        state.SetIterationTime(tails.time([&] { game.frame(); }));
        World* world = World::current();
        if (!world || world->getRopesCount() != kSide) state.SkipWithError("the level did not start");
    }
    tails.report(state);
}

void BM_BoardDrawnFirstFrame(benchmark::State& state) {
    Game& game = ::game();
    game.renderer->setFrameCache(false);  // the frame is drawn, not taken back
    Tails tails;
    for (auto _ : state) {
        game.renderer->releaseUploads();
        state.SetIterationTime(tails.time([&] { game.renderer->renderScene(game.rt->getRunningScene()); }));
    }
    game.renderer->setFrameCache(true);
    tails.report(state);
}

void BM_LevelSetup(benchmark::State& state) {
    engine::Files::getInstance()->setPackageRoot((package().root / "package").string());
    choosePerfLevel();
    const Art art = static_cast<Art>(state.range(0));
    engine::TextureCache* cache = engine::Runtime::getInstance()->getTextureCache();
    Tails tails;
    for (auto _ : state) {
        if (art == Art::Cold) {
            cache->removeAllTextures();
            cache->removeKeptImages();
        } else if (art == Art::Decoded) {
            decodeArtAhead();
        }
        std::unique_ptr<World> world;
        state.SetIterationTime(tails.time([&] {
            world = World::create();
            world->setup(768.f, 900.f);
        }));
        benchmark::DoNotOptimize(world->getGrid());
        if (world->getRopesCount() != kSide) state.SkipWithError("the level did not set up");
        world.reset();
        engine::AutoreleasePool::drain();
    }
    tails.report(state);
}

void BM_LevelTeardown(benchmark::State& state) {
    engine::Files::getInstance()->setPackageRoot((package().root / "package").string());
    choosePerfLevel();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<World> world = World::create();
        world->setup(768.f, 900.f);
        state.ResumeTiming();
        world.reset();
        engine::AutoreleasePool::drain();
    }
}

}  // namespace

BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_GameFrameUncached)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrameUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameRender)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardDrawnFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);
// Arguments: 0 cold, 1 decoded, 2 warm (Art).
BENCHMARK(BM_LevelStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30)->DenseRange(0, 2);
BENCHMARK(BM_LevelSetup)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(50)->DenseRange(0, 2);
BENCHMARK(BM_LevelTeardown)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
