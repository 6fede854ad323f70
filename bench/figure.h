#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

// A figure times our code beside a baseline that does the same job plainly. bench/run prints the
// median of our time over the median of the baseline's, both taken in the same run, rounds of the
// two interleaved.
namespace bench {

using Measure = void (*)(benchmark::State&);

/// Registers `name`/ours and `name`/baseline. Define one per figure at namespace scope:
///   const bench::Figure parameter_load("parameter_load", load_ours, load_plain);
class Figure {
 public:
  Figure(std::string_view name, Measure ours, Measure baseline);
};

/// Ends the run with `what` unless `condition` holds: a figure checks once that both sides do the
/// same job before it times them.
void expect(bool condition, std::string_view what);

/// A file of its own in the temporary directory, removed with this object.
class TemporaryFile {
 public:
  explicit TemporaryFile(std::string_view contents);
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();

  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace bench
