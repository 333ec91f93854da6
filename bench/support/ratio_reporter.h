#pragma once
// The console table of a benchmark run, followed by the ratios of measured paths to their
// baselines. Times are real time per iteration, in seconds, so runs reported in different
// units compare correctly; with repetitions, the mean stands for the benchmark.
//
//   RatioReporter reporter;
//   benchmark::RunSpecifiedBenchmarks(&reporter);
//   reporter.PrintRatio("frame / plain loop", "BM_Frame", "BM_Plain", "goal: at most 1.5");
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean") continue;
      double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      seconds_[run.benchmark_name()] = seconds;
      seconds_[run.run_name.function_name] = seconds;
    }
  }
  // Seconds per iteration of a run, by its full or its function's name; negative when it did
  // not run.
  double Seconds(const std::string& name) const {
    auto found = seconds_.find(name);
    return found == seconds_.end() ? -1 : found->second;
  }
  // measured / baseline; 0 when either did not run.
  double Ratio(const std::string& measured, const std::string& baseline) const {
    double m = Seconds(measured), b = Seconds(baseline);
    return m >= 0 && b > 0 ? m / b : 0;
  }
  void PrintRatio(const char* what, const std::string& measured, const std::string& baseline,
                  const char* goal = nullptr) const {
    if (Seconds(measured) < 0 || Seconds(baseline) <= 0) return;
    std::printf("%-56s %9.3f%s%s%s\n", what, Ratio(measured, baseline), goal ? "  (" : "", goal ? goal : "",
                goal ? ")" : "");
  }

 private:
  std::map<std::string, double> seconds_;
};
