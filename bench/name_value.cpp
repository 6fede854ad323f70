// Parsing name-value text, as every connect parses its descriptor, against a plain recursive
// parser that builds a tree of standard strings and vectors.

#include "vxutil/name_value.h"

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "bench/figure.h"

namespace {

/// A descriptor list as a names server might answer it: two descriptions over several addresses.
constexpr std::string_view descriptor =
    "(DESCRIPTION_LIST=\n"
    "  (DESCRIPTION = (SOURCE_ROUTE = yes)\n"
    "    (ADDRESS_LIST =\n"
    "      (ADDRESS = (COMMUNITY = sales.world)(PROTOCOL = tcp)(HOST = db1.sales)(PORT = 4100))\n"
    "      (ADDRESS = (COMMUNITY = sales.world)(PROTOCOL = tcp)(HOST = db2.sales)(PORT = 4100))\n"
    "      (ADDRESS = (PROTOCOL = ipc)(KEY = sales)))\n"
    "    (CONNECT_DATA = (SID = sales)(GLOBAL_NAME = sales.world)\n"
    "      (CID = (PROGRAM = 'report writer')(HOST = desk7)(USER = ada))))\n"
    "  (DESCRIPTION =\n"
    "    (ADDRESS = (PROTOCOL = tcp)(HOST = standby.sales)(PORT = 4101))\n"
    "    (CONNECT_DATA = (SID = sales)(SERVER = dedicated))))";

// A node the parser accepts has a value or children, not both; `(NAME=)` gives neither.
struct PlainNode {
  std::string name;
  std::string value;
  std::vector<PlainNode> children;
};

// Recursive descent over a view of the text, which must outlive the parser. `position_` only moves
// forward and is never reset, so each parse needs a new parser.
class PlainParser {
 public:
  explicit PlainParser(std::string_view text) : text_(text) {}

  std::optional<PlainNode> parse() {
    PlainNode root;
    if (!element(root, 1)) return std::nullopt;
    skip_blanks();
    // Anything but blanks after the closing parenthesis of the root makes the whole text invalid,
    // as in `(A=b)x`.
    if (position_ != text_.size()) return std::nullopt;
    return root;
  }

 private:
  bool element(PlainNode& node, int depth) {
    // The root counts as depth 1. In the descriptor above, a `PORT` inside an `ADDRESS_LIST` is at
    // depth 5. The limit also bounds the recursion.
    if (depth > vxutil::max_nesting || !take('(')) return false;
    skip_blanks();
    while (position_ < text_.size() && text_[position_] != '=' && text_[position_] != ' ') {
      node.name += text_[position_++];
    }
    if (node.name.empty() || !take('=')) return false;
    skip_blanks();
    // A parenthesis here opens a child. Anything else is read as a value, and a `)` yields an
    // empty one, which is accepted.
    if (position_ < text_.size() && text_[position_] != '(') {
      if (!value(node.value)) return false;
    }
    skip_blanks();
    // The children are read only when no value was found, so after a value an opening parenthesis
    // fails at the final `take`.
    while (node.value.empty() && position_ < text_.size() && text_[position_] == '(') {
      if (!element(node.children.emplace_back(), depth + 1)) return false;
      skip_blanks();
    }
    return take(')');
  }

  // The caller has made sure that a character is left and that it is neither a blank nor an
  // opening parenthesis.
  bool value(std::string& value) {
    const char first = text_[position_];
    if (first == '\'' || first == '"') {
      const std::size_t end = text_.find(first, position_ + 1);
      if (end == std::string_view::npos) return false;
      // Both quotes stay in the value, so `'report writer'` is stored as 15 characters.
      // Parentheses inside the quotes do not end it.
      value = text_.substr(position_, end + 1 - position_);
      position_ = end + 1;
      return true;
    }
    while (position_ < text_.size() && text_[position_] != '(' && text_[position_] != ')') {
      value += text_[position_++];
    }
    // An unquoted value runs up to the next parenthesis, so `(A = b )` collects "b " and loses the
    // trailing blank here.
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) {
      value.pop_back();
    }
    return true;
  }

  bool take(char wanted) {
    skip_blanks();
    if (position_ >= text_.size() || text_[position_] != wanted) return false;
    ++position_;
    return true;
  }

  void skip_blanks() {
    while (position_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[position_]))) {
      ++position_;
    }
  }

  std::string_view text_;
  std::size_t position_ = 0;
};

// Writes the tree without the blanks of the source, so `(PORT = 4100)` becomes `(PORT=4100)`. The
// comparison in `parse_ours` needs this to be the same layout that `vxutil_nv_to_text` writes.
void print(const PlainNode& node, std::string& text) {
  text += '(' + node.name + '=' + node.value;
  for (const PlainNode& child : node.children) print(child, text);
  text += ')';
}

void parse_ours(benchmark::State& state) {
  const auto ours = vxutil_nv_parse(descriptor);
  const auto plain = PlainParser(descriptor).parse();
  // `expect` ends the run on failure, so both results can be dereferenced below.
  bench::expect(ours && plain, "both parsers read the descriptor");
  std::string plain_text;
  print(*plain, plain_text);
  bench::expect(vxutil_nv_to_text(*ours) == plain_text, "both parsers build the same tree");

  for (auto _ : state) benchmark::DoNotOptimize(vxutil_nv_parse(descriptor));
}

void parse_plainly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PlainParser(descriptor).parse());
}

const bench::Figure name_value_parse("name_value_parse", parse_ours, parse_plainly);

}  // namespace
