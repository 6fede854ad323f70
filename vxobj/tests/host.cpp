/*
 * Runs the object classes against a real store for the tests. The constructor sets up a context
 * and then opens a store on it. The setters and getters move one attribute at a time through a
 * vxstore_value, and create() and validate() go through the method table of the object's class.
 * change() collects the deleted, invalid and updated lists under error protection and may carry
 * them out, and remove() builds on it before it deletes the object itself.
 */
#include "vxobj/tests/host.h"

#include <cstring>

namespace test {
namespace {

// Flattens the lists class by class and, within a class, item by item. Duplicates are kept, so
// tests that compare whole vectors depend on this order.
std::vector<Id> dependents(const nmuv_invlist& list) {
  std::vector<Id> ids;
  for (uint16_t s = 0; s < list.class_count; ++s) {
    for (uint16_t i = 0; i < list.classes[s].count; ++i)
      ids.push_back(list.classes[s].items[i].dependent);
  }
  return ids;
}

}  // namespace

Host::Host() {
  char reason[256] = "";
  EXPECT_EQ(vxutil_init(&context_, nullptr, reason, sizeof reason), 0) << reason;
  EXPECT_EQ(vxutil_msg_register(context_, 21, "network", "vxobj"), 0);
  EXPECT_EQ(vxstore_open(context_, path().c_str(), &store_, reason, sizeof reason), 0) << reason;
}

Host::~Host() {
  // The store was opened on the context, so it closes first. home_ is a member and goes only after
  // this body, so the directory outlasts both.
  vxstore_close(store_);
  vxutil_term(context_);
}

Id Host::create(int16_t class_id, Id related, std::initializer_list<int16_t> defaults) {
  const Id object = _NMONIN(store_, class_id);
  EXPECT_NE(object, vxstore_none_id);
  const auto* methods = _VXOBJCGMI(nullptr, class_id);
  // The result is dropped, so a default that could not be derived does not fail here; a test has
  // to look at the attribute.
  for (auto attribute : defaults) (void)methods->d(nullptr, store_, object, related, attribute, 0);
  return object;
}

void Host::created(Id object) const {
  _NMUVNTCR_NOTIFYCREATE(nullptr, store_, object, _NMOGIC(store_, object));
}

int16_t Host::validate(Id object, int16_t attribute, uint16_t flags, Id related,
                       int16_t* at_fault) const {
  // Gives the method a place to write the attribute at fault when the caller did not ask for it.
  int16_t scratch = -1;
  return _VXOBJCGMI(nullptr, _NMOGIC(store_, object))
      ->v(nullptr, store_, object, related, attribute, at_fault != nullptr ? at_fault : &scratch,
          flags);
}

void Host::set_text(Id object, int16_t attribute, const std::string& text) const {
  vxstore_value value{};
  value.type = VXSTORE_TEXT;
  value.value.pointer = const_cast<char*>(text.c_str());
  // The length leaves out the terminating zero, so "orders" is stored with length 6. It has 16
  // bits, so text must stay below 65536 bytes.
  value.length = static_cast<uint16_t>(text.size());
  ASSERT_EQ(_NMOSIVN(store_, 0, attribute, object, &value), 0);
}

void Host::set_id(Id object, int16_t attribute, Id id) const {
  vxstore_value value{};
  value.type = VXSTORE_OBJECT;
  value.value.number = id;
  ASSERT_EQ(_NMOSIVN(store_, 0, attribute, object, &value), 0);
}

void Host::set_number(Id object, int16_t attribute, int32_t number) const {
  vxstore_value value{};
  value.type = VXSTORE_INTEGER;
  value.value.number = number;
  ASSERT_EQ(_NMOSIVN(store_, 0, attribute, object, &value), 0);
}

void Host::set_boolean(Id object, int16_t attribute, bool on) const {
  vxstore_value value{};
  value.type = VXSTORE_BOOLEAN;
  value.value.number = on ? 1 : 0;
  ASSERT_EQ(_NMOSIVN(store_, 0, attribute, object, &value), 0);
}

void Host::set_ids(Id object, int16_t attribute, std::vector<Id> ids) const {
  vxstore_value value{};
  value.type = VXSTORE_LIST;
  value.value.pointer = ids.data();
  // The length counts bytes, not ids: two ids give 8.
  value.length = static_cast<uint16_t>(ids.size() * sizeof(Id));
  ASSERT_EQ(_NMOSIVN(store_, 0, attribute, object, &value), 0);
}

std::string Host::text(Id object, int16_t attribute) const {
  vxstore_value value{};
  // The marker keeps an attribute that cannot be read apart from an empty text, which comes back
  // as "".
  if (_NMOGIVN(store_, 0, attribute, object, &value) != 0) return "(unset)";
  std::string copy =
      value.value.pointer == nullptr ? "" : static_cast<const char*>(value.value.pointer);
  // The text is copied before this, because the value's memory is given back here.
  _NMOFIVN(store_, &value);
  return copy;
}

Id Host::id(Id object, int16_t attribute) const {
  vxstore_value value{};
  return _NMOGIVN(store_, 0, attribute, object, &value) == 0 ? value.value.number : -1;
}

int32_t Host::number(Id object, int16_t attribute) const { return id(object, attribute); }

std::vector<Id> Host::ids(Id object, int16_t attribute) const {
  vxstore_value value{};
  if (_NMOGIVN(store_, 0, attribute, object, &value) != 0) return {};
  const auto* ids = static_cast<const Id*>(value.value.pointer);
  std::vector<Id> copy(ids, ids + value.length / sizeof(Id));
  _NMOFIVN(store_, &value);
  return copy;
}

// Carries the arguments through the single void pointer of the protected call, whose callback
// captures nothing.
struct Change {
  Host::Consequences* out;
  vxstore_handle store;
  vxutil_global_context* context;
  Id object;
  uint16_t change_flags;
  bool carry_out;
};

Host::Consequences Host::change(Id object, uint16_t change_flags, bool carry_out) {
  Consequences consequences;
  Change call{&consequences, store_, context_, object, change_flags, carry_out};
  consequences.error = vxutil_err_protect(
      context_,
      [](void* argument) {
        auto& c = *static_cast<Change*>(argument);
        // Declared before the guard below, so the lists are still alive when its destructor frees
        // them.
        nmuv_invlist deleted{}, invalid{}, updated{};
        struct Free {  // what a raise leaves behind
          vxstore_handle store;
          vxstore_backlinks* links;
          nmuv_invlist* lists[3];
          ~Free() {
            _NMOFBL_FREEBACKLINKS(store, links);
            for (auto* list : lists) _NMUVF_FREEINVLIST(list);
          }
        } owned{c.store,
                _NMOGBL_GETBACKLINKS(c.store, c.object, _NMOGIC(c.store, c.object)),
                {&deleted, &invalid, &updated}};
        (void)_NMUVINT_INVLISTINIT(nullptr, c.context, c.store, c.object,
                                   _NMOGIC(c.store, c.object), c.change_flags, &deleted, &invalid,
                                   &updated, owned.links);
        (void)_NMUVFA_INVLISTFINDALL(c.context, nullptr, c.store, &deleted, &invalid, &updated);
        // The ids are copied out before the lists are carried out and freed. If following the
        // change raises, these lines are not reached and the vectors stay empty.
        c.out->deleted = dependents(deleted);
        c.out->invalid = dependents(invalid);
        c.out->updated = dependents(updated);
        if (c.carry_out) {
          _NMUVCARRY_CARRYOUT(nullptr, c.store, 0, 0, 0, 0, &deleted, &invalid, &updated);
        }
        return 0;
      },
      &call);
  return consequences;
}

Host::Consequences Host::remove(Id object) {
  auto consequences = change(object, VXOBJ_DELETED);
  // The object must still exist while its dependents are looked up, so its own deletion comes
  // last, and after an error it is left in place.
  if (consequences.error == 0) {
    EXPECT_EQ(_VXOBJCGMI(nullptr, _NMOGIC(store_, object))->k(nullptr, store_, object), 0);
  }
  return consequences;
}

}  // namespace test
