// The arrays of a message, its update part, and the texts of its vocabularies.
#include <iterator>

#include "vxlink/names/messages.h"
#include "vxlink/names/names_errors.h"

namespace error = nnc::error;

namespace {

// Grows and fills the arrays of a pooled message, fills its update part and gives the trace texts
// of its codes. The three nngt_add functions share append, which may hand back an element that was
// used before, so each one resets the element before returning it. Resetting only lowers counts,
// which keeps the buffers for the next message. An added reference holds only until the same array
// grows again, because growing may move its elements.
constexpr std::uint16_t first_capacity = 2;
constexpr std::uint16_t growth = 2;

// The element at `used`, after growing a full array: capacity 2 at first, then 2 more, always
// with one element spare.
template <class T>
T& append(vxutil_global_context& context, nngt_array<T>& array, vxutil::ErrorCode first,
          vxutil::ErrorCode more) {
  // A new array goes from capacity 0 to 2 with 3 elements, the third append takes it to 4 with 5,
  // and the fifth to 6 with 7.
  if (array.used == array.capacity) {
    const bool empty = array.capacity == 0;
    const auto capacity =
        static_cast<std::uint16_t>(empty ? first_capacity : array.capacity + growth);
    nnc::raising_on_no_memory(context, empty ? first : more, capacity * sizeof(T),
                              [&] { array.elements.resize(capacity + 1); });
    // Updated only after the resize has succeeded, so a raise for lack of memory leaves the array
    // as it was.
    array.capacity = capacity;
  }
  return array.elements[array.used++];
}

}  // namespace

void nngt_reset_objarr(nngt_objarr& objects) {
  objects.used = 0;
  // Runs to the capacity rather than to used, so objects left over from a longer earlier use lose
  // their records too.
  for (std::uint16_t index = 0; index < objects.capacity; ++index) {
    objects.elements[index].records.used = 0;
  }
}

nngt_object& nngt_add_object(vxutil_global_context& context, nngt_objarr& objects) {
  nngt_object& object =
      append(context, objects, error::no_memory_for_objects, error::no_memory_for_more_objects);
  object.name.text.clear();
  // Only the count is reset; the record array keeps its capacity for the records added next.
  object.records.used = 0;
  object.ttl = 0;
  object.flags = 0;
  return object;
}

nngt_record& nngt_add_record(vxutil_global_context& context, nngt_object& object) {
  nngt_record& record = append(context, object.records, error::no_memory_for_records,
                               error::no_memory_for_more_records);
  record.flags = 0;
  record.type.code = 0;
  record.type.name.text.clear();
  record.value.type = nng_null;
  record.value.data.clear();
  return record;
}

nncp_type_ref& nngt_add_array_slot(vxutil_global_context& context,
                                   nngt_array<nncp_type_ref>& list) {
  nncp_type_ref& reference =
      append(context, list, error::no_memory_for_types, error::no_memory_for_more_types);
  reference.code = 0;
  reference.name.text.clear();
  return reference;
}

// Sets the modification, the data record's type and both values. The flags and ttl of the update
// and the flags of its data record stay as they are, for the caller to set.
void nngt_set_update(vxutil_global_context& context, std::int16_t modification,
                     const nncp_type_ref& type, const nng_value* old_value,
                     const nng_value* new_value, nngt_msg& message) {
  nngt_update_part& update = message.update;
  update.modification = modification;
  update.data.type.code = type.code;
  static_cast<void>(nng_set_domain_name(context, type.name.text, update.data.type.name));
  if (old_value != nullptr) {
    nng_copy_value(context, update.data.value, *old_value);
  } else {
    // A missing value is stored as an explicit null, since a reused message may still hold an
    // older one and Writer sends both values.
    nng_make_null_value(context, update.data.value);
  }
  if (new_value != nullptr) {
    nng_copy_value(context, update.replacement, *new_value);
  } else {
    nng_make_null_value(context, update.replacement);
  }
}

const char* nngt_type_text(unsigned type) {
  constexpr const char* texts[] = {"Query", "Rename", "Delete", "Update", "Empty", "Scan"};
  // The texts follow the order of the message types, which start at 100: type 103 gives index 3,
  // "Update".
  return nngt_is_message_type(type) ? texts[type - nngt_query] : "[unknown]";
}

const char* nngt_return_code_text(unsigned code) {
  constexpr const char* texts[] = {"OK",
                                   "No Such Name",
                                   "Content Error",
                                   "CNAME Loop",
                                   "Server Failure",
                                   "Name Exists",
                                   "Not Authority",
                                   "Not A Leaf",
                                   "Not Allowed",
                                   "Unknown Type",
                                   "Metadata Violation",
                                   "Version Skew"};
  // The index is the return code itself, so the table must keep the order of the enum; 11 gives
  // "Version Skew" and 12 "[unknown]".
  return code < std::size(texts) ? texts[code] : "[unknown]";
}

const char* nngt_modification_text(int modification) {
  constexpr const char* texts[] = {"", "Remove", "Add", "Replace", "Insert-replace", "No-op"};
  // The code is signed, so a negative one is caught before it can index the table; -1 and 6 both
  // give "[unknown]".
  return modification >= 0 && modification < static_cast<int>(std::size(texts))
             ? texts[modification]
             : "[unknown]";
}
