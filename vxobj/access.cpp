/*
 * Turns the store's calls, which answer with status numbers and records to be freed, into typed
 * reads, writes and listings. A read builds a Held, copies the result out of it and lets its
 * destructor give the record back, so nothing returned points into the store's memory. A write
 * fills a vxstore_value, for texts and lists over a local copy, and passes it to the shared write
 * function. Running out of memory leaves these as an exception through checked; other failures
 * stay numbers or become none, false or an empty list in the simpler forms. list_where differs in
 * handing the store's arrays on to its caller.
 */
#include "vxobj/access.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vxobj {
namespace {

// A value that the store filled, freed when it goes.
struct Held {
  vxstore_handle store;
  vxstore_value value{};
  std::int16_t status;

  Held(vxstore_handle store_handle, Id object, Attribute attribute) : store(store_handle) {
    status = checked(_NMOGIVN(store, 0, attribute, object, &value));
  }
  // Two copies would both free the same record.
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() { _NMOFIVN(store, &value); }
};

// Takes the record by value because the store wants a changeable address. Its pointer still refers
// to the caller's buffer, which must live until this returns.
std::int16_t write(vxstore_handle store, Id object, Attribute attribute, vxstore_value value) {
  return checked(_NMOSIVN(store, 0, attribute, object, &value));
}

// Carries a C++ predicate through the store's plain callback: the argument is the address of the
// function object that list_where was given.
std::int16_t keep_trampoline(void* /*unused*/, vxstore_handle /*store*/, std::int32_t object,
                             void* argument) {
  const auto& keep = *static_cast<const std::function<bool(Id)>*>(argument);
  return keep(object) ? 1 : 0;
}

}  // namespace

// The store answers with a status where memory ran out; here that is std::bad_alloc, which a
// method turns into its answer and the invalid-object lists into an error of the host's region.
std::int16_t checked(std::int16_t status) {
  if (status == VXSTORE_NO_MEMORY) throw std::bad_alloc();
  return status;
}

Read<Id> get_id(vxstore_handle store, Id object, Attribute attribute) {
  const Held held(store, object, attribute);
  // The number is taken without a look at the record's type, so the attribute must be one that
  // holds an id. After a failed status it means nothing.
  return {held.status, held.value.value.number};
}

Read<std::string> get_text(vxstore_handle store, Id object, Attribute attribute) {
  const Held held(store, object, attribute);
  Read<std::string> read{held.status, {}};
  const bool is_text = held.value.type == VXSTORE_TEXT || held.value.type == VXSTORE_TEXT_9;
  // A record of another type, a null pointer or the length 0xFFFF gives "" with the store's status
  // unchanged, so the caller sees a successful read.
  if (read && is_text && held.value.value.pointer != nullptr && held.value.length != 0xFFFF) {
    const auto* text = static_cast<const char*>(held.value.value.pointer);
    // Stops at the first zero byte within the length: length 5 over "ab", a zero byte and two more
    // characters gives "ab".
    read.value.assign(text, strnlen(text, held.value.length));
  }
  return read;
}

Read<std::int32_t> get_number(vxstore_handle store, Id object, Attribute attribute) {
  const Held held(store, object, attribute);
  return {held.status, held.value.value.number};
}

Read<std::vector<Id>> get_ids(vxstore_handle store, Id object, Attribute attribute) {
  const Held held(store, object, attribute);
  Read<std::vector<Id>> read{held.status, {}};
  if (read && held.value.type == VXSTORE_LIST && held.value.value.pointer != nullptr) {
    const auto* ids = static_cast<const Id*>(held.value.value.pointer);
    // The length counts bytes, not ids: 12 bytes are 3 ids of 4 bytes.
    read.value.assign(ids, ids + held.value.length / sizeof(Id));
  }
  return read;
}

Id id_or_none(vxstore_handle store, Id object, Attribute attribute) {
  const auto read = get_id(store, object, attribute);
  return read ? read.value : none;
}

std::vector<Id> ids_or_empty(vxstore_handle store, Id object, Attribute attribute) {
  // A failed read never fills the list, so its value can be returned without a test of the status.
  return get_ids(store, object, attribute).value;
}

bool is_filled(vxstore_handle store, Id object, Attribute attribute) {
  const Held held(store, object, attribute);
  return held.status == 0 && _VXOBJCUFN(&held.value) == 0;
}

bool is_on(vxstore_handle store, Id object, Attribute attribute) {
  const auto read = get_number(store, object, attribute);
  return read && read.value != 0;
}

