// The persistent invalid sets: for each class, one object of the store that lists the objects of
// that class that were marked invalid and not yet mended.
#include <algorithm>

#include "vxobj/nmuv.h"
#include "vxutil/errors.h"

namespace vxobj {
namespace {

// There are three outcomes: both defaults mean that no set with members was found for the class, a
// set with index -1 can take the object, and an index of 0 or more is the object's position in the
// member list.
struct Membership {
  Id set = none;
  int index = -1;
};

Membership find_member(vxstore_handle store, Id object, Class class_id) {
  // Sets are kept under the class that this call answers, so a lookup has to map the caller's
  // class just as an add does.
  const Class listed = _NMUVFRC_FINDSUPERCLASS(store, class_id);
  Membership found;
  (void)nmuv_walk_sets(store, [&](Id set, Class set_class, const std::vector<Id>& members) {
    if (set_class != listed) return 0;
    // Recorded before the object is sought, so that a miss still tells an add which set to extend.
    found.set = set;
    const auto at = std::find(members.begin(), members.end(), object);
    if (at == members.end()) return 0;
    found.index = static_cast<int>(at - members.begin());
    return 1;
  });
  return found;
}

std::int16_t write_class(vxstore_handle store, Id set, Class class_id) {
  vxstore_value value{};
  value.type = VXSTORE_ENUMERATION;
  value.value.number = class_id;
  return _NMOSIVN(store, cls::invalid_set, attr::set_class, set, &value);
}

}  // namespace

int nmuv_walk_sets(vxstore_handle store,
                   const std::function<int(Id, Class, const std::vector<Id>&)>& visit) {
  for (auto set : instances(store, cls::invalid_set)) {
    const auto members = get_ids(store, set, attr::set_members);
    // A set whose members can't be read, or that has none, is not shown to the visitor, so
    // find_member doesn't report it either.
    if (!members || members.value.empty()) continue;
    const auto set_class = get_number(store, set, attr::set_class);
    if (const int answer = visit(set, static_cast<Class>(set_class.value), members.value)) {
      return answer;
    }
  }
  return 0;
}

}  // namespace vxobj

using namespace vxobj;

extern "C" int16_t _NMUVFINV_FINDINVALIDOBJECT(vxstore_handle store, int32_t object,
                                               int16_t class_id) {
  return find_member(store, object, class_id).index >= 0 ? 1 : 0;
}

extern "C" void _NMUVADV_ADDINVALIDOBJECT(vxstore_handle store, int32_t object, int16_t class_id) {
  auto* context = _NMOGNLC(store);
  Membership found = find_member(store, object, class_id);
  if (found.index >= 0) return;
  if (found.set == none) {
    found.set = _NMONIN(store, cls::invalid_set);
    if (found.set == none) {
      if (context != nullptr) {
        (void)vxutil_err_push(*context, {21, msg::no_set}, {object});
      }
      return;
    }
  }
  (void)write_class(store, found.set, _NMUVFRC_FINDSUPERCLASS(store, class_id));
  // Copying and growing the list can throw. The exception must not leave a function with C
  // linkage, so it becomes the same message as a failed write.
  try {
    auto members = ids_or_empty(store, found.set, attr::set_members);
    members.push_back(object);
    if (set_ids(store, found.set, attr::set_members, members) != 0) {
      nmuv_raise(context, msg::no_list_room);
    }
  } catch (const std::bad_alloc&) {
    nmuv_raise(context, msg::no_list_room);
  }
}

extern "C" void _NMUVDLV_DELETEINVALIDOBJECT(vxstore_handle store, int32_t object,
                                             int16_t class_id) {
  const Membership found = find_member(store, object, class_id);
  if (found.index < 0) return;
  auto members = ids_or_empty(store, found.set, attr::set_members);
  // Taking out the last member removes the set object itself instead of writing an empty list.
  if (members.size() == 1) {
    (void)_NMORIN(store, found.set);
    return;
  }
  // With members {7, 8, 9} and index 1 this leaves {7, 9}. The index still fits because nothing
  // changes the list between the lookup and this read.
  members.erase(members.begin() + found.index);
  (void)set_ids(store, found.set, attr::set_members, members);
}

extern "C" int16_t _NMUVGAI_GETALLINVALID(vxutil_global_context* context, vxstore_handle store,
                                          nmuv_invlist* list) {
  nmuv_init_list(context, store, *list, none);
  (void)nmuv_walk_sets(store, [&](Id /*set*/, Class set_class, const std::vector<Id>& members) {
    const Class listed = _NMUVFRC_FINDSUPERCLASS(store, set_class);
    for (auto member : members) {
      (void)nmuv_add(context, *list, listed, nmuv_invlist_item{member, 0, 0, 0}, false,
                     msg::no_memory_for_list);
    }
    // Zero keeps the walk going, so an item that could not be added doesn't stop the rest.
    return 0;
  });
  return 0;
}
