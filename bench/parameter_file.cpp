// Loading a parameter file, as every connect by name loads the names file, against a reader that
// does the same job plainly: it reads line by line and keeps each entry's finished value in a map.

#include <cctype>
#include <fstream>
#include <map>
#include <string>

#include "bench/figure.h"
#include "vxbas35w/vxbas35w.h"
#include "vxutil/parameters.h"

namespace {

constexpr int names_in_file = 300;
constexpr int scaling_factor = 16;

/// A names file of `count` services, each a descriptor over several lines, with comments.
std::string names_file(int count) {
  std::string text = "# Services of the sales region\n\n";
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    text += "# Department " + n + "\n";
    text += "sales" + n + ".world =\n";
    text += "  (DESCRIPTION =\n";
    text += "    (ADDRESS_LIST =\n";
    text += "      (ADDRESS = (PROTOCOL = tcp)(HOST = db" + n + ".sales)(PORT = 4100))\n";
    text += "      (ADDRESS = (PROTOCOL = ipc)(KEY = sales" + n + ")))\n";
    text += "    (CONNECT_DATA = (SID = s" + n + ")))\n\n";
  }
  return text;
}

std::string wanted_name(int count) { return "SALES" + std::to_string(count / 2) + ".WORLD"; }

/// What a connect by name does with the file: loads it and asks for one value.
std::string load_and_look_up(const std::string& path, const std::string& name) {
  vxutil::ParameterTable table;
  const auto failure = vxutil_param_load(table, path);
  bench::expect(!failure, "the names file loads");
  return vxutil_param_get_value(table, name, vxutil::whole_value).value_or("");
}

// The plain reader. Values are joined as ours joins them: a blank only between two words.
bool is_punctuation(char c) { return c == '(' || c == ')' || c == '=' || c == ','; }

std::string lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

std::string_view without_comment(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '#' && (i == 0 || std::isspace(static_cast<unsigned char>(line[i - 1])) ||
                           is_punctuation(line[i - 1]))) {
      return line.substr(0, i);
    }
  }
  return line;
}

std::map<std::string, std::string> read_plainly(const std::string& path) {
  std::map<std::string, std::string> entries;
  std::ifstream file(path);
  std::string line;
  std::string* value = nullptr;
  int depth = 0;
  while (std::getline(file, line)) {
    const bool goes_on = !line.empty() && (line[0] == ' ' || line[0] == '\t');
    const std::string_view text = vxbas35w::trim(without_comment(line));
    if (text.empty()) continue;
    if (depth == 0 && !goes_on && (value == nullptr || !value->empty())) {
      const auto equals = text.find('=');
      value = &entries[lower(vxbas35w::trim(text.substr(0, equals)))];
      value->clear();
      const std::string_view rest = vxbas35w::trim(text.substr(equals + 1));
      for (const char c : rest) depth += c == '(' ? 1 : c == ')' ? -1 : 0;
      *value = rest;
      continue;
    }
    for (const char c : text) depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (!value->empty() && !is_punctuation(value->back()) && !is_punctuation(text.front())) {
      *value += ' ';
    }
    *value += text;
  }
  return entries;
}

std::string read_plainly_and_look_up(const std::string& path, const std::string& name) {
  const auto entries = read_plainly(path);
  const auto found = entries.find(lower(name));
  return found != entries.end() ? found->second : "";
}

void load_ours(benchmark::State& state) {
  const bench::TemporaryFile file(names_file(names_in_file));
  const std::string name = wanted_name(names_in_file);
  bench::expect(load_and_look_up(file.path(), name) == read_plainly_and_look_up(file.path(), name),
                "both readers find the same value");
  for (auto _ : state) benchmark::DoNotOptimize(load_and_look_up(file.path(), name));
}

void load_plainly(benchmark::State& state) {
  const bench::TemporaryFile file(names_file(names_in_file));
  const std::string name = wanted_name(names_in_file);
  for (auto _ : state) benchmark::DoNotOptimize(read_plainly_and_look_up(file.path(), name));
}

const bench::Figure parameter_load("parameter_load", load_ours, load_plainly);

// Linear in the size: one file of many entries against as many loads of a small one.
void load_large(benchmark::State& state) {
  const bench::TemporaryFile file(names_file(names_in_file * scaling_factor));
  const std::string name = wanted_name(names_in_file * scaling_factor);
  for (auto _ : state) benchmark::DoNotOptimize(load_and_look_up(file.path(), name));
}

void load_small_repeatedly(benchmark::State& state) {
  const bench::TemporaryFile file(names_file(names_in_file));
  const std::string name = wanted_name(names_in_file);
  for (auto _ : state) {
    for (int i = 0; i < scaling_factor; ++i) {
      benchmark::DoNotOptimize(load_and_look_up(file.path(), name));
    }
  }
}

const bench::Figure parameter_load_scaling("parameter_load_scaling", load_large,
                                           load_small_repeatedly);

}  // namespace