std::int16_t set_id(vxstore_handle store, Id object, Attribute attribute, Id id) {
  vxstore_value value{};
  value.type = VXSTORE_OBJECT;
  value.value.number = id;
  return write(store, object, attribute, value);
}

std::int16_t set_text(vxstore_handle store, Id object, Attribute attribute, std::string_view text) {
  // Longer texts are cut without an error, so 70000 characters become 65534. That keeps the length
  // below 0xFFFF, which get_text reads as no text. The copy also supplies the closing zero byte
  // that a string_view need not have.
  const std::string copy(text.substr(0, 0xFFFE));
  vxstore_value value{};
  value.type = VXSTORE_TEXT;
  value.value.pointer = const_cast<char*>(copy.c_str());
  value.length = static_cast<std::uint16_t>(copy.size());
  return write(store, object, attribute, value);
}

std::int16_t set_number(vxstore_handle store, Id object, Attribute attribute, std::int32_t number) {
  vxstore_value value{};
  value.type = VXSTORE_INTEGER;
  value.value.number = number;
  return write(store, object, attribute, value);
}

std::int16_t set_boolean(vxstore_handle store, Id object, Attribute attribute, bool on) {
  vxstore_value value{};
  value.type = VXSTORE_BOOLEAN;
  value.value.number = on ? 1 : 0;
  return write(store, object, attribute, value);
}

std::int16_t set_ids(vxstore_handle store, Id object, Attribute attribute,
                     const std::vector<Id>& ids) {
  // The length field has 16 bits: 16383 ids take 65532 bytes and fit, while 16384 would take 65536
  // and wrap to 0, storing an empty list.
  if (ids.size() > 0xFFFF / sizeof(Id)) return VXSTORE_TOO_LONG;
  std::vector<Id> copy(ids);
  vxstore_value value{};
  value.type = VXSTORE_LIST;
  // An empty list is written as a null pointer with length 0, which get_ids reads back as empty.
  value.value.pointer = copy.empty() ? nullptr : copy.data();
  value.length = static_cast<std::uint16_t>(copy.size() * sizeof(Id));
  return write(store, object, attribute, value);
}

Class class_of(vxstore_handle store, Id object) { return _NMOGIC(store, object); }

// A class counts as its own ancestor without asking the store. When the superclasses cannot be
// read the answer is false, the same as for an unrelated class.
bool is_a(vxstore_handle store, Class class_id, Class ancestor) {
  if (class_id == ancestor) return true;
  std::int16_t supers[9];
  if (checked(_NMOCSPR_GETSUPERS(store, class_id, supers)) != 0) return false;
  return std::find(supers, supers + 8, ancestor) != supers + 8;
}

bool object_is_a(vxstore_handle store, Id object, Class ancestor) {
  const Class class_id = class_of(store, object);
  // An object without a readable class has -1 here and is of no class at all.
  return class_id != -1 && is_a(store, class_id, ancestor);
}

std::vector<Id> instances(vxstore_handle store, Class class_id) {
  std::int32_t* ids = nullptr;
  std::uint16_t count = 0;
  const auto status = checked(_NMOSIN(store, class_id, nullptr, &ids, &count));
  // This test must come before the general one, which would make a class too large to list look
  // like one without instances.
  if (status == VXSTORE_TOO_LONG) throw TooManyInstances();
  if (status != 0) return {};
  std::vector<Id> all(ids, ids + count);
  vxutil_free(ids);
  return all;
}

std::vector<Id> instances_where(vxstore_handle store, Class class_id,
                                const std::function<bool(Id)>& keep) {
  auto all = instances(store, class_id);
  // Runs over the copied list after the store's call has ended, unlike list_where, whose predicate
  // runs during the call.
  std::erase_if(all, [&keep](Id id) { return !keep(id); });
  return all;
}

Id named(vxstore_handle store, Class class_id, const std::string& full_name) {
  return _NMOFDN(store, class_id, full_name.c_str());
}

// An empty predicate becomes a null callback, so the store lists everything. The predicate is
// passed by address and need only outlive this call.
std::int16_t list_where(vxstore_handle store, Class class_id, const Listing& out,
                        std::uint16_t flags, const std::function<bool(Id)>& keep) {
  *out.count = _NMOLDN(store, class_id, keep ? keep_trampoline : nullptr,
                       const_cast<std::function<bool(Id)>*>(&keep), flags & 1, out.names, out.ids);
  return 0;
}

std::int16_t list_nothing(const Listing& out) {
  *out.count = 0;
  *out.names = nullptr;
  *out.ids = nullptr;
  return 0;
}

bool holds(const std::vector<Id>& list, Id id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace vxobj
