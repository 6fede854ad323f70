/*
 * Keeps the current objects in a linked list of records that hangs on the store, one record for
 * each class. Every operation looks its record up first, and vxobjccs alone creates one, also on
 * behalf of the first push. Popping and clearing only lower the depth, so a record stays in the
 * list and is used again. The extern "C" functions work on the same records.
 */
#include "vxobj/current.h"

namespace vxobj {
namespace {

vxobj_current_record* record_of(vxstore_handle store, Class class_id) {
  for (auto* record = _NMOGCD(store, nullptr); record != nullptr; record = record->next) {
    if (record->class_id == class_id) return record;
  }
  return nullptr;
}

}  // namespace

void vxobjccs(vxstore_handle store, Class class_id, Id object) {
  auto* record = record_of(store, class_id);
  if (record == nullptr) {
    // The methods never fail: without memory the class just has no current object.
    record = static_cast<vxobj_current_record*>(vxutil_calloc(1, sizeof(vxobj_current_record)));
    if (record == nullptr) return;
    record->class_id = class_id;
    // The new record must point to the old head before it becomes the head itself, or the records
    // of the other classes would be lost.
    record->next = _NMOGCD(store, nullptr);
    _NMOSCD(store, record, 0);
  }
  record->objects[0] = object;
  // With the none id the depth is 0, so the slot just written is never read.
  record->depth = object == none ? 0 : 1;
}

void vxobjcck(vxstore_handle store, Class class_id, Id object) {
  auto* record = record_of(store, class_id);
  if (record == nullptr) {
    vxobjccs(store, class_id, object);
  } else if (record->depth < current_depth) {
    // At depth 3 the object goes into the last slot and the depth becomes 4; at 4 nothing is
    // written.
    record->objects[record->depth++] = object;
  }
}

void vxobjccp(vxstore_handle store, Class class_id) {
  auto* record = record_of(store, class_id);
  if (record != nullptr && record->depth > 0) --record->depth;
}

Id vxobjccg(vxstore_handle store, Class class_id) {
  const auto* record = record_of(store, class_id);
  // The depth is one past the top: at depth 2 the current object is in slot 1.
  return record == nullptr || record->depth == 0 ? none : record->objects[record->depth - 1];
}

void vxobjccd(vxstore_handle store, Class class_id) {
  if (auto* record = record_of(store, class_id)) record->depth = 0;
}

void apply_current(vxstore_handle store, Class class_id, Id object, std::int16_t operation) {
  switch (operation) {
    case VXOBJ_SET_CURRENT: vxobjccs(store, class_id, object); break;
    case VXOBJ_PUSH_CURRENT: vxobjcck(store, class_id, object); break;
    case VXOBJ_POP_CURRENT: vxobjccp(store, class_id); break;
    // An unknown operation leaves the stack as it is.
    default: break;
  }
}

}  // namespace vxobj

extern "C" void _VXOBJCCS(void* /*host*/, vxstore_handle store, int16_t class_id, int32_t object) {
  vxobj::vxobjccs(store, class_id, object);
}

extern "C" void _VXOBJCCC(int16_t /*unused1*/, int16_t /*unused2*/, vxstore_handle store) {
  for (auto* record = _NMOGCD(store, nullptr); record != nullptr; record = record->next) {
    record->depth = 0;
  }
}

extern "C" void _VXOBJCCI(void) {}
