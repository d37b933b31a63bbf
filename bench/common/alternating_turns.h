#pragma once
// One turn of a benchmark beside its baseline: the two are registered next
// to each other, so that they run one right after the other, the benchmark
// first on even turns and the baseline first on odd ones, so that neither
// side always runs first. The ratio reporter pairs the k-th turns of the two.
#include <benchmark/benchmark.h>

#include <string>

namespace bench {

using BenchmarkBody = void (*)(benchmark::State&);

// `configure` sets up each of the two (iterations, arguments, units, ...).
template <typename Configure>
void registerTurn(int turn, const std::string& ours, BenchmarkBody oursBody, const std::string& base,
                  BenchmarkBody baseBody, Configure configure) {
    const auto add = [&](const std::string& name, BenchmarkBody body) {
        configure(benchmark::RegisterBenchmark(name.c_str(), body));
    };
    if (turn % 2 == 0) {
        add(ours, oursBody);
        add(base, baseBody);
    } else {
        add(base, baseBody);
        add(ours, oursBody);
    }
}

}  // namespace bench
