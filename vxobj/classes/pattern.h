#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "vxobj/access.h"
#include "vxobj/helpers.h"

// The shapes of the slot methods, written once: a class lists its rules and these run them.
namespace vxobj {

/// One call of slot v.
struct Validation {
  void* host;
  vxstore_handle store;
  Id object;
  Id related;
  Attribute attribute;
  std::uint16_t flags;

  [[nodiscard]] bool strict() const { return (flags & VXOBJ_STRICT) != 0; }
  [[nodiscard]] bool changed() const { return (flags & VXOBJ_CHANGED) != 0; }
  [[nodiscard]] bool requiring() const { return (flags & (VXOBJ_STRICT | VXOBJ_REQUIRE)) != 0; }
  [[nodiscard]] bool filled(Attribute which) const { return is_filled(store, object, which); }
  [[nodiscard]] Validation of(Attribute which) const {
    Validation copy = *this;
    copy.attribute = which;
    return copy;
  }
};

/// When a rule runs: in the whole check and when its attribute is named, or in only one of them.
enum class Scope { both, whole, named };

/// The rule of one attribute. A rule may stand for further attributes that it checks together.
struct Check {
  Attribute attribute;
  std::int16_t (*run)(const Validation&);
  Attribute also[3] = {0, 0, 0};
  Scope scope = Scope::both;
};

/// Slot v over a class's rules: those of the whole check in order with attribute -1, else the
/// one rule of the attribute (0 without one). The attribute at fault is set on failure, -1
/// otherwise.
std::int16_t run_checks(const Validation& validation, std::span<const Check> rules,
                        std::int16_t* at_fault);

/// One call of slot d.
struct Derivation {
  void* host;
  vxstore_handle store;
  Id object;
  Id related;
  Attribute attribute;
  std::uint16_t flags;

  [[nodiscard]] Class related_class() const {
    return related == none ? Class{-1} : class_of(store, related);
  }
  [[nodiscard]] bool related_is(Class class_id) const {
    return related != none && object_is_a(store, related, class_id);
  }
};

struct Default {
  Attribute attribute;
  std::int16_t (*run)(const Derivation&);
};

/// A reference to a predefined object that is found by its full name.
struct NamedDefault {
  Attribute attribute;
  Class class_id;
  const char* name;
  std::int16_t answer = 0;  ///< what slot d answers when it stored the reference
};

/// The defaults of a class, tried in this order: its own rules, its boolean and integer tables,
/// and references to named objects. 0 for any other attribute.
struct Defaults {
  std::span<const Default> rules;
  std::span<const NumberDefault> booleans = {};
  std::span<const NumberDefault> integers = {};
  std::span<const NamedDefault> named = {};
};
std::int16_t run_defaults(const Derivation& derivation, const Defaults& defaults);

/// One call of slot g.
struct Reaction {
  void* host;
  vxstore_handle store;
  Id dependent;
  Id changed;
  Class changed_class;
  std::uint16_t change;
  std::uint16_t options;

  [[nodiscard]] bool apply() const { return (options & VXOBJ_APPLY) != 0; }
  [[nodiscard]] bool deleted(Class class_id) const {
    return (change & VXOBJ_DELETED) != 0 && changed_class == class_id;
  }
  [[nodiscard]] bool modified(Class class_id) const {
    return (change & VXOBJ_MODIFIED) != 0 && changed_class == class_id;
  }
  [[nodiscard]] bool created(Class class_id) const {
    return (change & VXOBJ_CREATED) != 0 && changed_class == class_id;
  }
  /// The answer of an object that goes when its owner of class `owner` is deleted, and reacts to
  /// nothing else.
  [[nodiscard]] std::int16_t goes_with(Class owner) const {
    return dependent != none && deleted(owner) ? std::int16_t{VXOBJ_DELETE_DEPENDENT} : 0;
  }
  [[nodiscard]] std::int16_t rename() const {
    return vxobjcuzc_ChangeZoneName(store, dependent, changed, changed_class, change, options);
  }
};

/// The simple name: a placeholder and 409 when it is unfilled (409 only in a strict check
/// unless `always`), else the full name and the name check, whose answer counts under `counts`.
std::int16_t check_simple_name(const Validation& v, Class class_id, bool always,
                               std::uint16_t counts = 0xFFFF);
/// The zone, as most named objects check it: 420 when unfilled under the flags of `required`
/// (0xFFFF: always). A zone that is set has the full name rebuilt; so does an unfilled one that
/// the flags do not require, when `rename_without` says so, which drops the old zone's part.
std::int16_t check_zone(const Validation& v, std::uint16_t required, bool rename_without = false);
/// An integer within bounds, reset through the class's slot d when it is not.
std::int16_t check_range(const Validation& v, std::int32_t lowest, std::int32_t highest,
                         Message message);

/// Lists the objects that a class table row names for an attribute.
struct Legal {
  Attribute attribute;
  Class class_id;
  bool (*keep)(vxstore_handle store, Id object, Id candidate) = nullptr;
  bool sort_by_flags = true;  ///< bit 0 of the caller's flags sorts; else never sorted
};
std::int16_t run_legal(vxstore_handle store, Id object, Attribute attribute,
                       std::span<const Legal> lists, const Listing& out, std::uint16_t flags);

/// The first entry of a filter set whose class is one of `classes`, or null.
[[nodiscard]] const vxobj_filter_entry* deciding_entry(const vxobj_filter_set* filter,
                                                       std::initializer_list<Class> classes);
[[nodiscard]] bool entry_holds(const vxobj_filter_entry& entry, Id id);
/// Whether any id of `ids` is in the entry.
[[nodiscard]] bool entry_holds_any(const vxobj_filter_entry& entry, const std::vector<Id>& ids);

}  // namespace vxobj

// Defines the slots v, d and l of a class from its rule table, its defaults and its lists of
// legal values.
#define VXOBJ_RULE_SLOTS(module, rules, defaults, lists)                                    \
  std::int16_t module##v(void* host, vxstore_handle store, int32_t object, int32_t related, \
                         int16_t attribute, int16_t* at_fault, uint16_t flags) {            \
    return run_checks({host, store, object, related, attribute, flags}, rules, at_fault);   \
  }                                                                                         \
  std::int16_t module##d(void* host, vxstore_handle store, int32_t object, int32_t related, \
                         int16_t attribute, uint16_t flags) {                               \
    return run_defaults({host, store, object, related, attribute, flags}, defaults);        \
  }                                                                                         \
  std::int16_t module##l(void*, vxstore_handle store, int32_t object, int16_t attribute,    \
                         char*** names, int32_t** ids, uint16_t* count, uint16_t flags) {   \
    return run_legal(store, object, attribute, lists, {names, ids, count}, flags);          \
  }
