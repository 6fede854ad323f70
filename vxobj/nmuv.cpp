// The invalid-object lists: what follows from deleting or changing one object, worked out over
// the back-links of the store and the dependency reactions of the classes, and carried out.
#include "vxobj/nmuv.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "vxutil/errors.h"
#include "vxutil/memory.h"

namespace vxobj {
namespace {

constexpr std::uint16_t first_capacity = 25;
constexpr std::uint16_t capacity_step = 50;
constexpr int most_sweeps = 32;
constexpr vxutil::ErrorCode error_of(Message number) { return {21, number}; }

// The dependents that a list holds, for a quick test of whether one is filed. It lies in the
// slot array's block, behind the slots.
using Index = std::unordered_set<Id, std::hash<Id>, std::equal_to<>, vxutil::Allocator<Id>>;

Index*& index_of(nmuv_invlist& list) {
  auto* behind = reinterpret_cast<char*>(list.classes + list.class_count);
  return *reinterpret_cast<Index**>(behind);
}

std::size_t class_list_length(vxstore_handle store) {
  const auto* records = _NMOGCL_GETCLASSLIST(store);
  std::size_t count = 0;
  while (records != nullptr && records[count].class_id != -1) ++count;
  return count;
}

const vxstore_class_record* class_record(vxstore_handle store, Class class_id) {
  for (const auto* record = _NMOGCL_GETCLASSLIST(store);
       record != nullptr && record->class_id != -1; ++record) {
    if (record->class_id == class_id) return record;
  }
  return nullptr;
}

bool depends(vxstore_handle store, Class dependent, Class changed) {
  const auto* record = class_record(store, dependent);
  if (record == nullptr) return false;
  for (int i = 0; i < record->count && i < 6; ++i) {
    if (record->dependencies[i] == changed) return true;
  }
  return false;
}

// What the back-links of a changed object lead to; the count of items added for deletion or
// update.
struct Lists {
  void* host;
  vxutil_global_context* context;
  vxstore_handle store;
  nmuv_invlist& deletions;
  nmuv_invlist& invalid;
  nmuv_invlist& updates;
};

int evaluate(const Lists& lists, Id changed, Class changed_class, std::uint16_t change,
             const vxstore_backlinks* links) {
  if (links == nullptr) nmuv_raise(lists.context, msg::no_memory_for_list);  // all it can be
  if (links == nullptr) return 0;
  const Class listed = _NMUVFRC_FINDSUPERCLASS(lists.store, changed_class);
  nmuv_invlist_item item{0, changed, listed, change};
  int counted = 0;
  for (std::uint16_t g = 0; g < links->count; ++g) {
    const auto& group = links->groups[g];
    for (std::uint16_t i = 0; i < group.count; ++i) {
      item.dependent = group.ids[i];
      const Class own = class_of(lists.store, item.dependent);
      if (own == -1) continue;
      const Class dependent_class = _NMUVFRC_FINDSUPERCLASS(lists.store, own);
      if (!depends(lists.store, dependent_class, listed)) continue;
      const auto would = [&](nmuv_invlist& list) {
        return nmuv_add(lists.context, list, dependent_class, item, true, msg::no_list_room);
      };
      if (!would(lists.deletions)) continue;
      const bool filed = !would(lists.invalid) || !would(lists.updates);

      const auto answer =
          methods_of(own).g(lists.host, lists.store, item.dependent, changed, listed, change, 0);
      if (filed) {
        // An object that a later step deletes goes, whatever an earlier one filed it for: left
        // to an update or a mark, it would stay behind, naming nothing.
        if (answer != VXOBJ_DELETE_DEPENDENT) continue;
        nmuv_take_out(lists.invalid, dependent_class, item.dependent);
        nmuv_take_out(lists.updates, dependent_class, item.dependent);
      }
      if (answer == VXOBJ_DELETE_DEPENDENT || answer == VXOBJ_UPDATE_DEPENDENT) {
        auto& list = answer == VXOBJ_DELETE_DEPENDENT ? lists.deletions : lists.updates;
        counted += nmuv_add(lists.context, list, dependent_class, item, false, msg::no_list_room);
      } else if (answer > 0) {
        (void)nmuv_add(lists.context, lists.invalid, dependent_class, item, false,
                       msg::no_list_room);
      }
    }
  }
  return counted;
}

struct Unlink {
  vxstore_handle store;
  void operator()(vxstore_backlinks* links) const noexcept { _NMOFBL_FREEBACKLINKS(store, links); }
};

// Follows the items of one list that were not followed yet, sweep by sweep.
void follow(const Lists& lists, nmuv_invlist& list, std::uint16_t change) {
  bool added = true;
  for (int sweep = 0; sweep < most_sweeps && added; ++sweep) {
    added = false;
    for (std::uint16_t s = 0; s < list.class_count; ++s) {
      auto& slot = list.classes[s];
      const std::uint16_t end = slot.count;
      for (std::uint16_t i = slot.processed; i < end; ++i) {
        const Id object = slot.items[i].dependent;
        // Freed also when the evaluation raises.
        const std::unique_ptr<vxstore_backlinks, Unlink> links(
            _NMOGBL_GETBACKLINKS(lists.store, object, slot.class_id), Unlink{lists.store});
        const int counted = evaluate(lists, object, slot.class_id, change, links.get());
        added = added || counted > 0;
      }
      slot.processed = end;
    }
  }
  // Only a last sweep that still found something means the chain goes on.
  if (added) nmuv_raise(lists.context, msg::too_many_sweeps);
}

bool unfollowed(const nmuv_invlist& list) {
  for (std::uint16_t s = 0; s < list.class_count; ++s) {
    if (list.classes[s].processed < list.classes[s].count) return true;
  }
  return false;
}

// Calls slot g of each item's class to apply the change, an item only once what changed it has
// been updated itself, so that a rename reaches the bottom of a tree of zones in the right order.
void apply_updates(void* host, vxstore_handle store, nmuv_invlist& updates) {
  std::unordered_set<Id> pending;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> order;  // slot, item
  for (std::uint16_t s = 0; s < updates.class_count; ++s) {
    for (std::uint16_t i = 0; i < updates.classes[s].count; ++i) {
      pending.insert(updates.classes[s].items[i].dependent);
      order.emplace_back(s, i);
    }
  }
  std::vector<bool> done(order.size(), false);
  auto apply = [&](std::size_t n) {
    const auto& slot = updates.classes[order[n].first];
    const auto& item = slot.items[order[n].second];
    (void)methods_of_object(store, item.dependent)
        .g(host, store, item.dependent, item.changed, item.changed_class, item.change, VXOBJ_APPLY);
    pending.erase(item.dependent);
    done[n] = true;
  };
  for (bool progress = true; progress;) {
    progress = false;
    for (std::size_t n = 0; n < order.size(); ++n) {
      const auto& item = updates.classes[order[n].first].items[order[n].second];
      if (!done[n] && !pending.contains(item.changed)) {
        apply(n);
        progress = true;
      }
    }
  }
  for (std::size_t n = 0; n < order.size(); ++n) {
    if (!done[n]) apply(n);  // a loop of updates: in the order they were filed
  }
}

}  // namespace

void nmuv_raise(vxutil_global_context* context, Message number) {
  if (context != nullptr) vxutil_err_raise(*context, error_of(number));
}

void nmuv_init_list(vxutil_global_context* context, vxstore_handle store, nmuv_invlist& list,
                    Id origin) {
  const std::size_t count = class_list_length(store);
  list = nmuv_invlist{};
  list.origin = origin;
  auto* block =
      static_cast<char*>(vxutil_calloc(1, count * sizeof(nmuv_invlist_class) + sizeof(Index*)));
  if (block == nullptr) nmuv_raise(context, msg::no_memory_for_list);
  if (block == nullptr) return;
  list.classes = reinterpret_cast<nmuv_invlist_class*>(block);
  list.class_count = static_cast<std::uint16_t>(count);
  const auto* records = _NMOGCL_GETCLASSLIST(store);
  for (std::size_t s = 0; s < count; ++s) {
    auto& slot = list.classes[s];
    slot.class_id = records[s].class_id;
    slot.items =
        static_cast<nmuv_invlist_item*>(vxutil_calloc(first_capacity, sizeof(nmuv_invlist_item)));
    if (slot.items == nullptr) nmuv_raise(context, msg::no_memory_for_list);
    slot.capacity = slot.items == nullptr ? 0 : first_capacity;
  }
  try {
    void* memory = vxutil::Allocator<Index>().allocate(1);
    index_of(list) = new (memory) Index();
  } catch (const std::bad_alloc&) {
    nmuv_raise(context, msg::no_memory_for_list);
  }
}

nmuv_invlist_class* nmuv_slot(nmuv_invlist& list, Class class_id) {
  for (std::uint16_t s = 0; s < list.class_count; ++s) {
    if (list.classes[s].class_id == class_id) return &list.classes[s];
  }
  return nullptr;
}

bool nmuv_add(vxutil_global_context* context, nmuv_invlist& list, Class class_id,
              const nmuv_invlist_item& item, bool test_only, Message no_room) {
  if (item.dependent == list.origin) return false;
  auto* slot = nmuv_slot(list, class_id);
  if (slot == nullptr) return false;
  Index* index = index_of(list);
  if (index != nullptr && index->contains(item.dependent)) return false;
  if (test_only) return true;
  if (slot->count == slot->capacity || list.total == 0xFFFF) {
    const std::uint32_t grown = std::uint32_t{slot->capacity} + capacity_step;
    void* items = grown > 0xFFFF || list.total == 0xFFFF
                      ? nullptr
                      : vxutil_realloc(slot->items, grown * sizeof(nmuv_invlist_item));
    if (items == nullptr) nmuv_raise(context, no_room);
    if (items == nullptr) return false;
    slot->items = static_cast<nmuv_invlist_item*>(items);
    slot->capacity = static_cast<std::uint16_t>(grown);
  }
  try {
    if (index != nullptr) index->insert(item.dependent);
  } catch (const std::bad_alloc&) {
    nmuv_raise(context, no_room);
    return false;
  }
  slot->items[slot->count++] = item;
  ++list.total;
  return true;
}

void nmuv_take_out(nmuv_invlist& list, Class class_id, Id dependent) {
  auto* slot = nmuv_slot(list, class_id);
  if (slot == nullptr) return;
  auto* const end = slot->items + slot->count;
  auto* const item = std::find_if(slot->items, end, [dependent](const nmuv_invlist_item& filed) {
    return filed.dependent == dependent;
  });
  if (item == end) return;
  if (item - slot->items < slot->processed) --slot->processed;
  std::copy(item + 1, end, item);
  --slot->count;
  --list.total;
  if (Index* index = index_of(list)) index->erase(dependent);
}

}  // namespace vxobj

