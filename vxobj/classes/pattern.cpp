/*
 * Runs the tables of checks, defaults and legal values that a class declares, so that its slot
 * methods only pack their arguments. run_checks, run_defaults and run_legal each call an inner
 * function through answering, which turns memory exceptions into numbers before they reach the
 * host. The inner function finds the rows for the attribute asked for and runs them. Rows can use
 * the shared rules here, which may throw and so belong inside such a wrapper. Checking is not
 * read-only: these rules can store a placeholder name, rebuild a full name or reset a number. The
 * filter helpers stand apart and only search arrays.
 */
#include "vxobj/classes/pattern.h"

#include <algorithm>
#include <new>
#include <string>

namespace vxobj {

std::int16_t legal_of(vxstore_handle store, Id object, Attribute attribute,
                      std::span<const Legal> lists, const Listing& out, std::uint16_t flags);

namespace {

// A method answers with a number and never throws: running out of memory is a number too, and
// so is a class too large to list.
template <class Body>
std::int16_t answering(std::int16_t on_no_memory, std::int16_t on_too_many, Body&& body) noexcept {
  // TooManyInstances derives from std::bad_alloc, so its handler must stay first or it would never
  // be reached. Any other exception ends the program, because the function is noexcept.
  try {
    return body();
  } catch (const TooManyInstances&) {
    return on_too_many;
  } catch (const std::bad_alloc&) {
    return on_no_memory;
  }
}

std::int16_t checks(const Validation& validation, std::span<const Check> rules,
                    std::int16_t* at_fault);
std::int16_t defaults_of(const Derivation& derivation, const Defaults& defaults);

}  // namespace

std::int16_t run_checks(const Validation& validation, std::span<const Check> rules,
                        std::int16_t* at_fault) {
  return answering(VXSTORE_NO_MEMORY, VXSTORE_TOO_LONG,
                   [&] { return checks(validation, rules, at_fault); });
}

std::int16_t run_defaults(const Derivation& derivation, const Defaults& defaults) {
  // Slot d has no number for a lack of memory here: both cases answer 0, the same as an attribute
  // without a default.
  return answering(0, 0, [&] { return defaults_of(derivation, defaults); });
}

namespace {

std::int16_t checks(const Validation& validation, std::span<const Check> rules,
                    std::int16_t* at_fault) {
  if (at_fault != nullptr) *at_fault = -1;
  const auto fail = [at_fault](Attribute attribute, std::int16_t answer) {
    if (answer != 0 && at_fault != nullptr) *at_fault = attribute;
    return answer;
  };
  if (validation.attribute == attr::all) {
    // Rules run in table order and the first failure ends the check, so a later rule can count on
    // the earlier ones having passed.
    for (const auto& rule : rules) {
      if (rule.scope == Scope::named) continue;
      // The rule gets its own attribute in place of -1, since rules such as check_range read the
      // attribute from the validation.
      if (const auto answer = rule.run(validation.of(rule.attribute)); answer != 0) {
        return fail(rule.attribute, answer);
      }
    }
    return 0;
  }
  for (const auto& rule : rules) {
    if (rule.scope == Scope::whole) continue;
    const bool named = rule.attribute == validation.attribute ||
                       std::find(std::begin(rule.also), std::end(rule.also),
                                 validation.attribute) != std::end(rule.also);
    // The first matching rule decides, even when it answers 0. It sees the attribute that was
    // asked for: a rule for 5 that also covers 7 reports 7 when 7 is named, but 5 in a whole
    // check.
    if (named) return fail(validation.attribute, rule.run(validation));
  }
  return 0;
}

std::int16_t defaults_of(const Derivation& derivation, const Defaults& defaults) {
  for (const auto& rule : defaults.rules) {
    // A rule of the class ends the search even with the answer 0, so it hides any table entry for
    // the same attribute.
    if (rule.attribute == derivation.attribute) return rule.run(derivation);
  }
  // Only a nonzero answer stops here; 0 lets the search go on to the next table.
  if (const auto answer =
          vxobjcubs(derivation.store, derivation.object, derivation.attribute, defaults.booleans)) {
    return answer;
  }
  if (const auto answer =
          vxobjcuis(derivation.store, derivation.object, derivation.attribute, defaults.integers)) {
    return answer;
  }
  for (const auto& entry : defaults.named) {
    if (entry.attribute != derivation.attribute) continue;
    const Id found = named(derivation.store, entry.class_id, entry.name);
    // A predefined object that is not in the store leaves the attribute as it was.
    if (found == none) return 0;
    (void)set_id(derivation.store, derivation.object, entry.attribute, found);
    return entry.answer;
  }
  return 0;
}

}  // namespace

std::int16_t check_simple_name(const Validation& v, Class class_id, bool always,
                               std::uint16_t counts) {
  const auto name = get_text(v.store, v.object, attr::simple_name);
  if (!v.filled(attr::simple_name)) {
    vxobjcdefname(v.store, v.object);
    return always || v.strict() ? msg::no_name : 0;
  }
  // The full name is rebuilt before the name check, and a failure here is returned whatever
  // `counts` says.
  if (const auto status = _VXOBJCFULL_NAME(v.store, class_id, v.object); status != 0) {
    return status;
  }
  // The name check takes a changeable buffer, so it gets a copy; changes it makes there are not
  // stored.
  std::string text = name.value;
  const auto answer = _VXOBJCNAME_VALIDATE(v.host, v.store, class_id, v.object, text.data());
  // The check has run even if its answer is dropped. 0xFFFF needs its own test because flags of 0
  // share no bit with it, yet the answer must count then too.
  return (v.flags & counts) != 0 || counts == 0xFFFF ? answer : 0;
}

std::int16_t check_zone(const Validation& v, std::uint16_t required, bool rename_without) {
  if (!v.filled(attr::zone)) {
    if ((v.flags & required) != 0 || required == 0xFFFF) return msg::no_zone;
    if (!rename_without) return 0;
  }
  return _VXOBJCFULL_NAME(v.store, class_of(v.store, v.object), v.object);
}

std::int16_t check_range(const Validation& v, std::int32_t lowest, std::int32_t highest,
                         Message message) {
  const auto value = get_number(v.store, v.object, v.attribute);
  // Both bounds are allowed, and a value that cannot be read passes. With 1 to 10, 10 passes,
  // while 11 is reset and still answers with the message, so the caller learns of the change.
  if (!value || (value.value >= lowest && value.value <= highest)) return 0;
  (void)methods_of_object(v.store, v.object).d(v.host, v.store, v.object, none, v.attribute, 0);
  return message;
}

std::int16_t run_legal(vxstore_handle store, Id object, Attribute attribute,
                       std::span<const Legal> lists, const Listing& out, std::uint16_t flags) {
  // Sets the out arguments first, so that they hold an empty listing if the search throws.
  list_nothing(out);
  return answering(0, 0, [&] { return legal_of(store, object, attribute, lists, out, flags); });
}

std::int16_t legal_of(vxstore_handle store, Id object, Attribute attribute,
                      std::span<const Legal> lists, const Listing& out, std::uint16_t flags) {
  for (const auto& entry : lists) {
    if (entry.attribute != attribute) continue;
    const std::uint16_t sorting = entry.sort_by_flags ? flags : std::uint16_t{0};
    // A row without a predicate must take this path, since the lambda below would call a null
    // pointer.
    if (entry.keep == nullptr) return list_where(store, entry.class_id, out, sorting);
    return list_where(store, entry.class_id, out, sorting,
                      [&](Id candidate) { return entry.keep(store, object, candidate); });
  }
  return list_nothing(out);
}

// The order of the filter's entries decides, not that of `classes`: entries for 3 then 5 give the
// one for 3 even when asked with {5, 3}. The result points into the caller's filter set.
const vxobj_filter_entry* deciding_entry(const vxobj_filter_set* filter,
                                         std::initializer_list<Class> classes) {
  if (filter == nullptr) return nullptr;
  for (std::uint16_t i = 0; i < filter->count; ++i) {
    const auto& entry = filter->entries[i];
    if (std::find(classes.begin(), classes.end(), entry.class_id) != classes.end()) return &entry;
  }
  return nullptr;
}

// An entry without an id array holds nothing, whatever its count says.
bool entry_holds(const vxobj_filter_entry& entry, Id id) {
  return entry.ids != nullptr &&
         std::find(entry.ids, entry.ids + entry.count, id) != entry.ids + entry.count;
}

bool entry_holds_any(const vxobj_filter_entry& entry, const std::vector<Id>& ids) {
  return std::any_of(ids.begin(), ids.end(), [&entry](Id id) { return entry_holds(entry, id); });
}

}  // namespace vxobj
