// The board's model on its own (no pictures): one touch move on a 15 x 15 board over free cells
// and into the worst crossing, and taking back a history of 100 drags one undo at a time.
// Boards are N x N with rope 0 snaking over rows N-2 .. 0 from (0, N-2) and rope 1 along the top
// row (as in board_drag.cpp). Every sample is timed on its own (bench/Tails.h). Goals: a move
// p99 <= 3 us; an undo well under a frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/Tails.h"
#include "board/model/Board.h"

namespace {

using board::Board;
using board::Finger;
using board::Loc;

std::vector<std::vector<int>> snakeRopes(int n) {
    std::vector<int> snake;
    for (int y = n - 2, i = 0; y >= 0; --y, ++i)
        for (int k = 0; k < n; ++k) snake.push_back((i % 2 ? n - 1 - k : k) + y * n);
    std::vector<int> top;
    for (int x = 0; x < n; ++x) top.push_back(x + (n - 1) * n);
    return {snake, top};
}

struct Snake {
    explicit Snake(int n) : n(n) { b.setup(n, n, {}, snakeRopes(n)); }
    Finger centre(const Loc& l) const { return Finger{(l.x + 0.5f) * b.cellSize(), (l.y + 0.5f) * b.cellSize()}; }
    void move(int key) { b.touchMoved(b.locOf(key), centre(b.locOf(key))); }
    void down(int key) { b.touchBegan(b.locOf(key), centre(b.locOf(key))); }
    /// Rope 0 drawn along its whole snake, lifted.
    void drawRope0(size_t cells) {
        const std::vector<int>& keys = b.rope(0)->solution;
        down(keys.front());
        for (size_t i = 0; i < cells && i < keys.size(); ++i) move(keys[i]);
        b.touchEnded();
    }
    int n;
    Board b;
};

void BM_ModelMoveFree(benchmark::State& state) {
    Snake s(static_cast<int>(state.range(0)));
    const int y = s.n - 2;
    s.down(y * s.n);
    int x = 0, dir = 1;
    Tails tails;
    for (auto _ : state) {
        if (x + dir < 0 || x + dir >= s.n) dir = -dir;
        x += dir;
        const int key = x + y * s.n;
        tails.time([&] { s.move(key); });
    }
    s.b.touchEnded();
    tails.report(state);
}

// Entering rope 0's committed line next to its start hides the whole line beyond; leaving it
// shows it again. Both kinds of move are timed; only entering or leaving is reported.
void crossing(benchmark::State& state, bool enter) {
    Snake s(static_cast<int>(state.range(0)));
    const int n = s.n;
    s.drawRope0(static_cast<size_t>(n * (n - 1)));
    const int above = 1 + (n - 1) * n, over = 1 + (n - 2) * n;
    s.down((n - 1) * n);
    s.move(above);
    Tails tails;
    for (auto _ : state) {
        const double in = tails.time([&] { s.move(over); });
        const double out = tails.time([&] { s.move(above); });
        state.SetIterationTime(enter ? in : out);
    }
    s.b.touchEnded();
    Tails kind;
    for (size_t i = enter ? 0 : 1; i < tails.size(); i += 2) kind.add(tails.sample(i));
    kind.report(state);
}

void BM_ModelMoveCrossingEnter(benchmark::State& state) { crossing(state, true); }
void BM_ModelMoveCrossingLeave(benchmark::State& state) { crossing(state, false); }

// 100 drags of rope 0 (each a different length, every tenth one run over by rope 1 and cut),
// then every one taken back; each undo is a sample.
void BM_ModelUndo100(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Tails tails;
    for (auto _ : state) {
        state.PauseTiming();
        Snake s(n);
        for (int d = 0; d < 100; ++d) {
            if (d % 10 == 9) {
                s.down((n - 1) * n);
                s.move(1 + (n - 1) * n);
                s.move(1 + (n - 2) * n);
                s.b.touchEnded();
            } else {
                s.drawRope0(static_cast<size_t>(2 + (d * 37) % (n * (n - 1) - 2)));
            }
        }
        state.ResumeTiming();
        while (s.b.undoCount() > 0) tails.time([&] { s.b.undo(); });
    }
    tails.report(state);
}

}  // namespace

BENCHMARK(BM_ModelMoveFree)->Arg(15);
BENCHMARK(BM_ModelMoveCrossingEnter)->Arg(15)->UseManualTime();
BENCHMARK(BM_ModelMoveCrossingLeave)->Arg(15)->UseManualTime();
BENCHMARK(BM_ModelUndo100)->Arg(15)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
