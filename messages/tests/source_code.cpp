#include "messages/tests/source_code.h"

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string_view>

namespace test {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

/// The text with comments turned into blanks and strings into "", so that neither is read as code.
std::string code_of(std::string_view text) {
  std::string code;
  code.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text.compare(at, 2, "//") == 0) {
      at = std::min(text.find('\n', at), text.size()) - 1;
      code += ' ';
    } else if (text.compare(at, 2, "/*") == 0) {
      at = std::min(text.find("*/", at + 2), text.size() - 2) + 1;
      code += ' ';
    } else if (text[at] == '"' || text[at] == '\'') {
      const char quote = text[at];
      for (++at; at < text.size() && text[at] != quote && text[at] != '\n'; ++at) {
        if (text[at] == '\\') ++at;
      }
      code += quote == '"' ? "\"\"" : "' '";
    } else {
      code += text[at];
    }
  }
  return code;
}

/// The name of the namespace that opens at `at` with its brace, or nothing.
std::optional<std::string> namespace_opening(const std::string& code, std::size_t& at) {
  constexpr std::string_view keyword = "namespace";
  if (code.compare(at, keyword.size(), keyword) != 0) return std::nullopt;
  std::size_t end = at + keyword.size();
  const auto skip_blanks = [&] {
    while (end < code.size() && std::isspace(static_cast<unsigned char>(code[end])) != 0) ++end;
  };
  skip_blanks();
  const std::size_t name = end;
  while (end < code.size() && (std::isalnum(static_cast<unsigned char>(code[end])) != 0 ||
                               code[end] == '_' || code[end] == ':')) {
    ++end;
  }
  const std::size_t name_end = end;
  skip_blanks();
  if (end >= code.size() || code[end] != '{') return std::nullopt;
  at = end;
  return code.substr(name, name_end - name);
}

/// Where each namespace of the code begins and ends.
std::vector<std::pair<std::size_t, std::string>> spaces_of(const std::string& code) {
  std::vector<std::pair<std::size_t, std::string>> spaces{{0, ""}};
  std::vector<std::string> open;  // one entry for each brace; namespaces by name
  const auto joined = [&] {
    std::string space;
    for (const std::string& name : open) {
      if (!name.empty()) space += (space.empty() ? "" : "::") + name;
    }
    return space;
  };
  for (std::size_t at = 0; at < code.size(); ++at) {
    if (auto name = namespace_opening(code, at)) {
      open.push_back(std::move(*name));
      spaces.emplace_back(at, joined());
    } else if (code[at] == '{') {
      open.emplace_back();
    } else if (code[at] == '}' && !open.empty()) {
      const bool was_space = !open.back().empty();
      open.pop_back();
      if (was_space) spaces.emplace_back(at, joined());
    }
  }
  return spaces;
}

/// Every `name = number` of a constexpr, an enumerator or a #define.
std::vector<Constant> constants_of(const Source& source) {
  static const std::regex definition(
      R"(\s*(?:[\w\s:]*\bconstexpr\s+[\w:]+\s+)?(\w+)\s*=\s*(\d+)\s*[,;]?\s*|#define\s+(\w+)\s+(\d+)\s*)");
  std::vector<Constant> found;
  std::size_t offset = 0;
  for (std::string_view rest = source.code; !rest.empty();) {
    const std::string_view line = rest.substr(0, rest.find('\n'));
    std::match_results<std::string_view::const_iterator> match;
    if ((line.find('=') != std::string_view::npos || line.starts_with("#define")) &&
        std::regex_match(line.begin(), line.end(), match, definition)) {
      const int group = match[1].matched ? 1 : 3;
      found.push_back({match[group], std::stoi(match[group + 1]), source.space_at(offset)});
    }
    offset += line.size() + 1;
    rest.remove_prefix(std::min(line.size() + 1, rest.size()));
  }
  return found;
}

std::vector<Source> read_sources(const fs::path& root, std::span<const char* const> folders) {
  std::vector<Source> sources;
  static const std::regex include(R"(#include\s+"([^"]+)\")");
  for (const char* folder : folders) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const fs::path& path = entry.path();
      const std::string extension = path.extension();
      if (path.string().find("/tests/") != std::string::npos) continue;
      if (extension != ".h" && extension != ".cpp" && extension != ".c") continue;
      const std::string text = read(path);
      Source source{fs::relative(path, root).string(), code_of(text), {}, {}, {}};
      for (std::sregex_iterator it(text.begin(), text.end(), include), end; it != end; ++it) {
        source.includes.push_back((*it)[1]);
      }
      source.spaces = spaces_of(source.code);
      source.constants = constants_of(source);
      sources.push_back(std::move(source));
    }
  }
  return sources;
}

/// Whether code in `space` sees a constant of `outer` by its bare name: it lies in it or within.
bool sees(const std::string& space, const std::string& outer) {
  return outer.empty() || space == outer || space.starts_with(outer + "::");
}

}  // namespace

Sources::Sources(const fs::path& root, std::span<const char* const> folders)
    : sources_(read_sources(root, folders)) {
  for (std::size_t index = 0; index < sources_.size(); ++index) {
    const std::string& path = sources_[index].path;
    by_include_[path] = index;
    constexpr std::string_view headers = "/include/";
    if (const auto at = path.rfind(headers); at != std::string::npos) {
      by_include_[path.substr(at + headers.size())] = index;
    }
  }
}

std::optional<int> Sources::value(const Source& source, const std::string& space,
                                  const std::string& word) const {
  if (std::isdigit(static_cast<unsigned char>(word.front())) != 0) return std::stoi(word);
  const auto colons = word.rfind("::");
  const std::string name = colons == std::string::npos ? word : word.substr(colons + 2);
  const std::string qualifier = colons == std::string::npos ? "" : word.substr(0, colons);
  std::optional<int> best;
  std::size_t best_depth = 0;
  for (const Source* file : reachable(source)) {
    for (const Constant& constant : file->constants) {
      if (constant.name != name) continue;
      const bool named = qualifier.empty() ? sees(space, constant.space)
                                           : constant.space == qualifier ||
                                                 constant.space.ends_with("::" + qualifier);
      if (!named) continue;
      const std::size_t depth = constant.space.size() + 1;
      if (!best || depth > best_depth) {
        best = constant.value;
        best_depth = depth;
      }
    }
  }
  return best;
}

std::vector<const Source*> Sources::reachable(const Source& source) const {
  std::vector<const Source*> files{&source};
  std::set<const Source*> seen{&source};
  for (std::size_t next = 0; next < files.size(); ++next) {
    for (const std::string& included : files[next]->includes) {
      const auto it = by_include_.find(included);
      if (it != by_include_.end() && seen.insert(&sources_[it->second]).second) {
        files.push_back(&sources_[it->second]);
      }
    }
  }
  return files;
}

}  // namespace test
