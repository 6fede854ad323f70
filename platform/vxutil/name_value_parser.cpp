#include "platform/vxutil/syntax.h"
#include "vxutil/name_value.h"

using vxutil::Binding;
namespace error = vxutil::error;

/// Each step gives false at a syntax error, with the position left where the error is.
class NameValueParser {
 public:
  explicit NameValueParser(std::string_view text) : text_(text) {}

  vxutil::Result<Binding> parse() {
    Binding root;
    if (element(root, 1) && (peek() == end || fail(error::trailing_text))) return root;
    return vxutil_error_record{error_, {std::to_string(position_ + 1)}};
  }

 private:
  static constexpr int end = -1;

  bool element(Binding& node, int depth) {
    if (depth > vxutil::max_nesting) return fail(error::nested_too_deeply);
    if (!expect('(', error::no_opening_parenthesis)) return false;
    peek();
    node.name_ = take_while(vxutil::is_key_character);
    if (node.name_.empty()) return fail(error::no_key);
    if (!expect('=', error::no_equals_sign)) return false;

    if (peek() != '(' && !value(node)) return false;
    while (node.value_.empty() && peek() == '(') {
      if (!element(node.append(Binding()), depth + 1)) return false;
    }
    return expect(')', error::no_closing_parenthesis);
  }

  bool value(Binding& node) {
    const std::string_view rest = text_.substr(position_);
    if (rest.empty() || !vxutil::is_quote(rest.front())) {
      node.value_ = vxbas35w::trim(take_while([](char c) { return c != '(' && c != ')'; }));
      return true;
    }
    node.value_ = rest.substr(0, vxutil::quoted_length(rest));
    position_ += node.value_.size();
    return !node.value_.empty() || fail(error::no_closing_quote);
  }

  /// The next character that is not white space.
  int peek() {
    take_while(vxbas35w::is_space);
    return position_ < text_.size() ? static_cast<unsigned char>(text_[position_]) : end;
  }

  bool expect(char wanted, vxutil::ErrorCode otherwise) {
    if (peek() != wanted) return fail(otherwise);
    ++position_;
    return true;
  }

  template <class Predicate>
  std::string_view take_while(Predicate belongs) {
    const std::size_t start = position_;
    while (position_ < text_.size() && belongs(text_[position_])) ++position_;
    return text_.substr(start, position_ - start);
  }

  bool fail(vxutil::ErrorCode code) {
    error_ = code;
    return false;
  }

  std::string_view text_;
  std::size_t position_ = 0;
  vxutil::ErrorCode error_;
};

vxutil::Result<Binding> vxutil_nv_parse(std::string_view text) {
  // C callers and peers often count the terminator.
  while (text.ends_with('\0')) text.remove_suffix(1);
  return NameValueParser(text).parse();
}
