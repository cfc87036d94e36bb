// The cost of the board's touch path: one touch move on a free board and over another rope's
// line, a whole long drag with its lift, and the recount after a lift. Boards are N x N with
// rope 0 snaking over rows N-2 .. 0 from (0, N-2) and rope 1 along the top row; the images come
// from the built package when it holds the board art. The touch-move benchmarks time every move
// on its own and report the median, p99 and maximum (bench/Tails.h); the crossing is timed
// entering and leaving apart (goal: every move <= 10 us at p99).
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <vector>

#include "board/Grid.h"
#include "board/Rope.h"
#include "board/World.h"
#include "engine/Files.h"
#include "engine/Ref.h"
#include "engine/sdl/Backend.h"
#include "bench/Tails.h"

namespace {

std::vector<std::vector<int>> snakeLevel(int n) {
    std::vector<std::vector<int>> rows{{n, 0, 0, 0, 0}};
    std::vector<int> snake;
    for (int y = n - 2, i = 0; y >= 0; --y, ++i)
        for (int k = 0; k < n; ++k) snake.push_back((i % 2 ? n - 1 - k : k) + y * n);
    std::vector<int> top;
    for (int x = 0; x < n; ++x) top.push_back(x + (n - 1) * n);
    rows.push_back(snake);
    rows.push_back(top);
    return rows;
}

struct Board {
    explicit Board(int n) : n(n) {
        engine::sdl::install();
        engine::Files::getInstance()->setPackageRoot(STRANDIX_PACKAGE_DIR);
        world = World::create();
        world->setupRows(snakeLevel(n), n * 140.f, n * 140.f);
    }
    ~Board() {
        world.reset();
        engine::AutoreleasePool::drain();
    }
    engine::Vec2 at(int key) {
        return world->getGrid()->getAbsolutePosition(engine::Vec2(key % n, key / n));
    }
    void dragRope0() {
        const auto& keys = world->getRope(0)->getSolution();
        world->touchBegan(at(keys.front()));
        for (int k : keys) world->touchMoved(at(k));
        world->touchEnded(at(keys.back()));
    }
    int n;
    std::unique_ptr<World> world;
};

// One move on free cells: rope 0 runs back and forth along its own first row.
void BM_TouchMoveFree(benchmark::State& state) {
    Board b(static_cast<int>(state.range(0)));
    const int y = b.n - 2;
    b.world->touchBegan(b.at(y * b.n));
    int x = 0, dir = 1;
    Tails tails;
    for (auto _ : state) {
        if (x + dir < 0 || x + dir >= b.n) dir = -dir;
        x += dir;
        const engine::Vec2 p = b.at(x + y * b.n);
        tails.time([&] { b.world->touchMoved(p); });
    }
    b.world->touchEnded(b.at(x + y * b.n));
    state.SetItemsProcessed(state.iterations());
    tails.report(state);
}

// One move of a fast finger that jumps four cells along rope 0's first row, forward (four cells
// entered) and back (four cut); items are the cells stepped through.
void BM_TouchMoveJump(benchmark::State& state) {
    Board b(static_cast<int>(state.range(0)));
    const int y = b.n - 2;
    b.world->touchBegan(b.at(y * b.n));
    bool out = false;
    Tails tails;
    for (auto _ : state) {
        out = !out;
        const engine::Vec2 p = b.at((out ? 4 : 0) + y * b.n);
        tails.time([&] { b.world->touchMoved(p); });
    }
    b.world->touchEnded(b.at(y * b.n));
    state.SetItemsProcessed(state.iterations() * 4);
    tails.report(state);
}

// One move that enters rope 0's committed line next to its start (`enter`), so that the whole
// line beyond the crossing (N * (N - 1) - 2 cells) is hidden, or withdraws from it again, so
// that it shows again (the worst crossing). Only the moves of the kind measured are timed.
void crossing(benchmark::State& state, bool enter) {
    Board b(static_cast<int>(state.range(0)));
    b.dragRope0();
    const int n = b.n;
    const engine::Vec2 above = b.at(1 + (n - 1) * n), over = b.at(1 + (n - 2) * n);
    b.world->touchBegan(b.at((n - 1) * n));
    b.world->touchMoved(above);
    Tails tails;
    for (auto _ : state) {
        const double in = tails.time([&] { b.world->touchMoved(over); });
        const double out = tails.time([&] { b.world->touchMoved(above); });
        state.SetIterationTime(enter ? in : out);
    }
    b.world->touchEnded(above);
    Tails kind;  // the samples alternate: entering, leaving
    for (size_t i = enter ? 0 : 1; i < tails.size(); i += 2) kind.add(tails.sample(i));
    kind.report(state);
}

void BM_TouchMoveCrossingEnter(benchmark::State& state) { crossing(state, true); }
void BM_TouchMoveCrossingLeave(benchmark::State& state) { crossing(state, false); }

// A whole drag of rope 0 over every cell of its snake, lift included (the drag restarts at the
// endpoint each time, erasing the previous line first).
void BM_LongDrag(benchmark::State& state) {
    Board b(static_cast<int>(state.range(0)));
    for (auto _ : state) b.dragRope0();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(b.world->getRope(0)->getSolution().size()));
}

// A long committed line cut by a crossing drag that lifts over it, then redrawn.
void BM_CrossAndCut(benchmark::State& state) {
    Board b(static_cast<int>(state.range(0)));
    const int n = b.n;
    for (auto _ : state) {
        b.dragRope0();
        b.world->touchBegan(b.at((n - 1) * n));
        b.world->touchMoved(b.at(1 + (n - 1) * n));
        b.world->touchMoved(b.at(1 + (n - 2) * n));
        b.world->touchEnded(b.at(1 + (n - 2) * n));
    }
}

void BM_RecountFlow(benchmark::State& state) {
    Board b(static_cast<int>(state.range(0)));
    b.dragRope0();
    for (auto _ : state) benchmark::DoNotOptimize(b.world->recountFlow());
}

}  // namespace

BENCHMARK(BM_TouchMoveFree)->Arg(14)->Arg(15);
BENCHMARK(BM_TouchMoveJump)->Arg(14);
BENCHMARK(BM_TouchMoveCrossingEnter)->Arg(14)->Arg(15)->UseManualTime();
BENCHMARK(BM_TouchMoveCrossingLeave)->Arg(14)->Arg(15)->UseManualTime();
BENCHMARK(BM_LongDrag)->Arg(15);
BENCHMARK(BM_CrossAndCut)->Arg(15);
BENCHMARK(BM_RecountFlow)->Arg(15);
BENCHMARK_MAIN();
