// One store write on the main thread, as the game makes them (a setting, a progress text),
// with the store file in a fresh folder on the machine's disk (TMPDIR). Every write is a
// committed, synced transaction; the goal is a median of at most 0.5 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Store.h"

namespace {

namespace fs = std::filesystem;

struct ScratchStore {
    ScratchStore() {
        std::string pattern = (fs::temp_directory_path() / "strandix-bench-store-XXXXXX").string();
        dir = mkdtemp(pattern.data()) ? pattern : std::string();
        engine::Store::getInstance()->open(dir + "/store.sqlite");
    }
    ~ScratchStore() {
        engine::Store::getInstance()->close();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string dir;
};

void BM_StoreSetInteger(benchmark::State& state) {
    ScratchStore scratch;
    engine::Store* store = engine::Store::getInstance();
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(store->setIntegerForKey("__sett__sett_volume", ++i % 10));
}

// A world's progress text of 150 solved levels ("level,steps,stars,0" records), rewritten whole.
void BM_StoreSetProgressText(benchmark::State& state) {
    ScratchStore scratch;
    engine::Store* store = engine::Store::getInstance();
    std::string text;
    for (int l = 0; l < 150; ++l) text += (l ? ";" : "") + std::to_string(l) + ",12,3,0";
    int i = 0;
    for (auto _ : state) {
        text.back() = static_cast<char>('0' + ++i % 10);
        benchmark::DoNotOptimize(store->setStringForKey("lvl_wld_progress_classic", text));
    }
}

void BM_StoreGetInteger(benchmark::State& state) {
    ScratchStore scratch;
    engine::Store* store = engine::Store::getInstance();
    store->setIntegerForKey("__sett__sett_volume", 5);
    for (auto _ : state) benchmark::DoNotOptimize(store->getIntegerForKey("__sett__sett_volume"));
}

}  // namespace

BENCHMARK(BM_StoreSetInteger)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreSetProgressText)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreGetInteger)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
