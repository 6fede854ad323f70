#pragma once

// The product's C and C++ sources, read as far as a check of the numbers that they name needs: the
// namespaces and integer constants of each file, and what it includes.

#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace test {

/// An integer constant, and the namespace that it lies in ("a::b", or empty).
struct Constant {
  std::string name;
  int value = 0;
  std::string space;
};

/// One file, read.
struct Source {
  std::string path;  ///< from the root
  std::string code;  ///< with comments blanked and the contents of strings left out
  std::vector<std::string> includes;
  std::vector<std::pair<std::size_t, std::string>> spaces;  ///< from each offset on
  std::vector<Constant> constants;

  /// The namespace that the code at `offset` lies in.
  [[nodiscard]] std::string space_at(std::size_t offset) const {
    std::string space;
    for (const auto& [from, name] : spaces) {
      if (from > offset) break;
      space = name;
    }
    return space;
  }
};

/// The sources of some folders, but for their tests, and the constants that they define.
class Sources {
 public:
  Sources(const std::filesystem::path& root, std::span<const char* const> folders);

  [[nodiscard]] const std::vector<Source>& all() const { return sources_; }

  /// The value of a number, or of a constant named in `space` of `source`: the one of the
  /// innermost namespace that it sees, in the file itself or in what it includes.
  [[nodiscard]] std::optional<int> value(const Source& source, const std::string& space,
                                         const std::string& word) const;

 private:
  /// The file and every file of the product that it includes, the nearest first.
  [[nodiscard]] std::vector<const Source*> reachable(const Source& source) const;

  std::vector<Source> sources_;
  std::map<std::string, std::size_t> by_include_;
};

}  // namespace test
