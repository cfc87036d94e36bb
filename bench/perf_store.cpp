// Store writes on the main thread, as the game makes them (a setting, a progress text, a solved
// level's two keys in one commit), with the store file in a fresh folder on the machine's disk
// (TMPDIR). Each write is a committed transaction: once it returns, a killed process keeps it.
// It is not synced to the disk (a power cut may take back the last ones; see engine/Store.cpp),
// and the write-ahead log is folded into the store file on a worker thread, never in a write.
// Besides the mean, each benchmark reports the median, p99 and maximum of single writes
// (counters p50_us, p99_us, max_us): the goal is p99 <= 0.3 ms for every write.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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

// Times every call of `write` and reports the tail beside Google Benchmark's mean.
template <class Write>
void timeEachWrite(benchmark::State& state, Write write) {
    std::vector<double> us;
    us.reserve(1 << 16);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(write());
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<size_t>(q * static_cast<double>(us.size())))]; };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = us.back();
}

void BM_StoreSetInteger(benchmark::State& state) {
    ScratchStore scratch;
    engine::Store* store = engine::Store::getInstance();
    int i = 0;
    timeEachWrite(state, [&] { return store->setIntegerForKey("__sett__sett_volume", ++i % 10); });
}

std::string progressText(int levels) {
    std::string text;
    for (int l = 0; l < levels; ++l) text += (l ? ";" : "") + std::to_string(l) + ",12,3,0";
    return text;
}

// A world's progress text of 150 solved levels ("level,steps,stars,0" records), rewritten whole.
void BM_StoreSetProgressText(benchmark::State& state) {
    ScratchStore scratch;
    engine::Store* store = engine::Store::getInstance();
    std::string text = progressText(150);
    int i = 0;
    timeEachWrite(state, [&] {
        text.back() = static_cast<char>('0' + ++i % 10);
        return store->setStringForKey("lvl_wld_progress_classic", text);
    });
}

// A solved level: the progress text and the world's summary, one commit.
void BM_StoreSolvedLevel(benchmark::State& state) {
    ScratchStore scratch;
    engine::Store* store = engine::Store::getInstance();
    std::string text = progressText(150);
    int i = 0;
    timeEachWrite(state, [&] {
        text.back() = static_cast<char>('0' + ++i % 10);
        return store->commitTogether([&] {
            store->setStringForKey("lvl_wld_progress_classic", text);
            store->setStringForKey("lvl_wld_classic", "150," + std::to_string(i % 150));
        });
    });
}

void BM_StoreGetInteger(benchmark::State& state) {
    ScratchStore scratch;
    engine::Store* store = engine::Store::getInstance();
    store->setIntegerForKey("__sett__sett_volume", 5);
    for (auto _ : state) benchmark::DoNotOptimize(store->getIntegerForKey("__sett__sett_volume"));
}

}  // namespace

BENCHMARK(BM_StoreSetInteger)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreSetProgressText)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreSolvedLevel)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreGetInteger)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
