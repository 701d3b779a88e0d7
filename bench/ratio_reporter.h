// Benchmark output with the ratio ours / baseline of every pair of benchmarks named
// ".../ours" and ".../baseline", printed at the end.

#ifndef OV_BENCH_RATIO_REPORTER_H_
#define OV_BENCH_RATIO_REPORTER_H_

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace ov::bench {

// Console output plus the ratio ours / baseline of every pair at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
        times_[run.benchmark_name()] =
            run.real_accumulated_time / static_cast<double>(run.iterations);
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nratio ours / baseline (real time):\n");
    for (const auto& [name, time] : times_) {
      std::size_t at = name.find("/ours");
      if (at == std::string::npos) continue;
      std::string baseline_name = name;
      baseline_name.replace(at, 5, "/baseline");
      auto baseline = times_.find(baseline_name);
      if (baseline == times_.end() || baseline->second <= 0) continue;
      std::printf("  %-32s %6.2f\n", name.substr(0, at).c_str(), time / baseline->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace ov::bench

#endif  // OV_BENCH_RATIO_REPORTER_H_
