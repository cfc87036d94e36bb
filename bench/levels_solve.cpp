// Solving and proving uniqueness: the shipped levels by board size, random covers of the
// largest boards, and generating levels by board size.
//   bench_levels_solve [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "levels/Check.h"
#include "levels/Generator.h"
#include "levels/LevelFormat.h"
#include "levels/Solver.h"

using namespace levels;

namespace {

struct Shipped {
  std::string name;  // "<slug> CxR"
  std::vector<Puzzle> all;
  std::vector<Puzzle> hardest;  // the five that need the most search
};

std::vector<Shipped> loadPacks() {
  std::vector<Shipped> out;
  for (const char* slug : {"meadow", "classic", "tunnels", "grand", "summit"}) {
    std::ifstream in(std::string(STRANDIX_SOURCE_DIR "/assets/worlds/") + slug + ".wld", std::ios::binary);
    if (!in) continue;
    std::ostringstream text;
    text << in.rdbuf();
    std::map<std::pair<int, int>, std::vector<std::pair<uint64_t, Puzzle>>> bySize;
    for (const std::string& line : splitLevelFile(text.str())) {
      Level level;
      if (!checkShape(parseLine(line), level).empty()) continue;
      const Puzzle p = puzzleOf(level);
      bySize[{level.columns, level.rows}].push_back({solve(p, 2).nodes, p});
    }
    for (auto& [size, levels] : bySize) {
      Shipped s;
      s.name = std::string(slug) + " " + std::to_string(size.first) + "x" + std::to_string(size.second);
      std::stable_sort(levels.begin(), levels.end(),
                       [](const auto& a, const auto& b) { return a.first > b.first; });
      for (size_t i = 0; i < levels.size(); ++i) {
        s.all.push_back(levels[i].second);
        if (i < 5) s.hardest.push_back(levels[i].second);
      }
      out.push_back(s);
    }
  }
  return out;
}

// The benchmark set of random puzzles: open boards covered by 12 to 16 paths (endpoints
// kept), from fixed seeds, 30 per size.
std::vector<Puzzle> randomCovers(int side) {
  std::vector<Puzzle> out;
  for (uint64_t seed = 1; out.size() < 30; ++seed) {
    const Level cover = randomCoverLevel(side, side, 12 + int(seed % 5), seed * 1000 + uint64_t(side));
    if (!cover.ropes.empty()) out.push_back(puzzleOf(cover));
  }
  return out;
}

using SolveFn = SolveResult (*)(const Puzzle&, int, uint64_t);

// One solution and the proof that there is no other (or a second one), per puzzle of the
// set; the counters give the median and the worst puzzle of the last pass.
void checkSet(benchmark::State& state, const std::vector<Puzzle>* set, SolveFn fn) {
  uint64_t nodes = 0;
  std::vector<double> ms;
  for (auto _ : state) {
    ms.clear();
    for (const Puzzle& p : *set) {
      const auto t0 = std::chrono::steady_clock::now();
      const SolveResult r = fn(p, 2, 0);
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      nodes += r.nodes;
      benchmark::DoNotOptimize(r.count);
    }
  }
  std::sort(ms.begin(), ms.end());
  state.SetItemsProcessed(int64_t(state.iterations() * set->size()));
  state.counters["levels"] = double(set->size());
  state.counters["nodes/level"] = double(nodes) / double(state.iterations() * set->size());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["worst_ms"] = ms.back();
}

// The check's way: the direct search with a small budget first, then the SAT path.
SolveResult proveFn(const Puzzle& p, int, uint64_t) { return prove(p); }

// Only the first solution, for comparison with the proof above.
void findOne(benchmark::State& state, const std::vector<Puzzle>* set) {
  for (auto _ : state)
    for (const Puzzle& p : *set) benchmark::DoNotOptimize(solve(p, 1).count);
  state.SetItemsProcessed(int64_t(state.iterations() * set->size()));
}

// One level each of seeds 1, 2, 3, ... (one a run), so that 20 iterations are 20 seeds; the
// counters give the median and the worst of them.
void generateLevels(benchmark::State& state, int side, int minRopes, int maxRopes) {
  GenerateOptions o;
  o.columns = o.rows = side;
  o.minRopes = minRopes;
  o.maxRopes = maxRopes;
  o.seed = 0;
  std::vector<double> ms;
  for (auto _ : state) {
    ++o.seed;
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(generateOne(o, 0).effort);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  state.SetItemsProcessed(int64_t(state.iterations()));
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["worst_ms"] = ms.back();
}

}  // namespace

int main(int argc, char** argv) {
  static const std::vector<Shipped> packs = loadPacks();
  for (const Shipped& s : packs) {
    benchmark::RegisterBenchmark(("check_hardest5/" + s.name).c_str(), checkSet, &s.hardest, &solve)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("search_hardest5/" + s.name).c_str(), checkSet, &s.hardest, &search)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("check_all/" + s.name).c_str(), checkSet, &s.all, &solve)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("prove_all/" + s.name).c_str(), checkSet, &s.all, &proveFn)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("find_one_hardest5/" + s.name).c_str(), findOne, &s.hardest)->Unit(benchmark::kMillisecond);
  }
  static const std::vector<Puzzle> covers[] = {randomCovers(13), randomCovers(14), randomCovers(15)};
  for (int i = 0; i < 3; ++i) {
    const std::string size = std::to_string(13 + i) + "x" + std::to_string(13 + i);
    benchmark::RegisterBenchmark(("random_covers/" + size).c_str(), checkSet, &covers[i], &solve)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark(("prove_random_covers/" + size).c_str(), checkSet, &covers[i], &proveFn)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
  // Every size over 20 seeds (the median and the worst are the generator's figures); ropes 0
  // are the generator's default for the board (side - 1 to side + 1).
  const int sizes[][3] = {{5, 0, 0}, {7, 0, 0}, {9, 0, 0}, {10, 11, 14}, {11, 13, 16}, {12, 0, 0}, {12, 14, 16},
                          {13, 14, 16}, {14, 14, 16}, {15, 14, 16}};
  for (const auto& z : sizes) {
    std::string name = "generate/" + std::to_string(z[0]) + "x" + std::to_string(z[0]);
    if (z[1] > 0) name += "/ropes " + std::to_string(z[1]) + "-" + std::to_string(z[2]);
    benchmark::RegisterBenchmark(name.c_str(), generateLevels, z[0], z[1], z[2])
        ->Unit(benchmark::kMillisecond)
        ->Iterations(20);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
