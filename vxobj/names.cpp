// Simple names and full names of the named objects.
#include <algorithm>
#include <array>
#include <cctype>
#include <new>

#include "vxbas35w/vxbas35w.h"
#include "vxobj/access.h"
#include "vxobj/helpers.h"

namespace vxobj {
namespace {

// The classes whose full names must differ from each other's, not only within one class.
constexpr std::array<Class, 5> unique_name_classes = {
    cls::interchange, cls::database, cls::names_server, cls::v1_connect_entry, cls::alias};

// Whether a character may stand in a simple name of the class.
bool allowed(char c, Class class_id, bool below_served, bool hyphen_allowed) {
  if (std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_') return true;
  if (class_id == cls::zone && (c == '(' || c == ')')) return true;
  if (c != '-') return false;
  if (class_id == cls::node) return true;
  return hyphen_allowed && (class_id == cls::zone || below_served);
}

bool names_another(vxstore_handle store, Class class_id, Id object, const std::string& full) {
  const Id found = named(store, class_id, full);
  return found != none && found != object;
}

std::int16_t check_characters(vxstore_handle store, Class class_id, const std::string& name) {
  const bool hyphen_allowed =
      (get_number(store, predefined::settings, attr::allow_hyphen).value & 0xFFFF) != 0;
  std::int16_t supers[9];
  (void)checked(_NMOCSPR_GETSUPERS(store, class_id, supers));
  const bool below_served = std::find(supers, supers + 8, cls::served_service) != supers + 8;
  const bool fine = std::all_of(name.begin(), name.end(), [&](char c) {
    return allowed(c, class_id, below_served, hyphen_allowed);
  });
  return fine ? 0 : msg::bad_character;
}

std::int16_t check_unique(vxstore_handle store, Class class_id, Id object) {
  const auto full = get_text(store, object, attr::full_name);
  if (!full) return msg::no_full_name;

  std::size_t same = 0;
  for (auto id : instances(store, class_id)) {
    const auto other = get_text(store, id, attr::full_name);
    if (other && vxbas35w::equal_nocase(other.value, full.value)) ++same;
  }
  if (same > 1) return msg::duplicate_name;

  // A region and a foreign region share one name space.
  if (class_id == cls::region && names_another(store, cls::foreign_region, object, full.value)) {
    return msg::duplicate_name;
  }
  if (class_id == cls::foreign_region && names_another(store, cls::region, object, full.value)) {
    return msg::duplicate_name;
  }
  const Class listed = _NMUVFRC_FINDSUPERCLASS(store, class_id);
  if (std::find(unique_name_classes.begin(), unique_name_classes.end(), listed) ==
      unique_name_classes.end()) {
    return 0;
  }
  for (const Class other : unique_name_classes) {
    if (other != listed && names_another(store, other, object, full.value)) {
      return msg::duplicate_name;
    }
  }
  return 0;
}

}  // namespace

std::string without_trailing_blanks(std::string_view text) {
  std::size_t end = text.size();
  while (end > 1 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

}  // namespace vxobj

using namespace vxobj;

namespace {

std::int16_t validate_name(vxstore_handle store, int16_t class_id, int32_t object, char* name);
std::int16_t build_full_name(vxstore_handle store, int32_t object);

}  // namespace

// The exports answer with a number and never throw; running out of memory is 10107, a class too
// large to list 10104.
extern "C" int16_t _VXOBJCNAME_VALIDATE(void* /*host*/, vxstore_handle store, int16_t class_id,
                                        int32_t object, char* name) {
  try {
    return validate_name(store, class_id, object, name);
  } catch (const TooManyInstances&) {
    return VXSTORE_TOO_LONG;
  } catch (const std::bad_alloc&) {
    return VXSTORE_NO_MEMORY;
  }
}

extern "C" int16_t _VXOBJCFULL_NAME(vxstore_handle store, int16_t /*class_id*/, int32_t object) {
  try {
    return build_full_name(store, object);
  } catch (const std::bad_alloc&) {
    return VXSTORE_NO_MEMORY;
  }
}

namespace {

std::int16_t validate_name(vxstore_handle store, int16_t class_id, int32_t object, char* name) {
  if (name == nullptr || *name == '\0') return msg::blank_in_name;
  const std::string trimmed = without_trailing_blanks(name);
  name[trimmed.size()] = '\0';  // the caller's text is trimmed in place
  (void)set_text(store, object, attr::simple_name, trimmed);
  if (trimmed.find(' ') != std::string::npos) return msg::blank_in_name;
  if (const auto answer = check_characters(store, class_id, trimmed); answer != 0) return answer;
  return check_unique(store, class_id, object);
}

std::int16_t build_full_name(vxstore_handle store, int32_t object) {
  const auto simple = get_text(store, object, attr::simple_name);
  if (!simple) return simple.status;
  std::string full = without_trailing_blanks(simple.value);
  if (full.empty()) return 0;

  const Class class_id = class_of(store, object);
  if (class_id == cls::listener || class_id == cls::agent) {
    const Id node = id_or_none(store, object, attr::node);
    if (node != none) {
      full += "_" + without_trailing_blanks(get_text(store, node, attr::simple_name).value);
    }
  }
  const Id zone = id_or_none(store, object, attr::zone);
  if (zone != none && id_or_none(store, zone, attr::zone) != none) {
    const auto zone_name = get_text(store, zone, attr::full_name);
    if (zone_name && !zone_name.value.empty()) full += "." + zone_name.value;
  }
  if (full.size() > longest_full_name) return msg::name_too_long;
  return set_text(store, object, attr::full_name, full);
}

}  // namespace
