// What the benchmarks share: the stand-in driver's desktop, a display host whose images register
// nowhere, and a reporter that keeps each benchmark's figures so that summaries print after the
// table, whichever rows the command line asks for.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "framework/display/display_host.h"
#include "platform/ddraw/driver.h"

namespace bench {

// A desktop of the given depth and size at 60 Hz.
inline dd::DriverConfig Desktop(int bits, int width = 800, int height = 600) {
  dd::DriverConfig config;
  config.desktopWidth = width;
  config.desktopHeight = height;
  config.desktopBits = bits;
  config.refreshHz = 60;
  return config;
}

// A display host whose images register nowhere (nothing drops their textures).
class UnregisteredImagesHost : public Frost::DisplayHost {
 public:
  Frost::ImageRegistry* GetImageRegistry() override { return nullptr; }
};

// One benchmark's figures from the reported rows: the rows of its repetitions or, when only
// aggregates are reported (--benchmark_report_aggregates_only=true), its aggregate rows. A
// benchmark whose fastest repetition is printed adds the "min" statistic (Least) so that it is
// reported either way.
class Figures {
 public:
  void Add(const benchmark::BenchmarkReporter::Run& run, double value) {
    if (run.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate) {
      aggregates_[run.aggregate_name] = value;
    } else {
      repetitions_.push_back(value);
    }
  }
  bool Empty() const { return repetitions_.empty() && aggregates_.empty(); }
  // The median of the repetitions; 0 when none ran.
  double Median() const {
    if (auto found = aggregates_.find("median"); found != aggregates_.end()) return found->second;
    if (repetitions_.empty()) return 0.0;
    std::vector<double> sorted = repetitions_;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2];
  }
  // The smallest of the repetitions; 0 when none ran.
  double Least() const {
    if (auto found = aggregates_.find("min"); found != aggregates_.end()) return found->second;
    return repetitions_.empty() ? 0.0 : *std::min_element(repetitions_.begin(), repetitions_.end());
  }

 private:
  std::vector<double> repetitions_;
  std::map<std::string, double> aggregates_;
};

// The console table, and each benchmark's figures by its name ("BM_..."): millions of items per
// second, and wall and CPU milliseconds per iteration. Rows of failed runs count for nothing.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      // Only the statistics of the repetitions (their stddev and cv are no figures of a run).
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median" && run.aggregate_name != "min") continue;
      const std::string name = run.run_name.str();
      if (auto rate = run.counters.find("items_per_second"); rate != run.counters.end()) {
        megaItems_[name].Add(run, rate->second.value / 1e6);
      }
      const double toMs = 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
      wallMs_[name].Add(run, run.GetAdjustedRealTime() * toMs);
      cpuMs_[name].Add(run, run.GetAdjustedCPUTime() * toMs);
    }
  }
  // Millions of items per second of the benchmark "BM_" + name, its repetitions' median; 0 when it
  // did not run.
  double MegaItemsPerSecond(const std::string& name) const { return Find(megaItems_, name).Median(); }
  const Figures& WallMs(const std::string& name) const { return Find(wallMs_, name); }
  const Figures& CpuMs(const std::string& name) const { return Find(cpuMs_, name); }

 private:
  static const Figures& Find(const std::map<std::string, Figures>& figures, const std::string& name) {
    static const Figures none;
    auto found = figures.find("BM_" + name);
    return found == figures.end() ? none : found->second;
  }
  std::map<std::string, Figures> megaItems_, wallMs_, cpuMs_;
};

// The "min" statistic of a benchmark's aggregates (ComputeStatistics("min", Least)): its fastest
// repetition.
inline double Least(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

// Runs the benchmarks the command line chooses, reported through `reporter`.
inline void RunBenchmarks(int* argc, char** argv, benchmark::BenchmarkReporter* reporter) {
  benchmark::Initialize(argc, argv);
  benchmark::RunSpecifiedBenchmarks(reporter);
}

}  // namespace bench
