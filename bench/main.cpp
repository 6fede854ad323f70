// Runs the figures of one program and prints "name ratio" for each.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "bench/figure.h"

namespace bench {
namespace {

constexpr std::string_view ours_side = "ours";
constexpr std::string_view baseline_side = "baseline";

// Many short rounds: a busy moment of the machine spoils only a few, which the median passes over,
// and all the figures of the project still fit in 45 seconds. The processor runs slow for the first
// tenth of a second or so, which the warm-up of each side absorbs. Arguments on the command line
// come later and win.
constexpr const char* default_arguments[] = {
    "--benchmark_repetitions=15",
    "--benchmark_min_time=0.01",
    "--benchmark_min_warmup_time=0.1",
    "--benchmark_enable_random_interleaving=true",
};

struct Times {
  std::vector<double> ours;
  std::vector<double> baseline;
};

double median(std::vector<double> values) {
  std::ranges::sort(values);
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

/// Gathers each round's time per iteration, by figure and side; prints nothing until the end.
class RatioReporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context& /*context*/) override { return true; }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration) continue;
      const std::string& name = run.run_name.function_name;
      if (run.error_occurred) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), run.error_message.c_str());
        failed_ = true;
        continue;
      }
      const auto slash = name.rfind('/');
      const std::string figure = name.substr(0, slash);
      const std::string_view side = std::string_view(name).substr(slash + 1);
      const double seconds =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      Times& times = figures_[figure];
      (side == ours_side ? times.ours : times.baseline).push_back(seconds);
    }
  }

  /// Gives false when a figure lacks a side or failed.
  bool print_ratios() const {
    bool complete = !failed_;
    for (const auto& [figure, times] : figures_) {
      if (times.ours.empty() || times.baseline.empty()) {
        std::fprintf(stderr, "%s: no time for one of its sides\n", figure.c_str());
        complete = false;
        continue;
      }
      std::printf("%s %.2f\n", figure.c_str(), median(times.ours) / median(times.baseline));
    }
    return complete;
  }

 private:
  std::map<std::string, Times> figures_;
  bool failed_ = false;
};

}  // namespace

Figure::Figure(std::string_view name, Measure ours, Measure baseline) {
  for (const auto& [side, measure] : {std::pair{ours_side, ours}, {baseline_side, baseline}}) {
    const std::string full_name = std::string(name).append(1, '/').append(side);
    benchmark::RegisterBenchmark(full_name.c_str(), measure);
  }
}

void expect(bool condition, std::string_view what) {
  if (condition) return;
  std::fprintf(stderr, "figure is unfair: %.*s\n", static_cast<int>(what.size()), what.data());
  std::exit(EXIT_FAILURE);
}

TemporaryFile::TemporaryFile(std::string_view contents) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarvix-bench-XXXXXX").string();
  const int descriptor = mkstemp(pattern.data());
  expect(descriptor >= 0, "cannot make a temporary file");
  close(descriptor);
  path_ = pattern;
  std::ofstream(path_, std::ios::binary) << contents;
}

TemporaryFile::~TemporaryFile() { std::filesystem::remove(path_); }

}  // namespace bench

int main(int argc, char** argv) {
  std::vector<char*> arguments{argv[0]};
  for (const char* argument : bench::default_arguments) {
    arguments.push_back(const_cast<char*>(argument));
  }
  arguments.insert(arguments.end(), argv + 1, argv + argc);
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return EXIT_FAILURE;

  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.print_ratios() ? EXIT_SUCCESS : EXIT_FAILURE;
}
