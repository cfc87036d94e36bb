// Solving and proving uniqueness of the shipped levels, by board size, and generating
// levels by board size.
//   bench_levels_solve [--benchmark_filter=...]
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Check.h"
#include "Generator.h"
#include "LevelFormat.h"
#include "Solver.h"

using namespace levels;

namespace {

struct Shipped {
  std::string name;  // "<slug> CxR"
  std::vector<Puzzle> all;
  std::vector<Puzzle> hardest;  // the five that need the most search
};

std::vector<Shipped> loadPacks() {
  std::vector<Shipped> out;
  for (const char* slug : {"meadow", "classic", "tunnels", "grand"}) {
    std::ifstream in(std::string(STRANDIX_SOURCE_DIR "/assets/worlds/") + slug + ".wld", std::ios::binary);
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

// One solution and the proof that there is no second, per level of the set.
void checkSet(benchmark::State& state, const std::vector<Puzzle>* set) {
  uint64_t nodes = 0;
  for (auto _ : state) {
    for (const Puzzle& p : *set) {
      const SolveResult r = solve(p, 2);
      nodes += r.nodes;
      benchmark::DoNotOptimize(r.count);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations() * set->size()));
  state.counters["levels"] = double(set->size());
  state.counters["nodes/level"] = double(nodes) / double(state.iterations() * set->size());
}

// Only the first solution, for comparison with the proof above.
void findOne(benchmark::State& state, const std::vector<Puzzle>* set) {
  for (auto _ : state)
    for (const Puzzle& p : *set) benchmark::DoNotOptimize(solve(p, 1).count);
  state.SetItemsProcessed(int64_t(state.iterations() * set->size()));
}

void generateLevels(benchmark::State& state, int side, int minRopes, int maxRopes) {
  GenerateOptions o;
  o.columns = o.rows = side;
  o.seed = 2024;
  o.minRopes = minRopes;
  o.maxRopes = maxRopes;
  uint64_t index = 0;
  for (auto _ : state) benchmark::DoNotOptimize(generateOne(o, index++).effort);
  state.SetItemsProcessed(int64_t(state.iterations()));
}

}  // namespace

int main(int argc, char** argv) {
  static const std::vector<Shipped> packs = loadPacks();
  for (const Shipped& s : packs) {
    benchmark::RegisterBenchmark(("check_hardest5/" + s.name).c_str(), checkSet, &s.hardest)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("check_all/" + s.name).c_str(), checkSet, &s.all)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("find_one_hardest5/" + s.name).c_str(), findOne, &s.hardest)->Unit(benchmark::kMillisecond);
  }
  const int sizes[][3] = {{5, 0, 0}, {7, 0, 0}, {9, 0, 0}, {10, 11, 14}, {11, 13, 16}};
  for (const auto& z : sizes) {
    benchmark::RegisterBenchmark(("generate/" + std::to_string(z[0]) + "x" + std::to_string(z[0])).c_str(),
                                 generateLevels, z[0], z[1], z[2])
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
