#pragma once

// The numbers that the product's sources name: what a caller can meet, read from the code itself so
// that a number added anywhere is seen.

#include <string>
#include <vector>

namespace test {

/// A number of a message facility, with the source file that names it.
struct SourceNumber {
  int facility = 0;
  int number = 0;
  std::string where;
};

/// Everything that the sources under `root` name as a number that can be reported: every
/// `ErrorCode` constant; every constant of the files that hold nothing but numbers of one
/// facility; every literal from 12150 to 12699, the network numbers of facility 4; and every
/// number of the error space that a refusing listener fills. A facility or number that cannot be
/// read is given with number -1 and the text that could not be read in `where`.
[[nodiscard]] std::vector<SourceNumber> numbers_in_sources(const std::string& root);

}  // namespace test
