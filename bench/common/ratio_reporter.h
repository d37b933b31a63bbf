#pragma once
// A console reporter that also prints, at the end, each benchmark's rate next
// to its baseline's and their ratio. Pairs are given as (ours, baseline) names.
// A benchmark measured several times (repetitions, or registered several
// times under one name) counts with the median of its rates; two measured
// as many times as each other (in turn, as the journal's are) have as their
// ratio the median of the ratios of their k-th measurements, which a spell
// of load on the machine moves less than the medians themselves.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs, std::string counter = "items_per_second")
        : pairs_(std::move(pairs)), counter_(std::move(counter)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            const auto it = run.counters.find(counter_);
            if (it != run.counters.end()) rates_[run.benchmark_name()].push_back(it->second.value);
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-44s %16s %16s %8s\n", "benchmark (vs baseline)", counter_.c_str(), "baseline", "ratio");
        for (const auto& [ours, base] : pairs_) {
            const auto* a = find(ours);
            const auto* b = find(base);
            if (a == nullptr || b == nullptr || median(*b) <= 0) continue;
            std::printf("%-44s %16.0f %16.0f %8.2f\n", ours.c_str(), median(*a), median(*b), ratio(*a, *b));
        }
    }

private:
    const std::vector<double>* find(const std::string& prefix) const {
        for (const auto& [name, values] : rates_)
            if (name.rfind(prefix, 0) == 0) return &values;
        return nullptr;
    }
    static double ratio(const std::vector<double>& ours, const std::vector<double>& base) {
        if (ours.size() != base.size() || ours.size() < 2 || *std::min_element(base.begin(), base.end()) <= 0)
            return median(ours) / median(base);
        std::vector<double> ratios;
        for (size_t k = 0; k < ours.size(); ++k) ratios.push_back(ours[k] / base[k]);
        return median(ratios);
    }
    static double median(std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const size_t n = values.size();
        return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    }
    std::vector<std::pair<std::string, std::string>> pairs_;
    std::string counter_;
    std::map<std::string, std::vector<double>> rates_;
};

// Runs the registered benchmarks with the ratio table at the end.
inline int runWithRatios(int argc, char** argv, std::vector<std::pair<std::string, std::string>> pairs,
                         std::string counter = "items_per_second") {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(pairs), std::move(counter));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