using namespace vxobj;

extern "C" uint16_t _NMUVINT_INVLISTINIT(void* host, vxutil_global_context* context,
                                         vxstore_handle store, int32_t changed,
                                         int16_t changed_class, uint16_t change,
                                         nmuv_invlist* deletions, nmuv_invlist* invalid,
                                         nmuv_invlist* updates,
                                         const vxstore_backlinks* backlinks) {
  nmuv_init_list(context, store, *deletions, changed);
  nmuv_init_list(context, store, *invalid, changed);
  nmuv_init_list(context, store, *updates, changed);
  const Lists lists{host, context, store, *deletions, *invalid, *updates};
  return static_cast<uint16_t>(evaluate(lists, changed, changed_class, change, backlinks));
}

extern "C" int16_t _NMUVFA_INVLISTFINDALL(vxutil_global_context* context, void* host,
                                          vxstore_handle store, nmuv_invlist* deletions,
                                          nmuv_invlist* invalid, nmuv_invlist* updates) {
  const Lists lists{host, context, store, *deletions, *invalid, *updates};
  // Updates can lead to deletions and the other way round: go on until both lists are followed.
  do {
    follow(lists, *deletions, VXOBJ_DELETED);
    follow(lists, *updates, VXOBJ_MODIFIED);
  } while (unfollowed(*deletions) || unfollowed(*updates));
  return 0;
}

