// Random play: many drags of every kind on boards of the shipped sizes, checking after every lift
// that the model is consistent (paths are chains, no cell has two owners, colours match paths,
// nothing is left crossed or blocked, flows and fill match the ropes).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>

#include "board/Grid.h"
#include "board/Rope.h"
#include "board/World.h"
#include "tests/board/BoardSupport.h"

using boardtest::BoardEnv;
using boardtest::Puzzle;
using engine::Vec2;

namespace {

// A level line with `ropes` random self-avoiding walks as solutions (each at least two cells).
std::string randomLevel(std::mt19937& rng, int size, int ropes) {
    std::vector<int> owner(size * size, -1);
    std::ostringstream line;
    line << size << ",0,0,0,0";
    int made = 0;
    for (int attempt = 0; made < ropes && attempt < 500; ++attempt) {
        int key = std::uniform_int_distribution<int>(0, size * size - 1)(rng);
        if (owner[key] != -1) continue;
        std::vector<int> walk{key};
        owner[key] = made;
        const int length = std::uniform_int_distribution<int>(2, 3 * size)(rng);
        while (static_cast<int>(walk.size()) < length) {
            const int x = walk.back() % size, y = walk.back() / size;
            std::vector<int> next;
            if (y + 1 < size) next.push_back(walk.back() + size);
            if (x + 1 < size) next.push_back(walk.back() + 1);
            if (y > 0) next.push_back(walk.back() - size);
            if (x > 0) next.push_back(walk.back() - 1);
            std::vector<int> free;
            for (int n : next)
                if (owner[n] == -1) free.push_back(n);
            if (free.empty()) break;
            const int n = free[std::uniform_int_distribution<size_t>(0, free.size() - 1)(rng)];
            owner[n] = made;
            walk.push_back(n);
        }
        if (walk.size() < 2) {
            owner[key] = -1;
            continue;
        }
        line << ";";
        for (size_t i = 0; i < walk.size(); ++i) line << (i ? "," : "") << walk[i];
        ++made;
    }
    return line.str();
}

}  // namespace

TEST(RandomPlayTest, KeepsTheBoardConsistentAfterEveryLift) {
    BoardEnv env;
    // A fixed seed keeps runs repeatable; STRANDIX_RANDOM_SEED explores others.
    const char* seedText = std::getenv("STRANDIX_RANDOM_SEED");
    const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : 20261222u;
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 rng(seed);
    const int sizes[] = {5, 6, 7, 8, 9, 10, 12, 14};
    for (int size : sizes) {
        const std::string level = randomLevel(rng, size, size - 1);
        SCOPED_TRACE(level);
        Puzzle p(level);
        World& w = p.world();
        Grid& g = p.grid();
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
        auto cellPoint = [&](Vec2 cell) {
            // Anywhere inside the cell, not only its centre.
            return g.getPosition(cell) + Vec2(static_cast<float>(pick(140)), static_cast<float>(pick(140)));
        };
        for (int drag = 0; drag < 300; ++drag) {
            if (pick(25) == 0) {
                w.makeHelp();
            } else {
                // Begin on an endpoint, on a path cell or anywhere.
                Rope* rope = w.getRope(pick(w.getRopesCount()));
                Vec2 begin(pick(size), pick(size));
                const int how = pick(3);
                if (how == 0) begin = pick(2) ? rope->getStart() : rope->getEnd();
                if (how == 1 && !rope->getPath().empty()) {
                    auto it = rope->getPath().begin();
                    std::advance(it, pick(static_cast<int>(rope->getPath().size())));
                    begin = Vec2(it->second % size, it->second / size);
                }
                w.touchBegan(cellPoint(begin));
                Vec2 at = begin;
                const int moves = pick(4 * size);
                for (int m = 0; m < moves; ++m) {
                    const int kind = pick(20);
                    if (kind == 0) {
                        w.touchMoved(Vec2(-300.f + pick(200), static_cast<float>(pick(size * 140))));  // off the board
                        continue;
                    }
                    if (kind == 1) {
                        at = Vec2(pick(size), pick(size));  // a jump
                    } else {
                        const auto n = g.get4Nodes(at)[pick(4)];
                        if (g.isValid(n)) at = n;
                    }
                    w.touchMoved(cellPoint(at));
                }
                if (pick(6) == 0) w.touchEnded(Vec2(size * 140.f + 50, -80));  // lift off the board
                else w.touchEnded(cellPoint(at));
            }
            const std::string problem = boardtest::inconsistency(w);
            ASSERT_EQ(problem, "") << "after drag " << drag;
        }
    }
    // The run really exercised crossings and completions.
    EXPECT_GT(env.count("cross"), 50);
    EXPECT_GT(env.count("complete"), 50);
}
