#include "messages/tests/source_numbers.h"

#include <algorithm>
#include <regex>
#include <string_view>

#include "messages/tests/source_code.h"

namespace test {
namespace {

/// The folders of the product; peers, examples and tests report nothing to a caller.
constexpr const char* product_folders[] = {"platform", "vxlink",  "vxctl",  "vxlsrv", "vxnds",
                                           "vxobj",    "vxprobe", "vxstat", "vxe"};

/// Files that hold nothing but the numbers of one facility.
constexpr std::pair<const char*, int> number_files[] = {
    {"vxlink/connect/numbers.h", 4},
    {"vxlsrv/errors.h", 30},
    {"vxctl/interchange/interchange_control.h", 4},
};

/// The network numbers, which are facility 4 wherever they are named.
constexpr int network_facility = 4;
constexpr int first_network_number = 12150;
constexpr int last_network_number = 12699;

/// The error space that a refusing listener fills: any of its numbers can reach a caller.
constexpr const char* listener_space = "refusal";

void add_error_codes(const Sources& sources, const Source& source, std::vector<SourceNumber>& out) {
  static const std::regex code(R"(ErrorCode\s+\w+\s*=?\s*\{\s*([\w:]+)\s*,\s*([\w:]+)\s*\})");
  for (std::sregex_iterator it(source.code.begin(), source.code.end(), code), end; it != end;
       ++it) {
    const std::string space = source.space_at(static_cast<std::size_t>(it->position(0)));
    const auto facility = sources.value(source, space, (*it)[1]);
    const auto number = sources.value(source, space, (*it)[2]);
    if (!facility || !number) {
      out.push_back({0, -1, source.path + ": " + it->str()});
    } else {
      out.push_back({*facility, *number, source.path});
    }
  }
}

/// Every number of five digits in the code, outside words.
std::vector<int> five_digit_numbers(std::string_view code) {
  constexpr std::size_t digits = 5;
  const auto is_word = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
  };
  std::vector<int> numbers;
  for (std::size_t at = 0; at < code.size();) {
    if (!is_word(code[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < code.size() && is_word(code[end])) ++end;
    const std::string_view word = code.substr(at, end - at);
    if (word.size() == digits && std::ranges::all_of(word, [](char c) {
          return std::isdigit(static_cast<unsigned char>(c)) != 0;
        })) {
      numbers.push_back(std::stoi(std::string(word)));
    }
    at = end;
  }
  return numbers;
}

void add_network_numbers(const Source& source, std::vector<SourceNumber>& out) {
  // The rows of a table of error spaces give ranges, not numbers.
  static const std::regex space_row(
      R"(\{\s*ErrorSpace::(\w+)\s*,\s*""\s*,\s*(\d+)\s*,\s*(\d+)\s*\})");
  std::string code = source.code;
  if (code.find("ErrorSpace::") != std::string::npos) {
    for (std::sregex_iterator it(code.begin(), code.end(), space_row), end; it != end; ++it) {
      if ((*it)[1] != listener_space) continue;
      for (int number = std::stoi((*it)[2]); number <= std::stoi((*it)[3]); ++number) {
        out.push_back({network_facility, number, source.path + " (a listener's refusal)"});
      }
    }
    code = std::regex_replace(code, space_row, "");
  }
  for (const int number : five_digit_numbers(code)) {
    if (number >= first_network_number && number <= last_network_number) {
      out.push_back({network_facility, number, source.path});
    }
  }
}

}  // namespace

std::vector<SourceNumber> numbers_in_sources(const std::string& root) {
  const Sources sources(root, product_folders);
  std::vector<SourceNumber> numbers;
  for (const Source& source : sources.all()) {
    add_error_codes(sources, source, numbers);
    add_network_numbers(source, numbers);
    for (const auto& [path, facility] : number_files) {
      if (source.path != path) continue;
      for (const Constant& constant : source.constants) {
        // 0 is success, which has no text.
        if (constant.value != 0) {
          numbers.push_back({facility, constant.value, source.path + ": " + constant.name});
        }
      }
    }
  }
  return numbers;
}

}  // namespace test