extern "C" void _NMUVCARRY_CARRYOUT(void* host, vxstore_handle store, int16_t /*unused1*/,
                                    int16_t /*unused2*/, int16_t /*unused3*/, int16_t /*unused4*/,
                                    nmuv_invlist* deletions, nmuv_invlist* invalid,
                                    nmuv_invlist* updates) {
  if (deletions->total == 0 && invalid->total == 0 && updates->total == 0) return;
  for (std::uint16_t s = 0; s < deletions->class_count; ++s) {
    const auto& slot = deletions->classes[s];
    for (std::uint16_t i = 0; i < slot.count; ++i) {
      const Id dependent = slot.items[i].dependent;
      if (class_of(store, dependent) == -1) continue;
      // A dependent left standing would be reported as carried out: the host must hear of it.
      if (methods_of_object(store, dependent).k(host, store, dependent) == VXSTORE_NO_MEMORY) {
        nmuv_raise(_NMOGNLC(store), msg::no_memory_for_list);
      }
    }
  }
  apply_updates(host, store, *updates);
  for (std::uint16_t s = 0; s < invalid->class_count; ++s) {
    const auto& slot = invalid->classes[s];
    for (std::uint16_t i = 0; i < slot.count; ++i) {
      const auto& item = slot.items[i];
      if (class_of(store, item.dependent) == -1) continue;
      (void)methods_of_object(store, item.dependent)
          .g(host, store, item.dependent, item.changed, item.changed_class, item.change,
             VXOBJ_APPLY);
      _NMUVADV_ADDINVALIDOBJECT(store, item.dependent, slot.class_id);
    }
  }
}

