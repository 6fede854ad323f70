#include "vxutil/name_value.h"

#include <algorithm>
#include <utility>

#include "platform/vxutil/syntax.h"
#include "vxbas35w/vxbas35w.h"

using vxutil::Binding;

namespace {

std::string quoted_if_needed(std::string_view text) {
  const bool plain = vxbas35w::trim(text) == text && std::ranges::none_of(text, [](char c) {
                       return vxutil::is_structural(c) || vxutil::is_control(c);
                     });
  if (plain) return std::string(text);

  const char quote = text.find('"') == std::string_view::npos ? '"' : '\'';
  std::string value(1, quote);
  for (const char c : text) {
    if (c != '\0') value.append(c == quote ? 2 : 1, c);  // a NUL would end the text for a C peer
  }
  return value += quote;
}

void print(const Binding& node, std::string& text) {
  text.append(1, '(').append(node.name()).append(1, '=').append(node.value());
  for (const Binding& child : node.children()) print(child, text);
  text += ')';
}

std::string_view take_step(std::string_view& path) {
  const std::string_view step = path.substr(0, path.find('/'));
  path.remove_prefix(std::min(step.size() + 1, path.size()));
  return step;
}

}  // namespace

vxutil_nv_binding::vxutil_nv_binding(std::string_view name, std::string_view text)
    : name_(name.empty() ? "_" : name), value_(quoted_if_needed(text)) {
  // Keys cannot be quoted.
  std::ranges::replace_if(
      name_, [](char c) { return !vxutil::is_key_character(c); }, '_');
}

bool vxutil_nv_binding::is(std::string_view name) const {
  return vxbas35w::equal_nocase(name_, name);
}

std::string vxutil_nv_binding::text() const { return vxutil::unquote(value_); }

void vxutil_nv_binding::set_text(std::string_view text) {
  value_ = quoted_if_needed(text);
  children_.clear();
}

const Binding* vxutil_nv_binding::child(std::string_view name) const {
  const auto found = std::ranges::find_if(children_, [&](const Binding& c) { return c.is(name); });
  return found != children_.end() ? &*found : nullptr;
}

Binding* vxutil_nv_binding::child(std::string_view name) {
  return const_cast<Binding*>(std::as_const(*this).child(name));
}

Binding& vxutil_nv_binding::append(Binding child) {
  children_.push_back(std::move(child));
  value_.clear();
  return children_.back();
}

Binding vxutil_nv_binding::take(std::size_t index) {
  Binding taken = std::move(children_.at(index));
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
  return taken;
}

std::optional<Binding> vxutil_nv_binding::take_first(std::string_view name) {
  const Binding* found = child(name);
  if (found == nullptr) return std::nullopt;
  return take(found - children_.data());
}

void vxutil_nv_binding::erase(std::string_view name) {
  std::erase_if(children_, [&](const Binding& c) { return c.is(name); });
}

Binding vxutil::wrap(std::string_view name, Binding child) {
  Binding parent(name);
  parent.append(std::move(child));
  return parent;
}

std::string vxutil::unquote(std::string_view value) {
  if (value.empty() || quoted_length(value) != value.size()) return std::string(value);
  std::string text;
  for (std::size_t i = 1; i + 1 < value.size(); ++i) {
    text += value[i];
    if (value[i] == value.front()) ++i;
  }
  return text;
}

std::string vxutil_nv_to_text(const Binding& node) {
  std::string text;
  print(node, text);
  return text;
}

const Binding* vxutil_nv_find(const Binding& node, std::string_view path) {
  const Binding* found = node.is(take_step(path)) ? &node : nullptr;
  while (found != nullptr && !path.empty()) found = found->child(take_step(path));
  return found;
}

Binding* vxutil_nv_find(Binding& node, std::string_view path) {
  return const_cast<Binding*>(vxutil_nv_find(std::as_const(node), path));
}

std::optional<std::string_view> vxutil_nv_get_value(const Binding& node, std::string_view path) {
  const Binding* found = vxutil_nv_find(node, path);
  if (found == nullptr || found->is_list()) return std::nullopt;
  return found->value();
}

std::string vxutil_nv_get_text(const Binding& node, std::string_view path) {
  return vxutil::unquote(vxutil_nv_get_value(node, path).value_or(""));
}
