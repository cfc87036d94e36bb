#pragma once
// The tails of a benchmark: every sample (one frame, one touch move, one level start) timed on
// its own, and their median, 99th percentile and maximum reported as counters in microseconds
// ("p50_us", "p99_us", "max_us") beside the mean that Google Benchmark prints. A moment a player
// feels is one slow sample, which a mean hides.
//
//   Tails tails;
//   for (auto _ : state) tails.time([&] { world->touchMoved(p); });
//   tails.report(state);
//
// With `state.SetIterationTime` (benchmarks registered with UseManualTime) only the timed part
// counts toward the mean as well, so set-up between samples can stay outside.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

class Tails {
public:
    /// Runs `f` once and records how long it took; returns the seconds.
    template <class F>
    double time(F&& f) {
        const auto start = std::chrono::steady_clock::now();
        f();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        samples_.push_back(seconds);
        return seconds;
    }
    /// Records a sample measured elsewhere, in seconds.
    void add(double seconds) { samples_.push_back(seconds); }
    size_t size() const { return samples_.size(); }
    /// Sample `i` in seconds, in the order recorded.
    double sample(size_t i) const { return samples_[i]; }

    /// The q-quantile (0..1) in microseconds: the sample at rank ceil(q * n) (the maximum for 1).
    double quantileMicros(double q) const {
        if (samples_.empty()) return 0.0;
        std::vector<double> v = samples_;
        size_t rank = static_cast<size_t>(q * static_cast<double>(v.size()) + 0.999999);
        rank = std::clamp<size_t>(rank, 1, v.size());
        std::nth_element(v.begin(), v.begin() + static_cast<long>(rank - 1), v.end());
        return v[rank - 1] * 1e6;
    }

    /// Sets the counters p50_us, p99_us, max_us and samples.
    void report(benchmark::State& state) const {
        state.counters["p50_us"] = quantileMicros(0.5);
        state.counters["p99_us"] = quantileMicros(0.99);
        state.counters["max_us"] = quantileMicros(1.0);
        state.counters["samples"] = static_cast<double>(samples_.size());
    }

private:
    std::vector<double> samples_;
};
