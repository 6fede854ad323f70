// vxobjaua and its family: the authentication adapters, a base class and one class for each kind
// of authentication service, which differ only in the text setting of their own listed below.
#include "vxobj/classes/classes.h"
#include "vxobj/classes/pattern.h"

namespace vxobj {
namespace {

constexpr Attribute adapter_value = 2460, service = 2461, ticket_lifetime = 2472;
constexpr std::int32_t default_lifetime = 300;

// One row for each class that vxobjauav checks; for a class without a row it answers 0 and leaves
// the name alone. Where setting is 0, check_setting returns before it reads the other columns, so
// their zeros are never used as messages or as a limit.
struct Family {
  Class class_id;
  Attribute setting;  // 0: none
  Message unfilled;
  Message too_long;
  // Counted in bytes and inclusive: with 264 for class 69, a text of 264 passes and one of 265 is
  // answered with 5151.
  std::size_t longest;
};
constexpr Family family[] = {
    {66, 2470, 5000, 5001, 64}, {67, 2480, 5050, 5051, 64},
    {68, 2490, 5100, 5101, 64}, {69, 2500, 5150, 5151, 264},
    {70, 0, 0, 0, 0},           {71, 0, 0, 0, 0},
    {72, 0, 0, 0, 0},
};

const Family* member(Class class_id) {
  for (const auto& entry : family) {
    if (entry.class_id == class_id) return &entry;
  }
  return nullptr;
}

std::int16_t check_setting(const Validation& v, const Family& kind, std::int16_t* at_fault) {
  if (kind.setting == 0 || (v.attribute != attr::all && v.attribute != kind.setting)) return 0;
  // Whether the read succeeded is not looked at here; the filled test below decides first, so the
  // length counts only for a text that is there.
  const auto text = get_text(v.store, v.object, kind.setting);
  std::int16_t answer = 0;
  if (!v.filled(kind.setting)) {
    answer = kind.unfilled;
  } else if (text.value.size() > kind.longest) {
    answer = kind.too_long;
  }
  if (answer != 0 && at_fault != nullptr) *at_fault = kind.setting;
  return answer;
}

void name_after_class(vxstore_handle store, Id object) {
  // The string has to be released here, and only after set_text has used it; on null the old name
  // stays.
  char* display = _NMOCDNI(store, class_of(store, object));
  if (display == nullptr) return;
  (void)set_text(store, object, attr::full_name, display);
  vxutil_free(display);
}

}  // namespace

std::int16_t vxobjauav(void* host, vxstore_handle store, int32_t object, int32_t related,
                       int16_t attribute, int16_t* at_fault, uint16_t flags) {
  // Reset ahead of the early return, so that -1 stands whenever no attribute is named as the
  // cause.
  if (at_fault != nullptr) *at_fault = -1;
  const auto* kind = member(class_of(store, object));
  if (kind == nullptr || attribute == adapter_value || attribute == service) return 0;
  const Validation v{host, store, object, related, attribute, flags};
  const auto answer = check_setting(v, *kind, at_fault);
  // The answer is already taken, so the name is set after a failed check too.
  name_after_class(store, object);
  return answer;
}

std::int16_t vxobjauad(void*, vxstore_handle store, int32_t object, int32_t, int16_t attribute,
                       uint16_t) {
  const Class class_id = class_of(store, object);
  if (class_id == cls::adapter && attribute == service) {
    (void)set_id(store, object, service, predefined::default_authentication);
    return 0;
  }
  if (class_id == 66 && attribute == ticket_lifetime) {
    (void)set_number(store, object, ticket_lifetime, default_lifetime);
    return 1;
  }
  return 0;
}

std::int16_t vxobjaual(void*, vxstore_handle store, int32_t object, int16_t attribute,
                       char*** names, int32_t** ids, uint16_t* count, uint16_t) {
  const Listing out{names, ids, count};
  if (class_of(store, object) != cls::adapter && attribute != service) return list_nothing(out);
  return list_where(store, cls::authentication, out, 0,
                    [](Id id) { return id != predefined::no_authentication; });
}

}  // namespace vxobj
