// What the benchmarks share: the stand-in driver's desktop, a display host whose images register
// nowhere, and a reporter that keeps each benchmark's rate so that ratios print after the table.
#pragma once

#include <benchmark/benchmark.h>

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

// The console table, and each run's items per second kept in millions.
class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      auto rate = run.counters.find("items_per_second");
      if (rate != run.counters.end()) megaItems_[run.benchmark_name()] = rate->second.value / 1e6;
    }
  }
  // Millions of items per second of the benchmark "BM_" + name; 0 when it did not run.
  double MegaItemsPerSecond(const std::string& name) const {
    auto found = megaItems_.find("BM_" + name);
    return found == megaItems_.end() ? 0.0 : found->second;
  }

 private:
  std::map<std::string, double> megaItems_;
};

// Runs the benchmarks the command line chooses, reported through `reporter`.
inline void RunBenchmarks(int* argc, char** argv, benchmark::BenchmarkReporter* reporter) {
  benchmark::Initialize(argc, argv);
  benchmark::RunSpecifiedBenchmarks(reporter);
}

}  // namespace bench
