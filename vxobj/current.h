#pragma once

#include "vxobj/access.h"

// The current objects of the classes: a stack of up to four objects for each class, kept in the
// store, from which the classes take the defaults of their references.
namespace vxobj {

inline constexpr int current_depth = 4;

/// vxobjccs: the object becomes the only current object of its class (none: no current object).
void vxobjccs(vxstore_handle store, Class class_id, Id object);
/// vxobjcck: the object goes on top; a fifth one is dropped.
void vxobjcck(vxstore_handle store, Class class_id, Id object);
/// vxobjccp: the top object goes.
void vxobjccp(vxstore_handle store, Class class_id);
/// vxobjccg: the top object, or the none id.
[[nodiscard]] Id vxobjccg(vxstore_handle store, Class class_id);
/// vxobjccd: the class has no current object.
void vxobjccd(vxstore_handle store, Class class_id);

/// Set, push or pop, as slot s is asked to.
void apply_current(vxstore_handle store, Class class_id, Id object, std::int16_t operation);

}  // namespace vxobj
