// Big catalogues, big trees and big boards:
//  - BM_LevelScreen/N: the level selection screen of a world of N levels (4 x 5 cells a page)
//    built, drawn in no frame, and torn down again (a cell per level: a sprite, a number label
//    and the grid's bookkeeping). A world lists at most 10,000 levels, however many its catalogue
//    entry claims.
//  - BM_NodeTeardown/N: N nodes enter the running scene, leave it and are destroyed; every node
//    asks the scheduler, the action manager and the touch dispatcher after itself on the way, so
//    this is linear only if each of those answers in constant time.
//  - BM_TouchMoveOnABigBoard: one touch move through the engine's dispatcher to the game screen
//    of a 100 x 100 level (the largest board a level may ask for; some 30,000 nodes), the finger
//    going back and forth over a rope's first cells. The dispatcher keeps the order of its
//    listeners until the scene changes, instead of working it out from the tree for every event.
// The level files are made here (worlds/bench<N>.wld in a package folder that links everything
// else to the built package).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "app/Linker.h"
#include "board/Grid.h"
#include "board/World.h"
#include "board/WorldController.h"
#include "config/XmlSetting.h"
#include "engine/Engine.h"
#include "engine/sdl/Backend.h"
#include "progress/Level.h"
#include "progress/LvlWorld.h"
#include "screens/GameLayer.h"
#include "screens/HomeLayer.h"
#include "screens/MenuLevelLayer.h"

namespace {

namespace fs = std::filesystem;
const bool kSdlBackend = (engine::sdl::install(), true);  // pictures and fonts load as in the game

// A package folder: the built package's entries linked, plus level files made on demand.
struct BenchPackage {
    BenchPackage() {
        std::string pattern = (fs::temp_directory_path() / "strandix-bench-catalogue-XXXXXX").string();
        root = mkdtemp(pattern.data());
        fs::create_directories(root / "package" / "worlds");
        const fs::path pkg(STRANDIX_PACKAGE_DIR);
        for (const auto& e : fs::directory_iterator(pkg))
            if (e.path().filename() != "worlds") fs::create_symlink(e.path(), root / "package" / e.path().filename());
    }
    ~BenchPackage() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path root;
};

// The game below is never torn down (nor are the engine's services); its package folder is
// removed when the program ends.
BenchPackage& benchPackage() {
    static BenchPackage package;
    return package;
}

struct Game {
    Game() {
        engine::Files::getInstance()->setPackageRoot((package.root / "package").string());
        engine::Files::getInstance()->setWritablePath((package.root / "data").string());
        rt = engine::Runtime::getInstance();
        rt->setView(std::make_unique<engine::View>(engine::Size(768, 1136)));
        app.applicationDidFinishLaunching();
        step(10);
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) rt->mainLoop(1.f / 60);
    }
    // World `slug` with a file of `levels` copies of `line`, as the current world.
    void chooseWorld(const std::string& slug, int levels, const std::string& line) {
        Level* level = Level::getInstance();
        if (!level->containsWL(slug)) {
            std::ofstream out(package.root / "package" / "worlds" / (slug + ".wld"));
            for (int i = 0; i < levels; ++i) out << line << "\n";
            out.close();
            XmlSetting::getInstance()->loadXmlText("<world><slug>" + slug + "</slug><levels><total>" +
                                                       std::to_string(levels) +
                                                       "</total><rowxcol>4,5</rowxcol><meta>0,5,5</meta></levels></world>",
                                                   slug);
            auto* world = new LvlWorld();
            world->setup(XmlSetting::getInstance()->getXEDoc(slug));
            level->addWL(slug, world);
        }
        level->setCurrentWorld(slug);
        level->setCurrentLevel(-1);
    }
    BenchPackage& package = benchPackage();
    AppDelegate app{&HomeLayer::createScene};
    engine::Runtime* rt = nullptr;
};

Game& game() {
    static Game* g = new Game();
    return *g;
}

void BM_LevelScreen(benchmark::State& state) {
    Game& game = ::game();
    const int levels = static_cast<int>(state.range(0));
    game.chooseWorld("bench" + std::to_string(levels), levels, "2,2,0,0,0;0,1,3,2");
    for (auto _ : state) {
        game.rt->replaceScene(MenuLevelLayer::createScene("", -1));
        game.step(2);  // the scene enters and builds its grid
        auto* layer = dynamic_cast<MenuLevelLayer*>(Linker::getCurrentLayer());
        if (!layer || !layer->grid || layer->grid->getMenu()->getChildrenCount() != static_cast<size_t>(levels)) {
            state.SkipWithError("the level grid did not come up with a cell per level");
            return;
        }
        game.rt->replaceScene(engine::Scene::create());
        game.step(1);  // the level screen is torn down
    }
    state.counters["cells"] = levels;
}

void BM_NodeTeardown(benchmark::State& state) {
    Game& game = ::game();
    const int nodes = static_cast<int>(state.range(0));
    for (auto _ : state) {
        engine::Scene* scene = engine::Scene::create();
        for (int i = 0; i < nodes; ++i) scene->addChild(engine::Node::create());
        game.rt->replaceScene(scene);
        game.step(1);
        game.rt->replaceScene(engine::Scene::create());
        game.step(1);
    }
    state.counters["nodes"] = nodes;
}

// A 100 x 100 board whose every row is one rope from its left end to its right end.
std::string bigBoardLine() {
    std::string line = "100,0,0,0,0";
    for (int row = 0; row < 100; ++row) {
        line += ";";
        for (int x = 0; x < 100; ++x) line += (x ? "," : "") + std::to_string(row * 100 + x);
    }
    return line;
}

void BM_TouchMoveOnABigBoard(benchmark::State& state) {
    Game& game = ::game();
    game.chooseWorld("big", 1, bigBoardLine());
    Level::getInstance()->setCurrentLevel(0);
    game.rt->replaceScene(GameLayer::createScene());
    game.step(30);
    Grid* grid = Grid::current();
    if (!grid || grid->getColumns() != 100) {
        state.SkipWithError("the 100 x 100 level did not come up on the game screen");
        return;
    }
    // A cell's centre in world points.
    auto at = [grid](int column, int row) {
        return grid->getRoot()->getParent()->convertToWorldSpace(
            grid->getAbsolutePosition(engine::Vec2(float(column), float(row))));
    };
    engine::EventDispatcher* dispatcher = game.rt->getEventDispatcher();
    engine::View* view = game.rt->getView();
    auto* touch = new engine::Touch(0, view->worldToFrame(at(0, 0)), at(0, 0));
    dispatcher->dispatchTouchBegan(touch);
    if (!World::current() || !World::current()->getActiveRope()) {
        state.SkipWithError("the touch did not reach the board");
        touch->release();
        return;
    }
    int step = 0;
    for (auto _ : state) {
        const engine::Vec2 p = at(1 + step++ % 2, 0);
        touch->moveTo(view->worldToFrame(p), p);
        dispatcher->dispatchTouchMoved(touch);
    }
    dispatcher->dispatchTouchEnded(touch);
    touch->release();
    size_t nodes = 0;
    auto count = [&nodes](const engine::Node* n, auto& self) -> void {
        ++nodes;
        for (const engine::Node* c : n->getChildren()) self(c, self);
    };
    count(game.rt->getRunningScene(), count);
    state.counters["nodes"] = static_cast<double>(nodes);
    game.rt->replaceScene(engine::Scene::create());
    game.step(1);
}

}  // namespace

BENCHMARK(BM_TouchMoveOnABigBoard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LevelScreen)->Arg(150)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeTeardown)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
