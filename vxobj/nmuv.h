#pragma once

#include <functional>

#include "vxobj/access.h"

// What the invalid-object lists and the persistent invalid sets share.
namespace vxobj {

/// Makes an empty list with a slot for each class of the store's class list. Raises 14.
void nmuv_init_list(vxutil_global_context* context, vxstore_handle store, nmuv_invlist& list,
                    Id origin);
/// The slot of a class, or null.
[[nodiscard]] nmuv_invlist_class* nmuv_slot(nmuv_invlist& list, Class class_id);
/// Adds an item to the slot of a class, unless it is there already. Raises `no_room`.
bool nmuv_add(vxutil_global_context* context, nmuv_invlist& list, Class class_id,
              const nmuv_invlist_item& item, bool test_only, Message no_room);

/// Takes an object out of the slot of a class, when it is there.
void nmuv_take_out(nmuv_invlist& list, Class class_id, Id dependent);

/// Calls `visit(set, class, members)` for each persistent set that has members, until it answers
/// nonzero; gives that answer.
int nmuv_walk_sets(vxstore_handle store,
                   const std::function<int(Id, Class, const std::vector<Id>&)>& visit);

/// Raises a number of facility 21 on `context`; nothing without a context.
void nmuv_raise(vxutil_global_context* context, Message number);

}  // namespace vxobj
