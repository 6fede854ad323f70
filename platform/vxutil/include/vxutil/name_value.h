#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "vxutil/memory.h"
#include "vxutil/result.h"

/// A node of name-value text, (KEY=value) or (KEY=(...)(...)), and the owner of its children.
/// A copy is a copy of the whole tree. Pointers to children last until their parent's list changes.
class vxutil_nv_binding {
 public:
  using Children = vxutil::Vector<vxutil_nv_binding>;

  /// (name=text). Both may come from outside: neither can add or close an element.
  explicit vxutil_nv_binding(std::string_view name, std::string_view text = {});

  [[nodiscard]] const std::string& name() const { return name_; }
  /// Whether this is the node's name, case aside.
  [[nodiscard]] bool is(std::string_view name) const;

  /// The value as it is written, with its quotes if it has any. Empty for a list.
  [[nodiscard]] const std::string& value() const { return value_; }
  /// What the value stands for: without its quotes.
  [[nodiscard]] std::string text() const;
  /// Replaces the value or the children by a text, which is quoted if it needs to be.
  void set_text(std::string_view text);

  [[nodiscard]] bool is_list() const { return !children_.empty(); }
  [[nodiscard]] Children& children() { return children_; }
  [[nodiscard]] const Children& children() const { return children_; }

  /// The first child of that name, or null.
  [[nodiscard]] vxutil_nv_binding* child(std::string_view name);
  [[nodiscard]] const vxutil_nv_binding* child(std::string_view name) const;

  /// Adds a child as the last one, in place of any plain value, and gives it.
  vxutil_nv_binding& append(vxutil_nv_binding child);
  /// Removes the child at `index`, counted from 0, and gives it.
  [[nodiscard]] vxutil_nv_binding take(std::size_t index);
  /// Removes the first child of that name and gives it.
  [[nodiscard]] std::optional<vxutil_nv_binding> take_first(std::string_view name);
  /// Removes every child of that name.
  void erase(std::string_view name);

 private:
  friend class NameValueParser;
  vxutil_nv_binding() = default;

  std::string name_;
  std::string value_;
  Children children_;
};

namespace vxutil {

using Binding = vxutil_nv_binding;

inline constexpr int max_nesting = 64;

/// (name=child).
[[nodiscard]] Binding wrap(std::string_view name, Binding child);

/// A value without the quotes around it; a doubled quote inside them stands for one.
[[nodiscard]] std::string unquote(std::string_view value);

}  // namespace vxutil

/// Parses exactly one element. Fails with a number from 351 to 375 that names the position.
vxutil::Result<vxutil::Binding> vxutil_nv_parse(std::string_view text);

/// The tree as text without white space.
[[nodiscard]] std::string vxutil_nv_to_text(const vxutil::Binding& node);

/// The node at a path such as "DESCRIPTION/ADDRESS", or null. A path starts with the name of the
/// node that it is applied to, and each step takes the first child of its name.
[[nodiscard]] vxutil::Binding* vxutil_nv_find(vxutil::Binding& node, std::string_view path);
[[nodiscard]] const vxutil::Binding* vxutil_nv_find(const vxutil::Binding& node,
                                                    std::string_view path);

/// The value at a path as it is written; nothing when the node is missing or is a list.
[[nodiscard]] std::optional<std::string_view> vxutil_nv_get_value(const vxutil::Binding& node,
                                                                  std::string_view path);

/// What the value at a path stands for; empty when the node is missing or is a list.
[[nodiscard]] std::string vxutil_nv_get_text(const vxutil::Binding& node, std::string_view path);

/// `text` with the value of each PASSWORD element hidden, and in a change_password command that of
/// VALUE too. It need not parse. Trace and log streams do this to all that they are given.
[[nodiscard]] std::string vxutil_nv_mask_secrets(std::string_view text);