extern "C" void _NMUVF_FREEINVLIST(nmuv_invlist* list) {
  if (list == nullptr || list->classes == nullptr) return;
  for (std::uint16_t s = 0; s < list->class_count; ++s) vxutil_free(list->classes[s].items);
  if (Index* index = index_of(*list)) {
    index->~Index();
    vxutil_free(index);
  }
  vxutil_free(list->classes);
  *list = nmuv_invlist{};
}

extern "C" void _NMUVNTCR_NOTIFYCREATE(void* host, vxstore_handle store, int32_t object,
                                       int16_t class_id) {
  const Class listed = _NMUVFRC_FINDSUPERCLASS(store, class_id);
  for (const auto* record = _NMOGCL_GETCLASSLIST(store);
       record != nullptr && record->class_id != -1; ++record) {
    if (depends(store, record->class_id, listed)) {
      (void)methods_of(record->class_id)
          .g(host, store, none, object, listed, VXOBJ_CREATED, VXOBJ_APPLY);
    }
  }
}

extern "C" int16_t _NMUVFRC_FINDSUPERCLASS(vxstore_handle store, int16_t class_id) {
  std::int16_t slots[9];
  (void)checked(_NMOCSPR_GETSUPERS(store, class_id, slots));
  for (auto& slot : slots) {
    if (slot == -1) {
      slot = class_id;
      break;
    }
  }
  for (int i = 8; i >= 0; --i) {
    if (slots[i] != -1 && class_record(store, slots[i]) != nullptr) return slots[i];
  }
  return class_id;
}
