// The store's interface to the class library, and the host's calls.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "platform/vxstore/handle.h"
#include "vxbas35w/vxbas35w.h"

namespace {

using vxstore::Model;
using vxstore::Value;

// A copy that the caller frees with vxutil_free; null when memory runs out.
char* copy_text(const std::string& text) {
  // The extra byte takes the terminator from c_str(), so an empty text still gets a block of one
  // byte and null can only mean that memory ran out.
  auto* copy = static_cast<char*>(vxutil_malloc(text.size() + 1));
  if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

// No ids give null without an allocation, so null alone does not tell an empty list from lack of
// memory. Callers look at the count as well, as export_value and _NMOSIN do.
int32_t* copy_ids(const std::int32_t* ids, std::size_t count) {
  if (count == 0) return nullptr;
  auto* copy = static_cast<int32_t*>(vxutil_malloc(count * sizeof(int32_t)));
  if (copy != nullptr) std::copy(ids, ids + count, copy);
  return copy;
}

int32_t* copy_ids(const std::vector<std::int32_t>& ids) { return copy_ids(ids.data(), ids.size()); }

// Fills a caller's record; 0 or VXSTORE_NO_MEMORY.
int16_t export_value(const Value& from, vxstore_value& to) {
  // Cleared first, so a record that fails half-way holds a null pointer and not what the caller
  // left in it. The type decides later whether _NMOFIVN frees the pointer.
  to = vxstore_value{};
  to.type = from.type;
  if (from.type == VXSTORE_TEXT || from.type == VXSTORE_TEXT_9) {
    to.value.pointer = copy_text(from.text);
    // Bytes of text, without the terminator that copy_text adds.
    to.length = static_cast<uint16_t>(from.text.size());
    return to.value.pointer == nullptr ? VXSTORE_NO_MEMORY : 0;
  }
  if (from.type == VXSTORE_LIST) {
    to.value.pointer = copy_ids(from.ids);
    // A list's length is in bytes, not ids: three ids give 12. import_value divides by the same
    // size.
    to.length = static_cast<uint16_t>(from.ids.size() * sizeof(int32_t));
    return to.value.pointer == nullptr && !from.ids.empty() ? VXSTORE_NO_MEMORY : 0;
  }
  to.value.number = from.number;
  return 0;
}

// The reverse of export_value. Text and ids are copied, so the caller keeps its record and what it
// points to. A null pointer becomes an empty text or list, not an error.
Value import_value(const vxstore_value& from) {
  Value to{.type = from.type};
  if (from.type == VXSTORE_TEXT || from.type == VXSTORE_TEXT_9) {
    const auto* text = static_cast<const char*>(from.value.pointer);
    // The length 0xFFFF stands for no text here: the pointer is then not read and the value stays
    // empty.
    if (text != nullptr && from.length != 0xFFFF) {
      // Stops at the first zero byte or at the length, whichever comes first. "abc" in a field of
      // length 8 gives three characters, and a text without a terminator is read no further than
      // its length.
      to.text.assign(text, strnlen(text, from.length));
    }
  } else if (from.type == VXSTORE_LIST) {
    const auto* ids = static_cast<const int32_t*>(from.value.pointer);
    // The division drops an incomplete id at the end: a length of 10 gives two ids.
    if (ids != nullptr) to.ids.assign(ids, ids + from.length / sizeof(int32_t));
  } else {
    to.number = from.value.number;
  }
  return to;
}

// Any status other than 0 becomes an empty name, so _NMOLDN and _NMOGDN still report an object
// whose name cannot be read.
std::string full_name_of(const Model& model, std::int32_t id) {
  Value name;
  return model.read(id, 1003, name) == 0 ? name.text : std::string();
}

// Cuts the reason to fit and ends it with a zero byte: "out of memory" into a size of 4 leaves
// "out". Without a buffer it does nothing, so callers may leave the text out.
void say(char* text, size_t size, const std::string& reason) {
  if (text == nullptr || size == 0) return;
  const size_t length = std::min(size - 1, reason.size());
  std::memcpy(text, reason.data(), length);
  text[length] = '\0';
}

// Runs the body of an exported function, which must never throw: running out of memory gives the
// function's answer for it.
template <class T, class Body>
T guarded(T on_no_memory, Body&& body) noexcept {
  // Only running out of memory is turned into an answer. Any other exception meets the noexcept
  // and ends the program instead of passing into the C caller.
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return on_no_memory;
  }
}

}  // namespace

extern "C" {

int16_t _NMOGIVN(vxstore_handle store, int16_t /*class_id*/, int16_t attribute, int32_t object,
                 vxstore_value* value) {
  return guarded(int16_t{VXSTORE_NO_MEMORY}, [&]() -> int16_t {
    if (store == nullptr || value == nullptr) return VXSTORE_NO_OBJECT;
    Value found;
    // On a failed read the caller's record is left as it was; only export_value writes to it.
    if (const int status = store->model.read(object, attribute, found); status != 0) {
      return static_cast<int16_t>(status);
    }
    return export_value(found, *value);
  });
}

int16_t _NMOSIVN(vxstore_handle store, int16_t /*class_id*/, int16_t attribute, int32_t object,
                 const vxstore_value* value) {
  if (store == nullptr || value == nullptr) return VXSTORE_NO_OBJECT;
  try {
    // The import belongs inside the try as well, because copying the text or ids can run out of
    // memory before the model is reached.
    return static_cast<int16_t>(store->model.write(object, attribute, import_value(*value)));
  } catch (const std::bad_alloc&) {
    return VXSTORE_NO_MEMORY;
  }
}

// The record and its contents are separate blocks, so the caller must release both with _NMOFIV.
// Null covers every failure; _NMOGIVN is the call that tells the reason.
vxstore_value* _NMOGIV(vxstore_handle store, int32_t object, int16_t attribute) {
  // Zeroed because _NMOGIVN can fail before it writes the record, and _NMOFIV then reads the type
  // and pointer.
  auto* value = static_cast<vxstore_value*>(vxutil_calloc(1, sizeof(vxstore_value)));
  if (value == nullptr) return nullptr;
  if (_NMOGIVN(store, 0, attribute, object, value) != 0) {
    _NMOFIV(store, value);
    return nullptr;
  }
  return value;
}

// Frees what the record points to but not the record, which may be the caller's own variable.
// Clearing it afterwards keeps a second call from freeing the same pointer again.
void _NMOFIVN(vxstore_handle /*store*/, vxstore_value* value) {
  if (value == nullptr) return;
  if (value->type == VXSTORE_TEXT || value->type == VXSTORE_TEXT_9 || value->type == VXSTORE_LIST) {
    vxutil_free(value->value.pointer);
  }
  *value = vxstore_value{};
}

void _NMOFIV(vxstore_handle store, vxstore_value* value) {
  _NMOFIVN(store, value);
  vxutil_free(value);
}

int16_t _NMOGIC(vxstore_handle store, int32_t object) {
  const auto* found = store == nullptr ? nullptr : store->model.find(object);
  return found == nullptr ? int16_t{-1} : found->class_id;
}

// The two arrays run in parallel: names[i] belongs to ids[i]. They go back through _NMOFRDN with
// the count returned here. A count of 0 with both pointers null means no store, nothing kept or no
// memory for the arrays.
uint16_t _NMOLDN(vxstore_handle store, int16_t class_id, vxstore_filter filter, void* argument,
                 uint16_t sorted, char*** names, int32_t** ids) {
  return guarded(uint16_t{0}, [&]() -> uint16_t {
    *names = nullptr;
    *ids = nullptr;
    if (store == nullptr) return 0;
    std::vector<std::pair<std::string, std::int32_t>> kept;
    for (auto id : store->model.instances(class_id)) {
      // A filter drops an object by returning 0; without one, every instance is kept. Its argument
      // is handed on untouched.
      if (filter != nullptr && filter(nullptr, store, id, argument) == 0) continue;
      kept.emplace_back(full_name_of(store->model, id), id);
      if (kept.size() == 0xFFFF) break;  // the most that a 16-bit count can tell
    }
    if (kept.empty()) return 0;
    // Only the lowest bit asks for sorting, so 1 and 3 sort and 2 does not. Names that differ only
    // in case keep the model's order. The limit above is applied before this, so a cut list holds
    // the first instances found, not the first by name.
    if ((sorted & 1) != 0) {
      std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        return vxbas35w_compare_nocase(a.first, b.first) < 0;
      });
    }
    auto** name_array = static_cast<char**>(vxutil_calloc(kept.size(), sizeof(char*)));
    auto* id_array = static_cast<int32_t*>(vxutil_calloc(kept.size(), sizeof(int32_t)));
    // One of the two may have been allocated, so both are given back.
    if (name_array == nullptr || id_array == nullptr) {
      vxutil_free(name_array);
      vxutil_free(id_array);
      return 0;
    }
    for (size_t i = 0; i < kept.size(); ++i) {
      name_array[i] = copy_text(kept[i].first);
      id_array[i] = kept[i].second;
    }
    *names = name_array;
    *ids = id_array;
    return static_cast<uint16_t>(kept.size());
  });
}

void _NMOFRDN(vxstore_handle /*store*/, char** names, int32_t* ids, uint16_t count) {
  if (names != nullptr) {
    // The count must be the one that _NMOLDN returned: a smaller one leaks names, a larger one
    // reads past the array.
    for (uint16_t i = 0; i < count; ++i) vxutil_free(names[i]);
  }
  vxutil_free(names);
  vxutil_free(ids);
}

int32_t _NMOFDN(vxstore_handle store, int16_t class_id, const char* full_name) {
  return guarded(int32_t{vxstore_none_id}, [&]() -> int32_t {
    if (store == nullptr || full_name == nullptr) return vxstore_none_id;
    return store->model.find_by_name(class_id, full_name);
  });
}

char* _NMOCDNI(vxstore_handle /*store*/, int16_t class_id) {
  const auto* info = vxstore::find_class(class_id);
  // The caller owns the copy. Null means an unknown class or no memory.
  return info == nullptr ? nullptr : copy_text(std::string(info->display));
}

int32_t _NMOCTI(vxstore_handle store, int16_t class_id) {
  return store == nullptr ? 0 : static_cast<int32_t>(store->model.count(class_id));
}

int32_t _NMONIN(vxstore_handle store, int16_t class_id) {
  if (store == nullptr) return vxstore_none_id;
  try {
    // The model answers with an empty optional when it creates nothing, which becomes the same id
    // as a missing store.
    return store->model.create(class_id).value_or(vxstore_none_id);
  } catch (const std::bad_alloc&) {
    return vxstore_none_id;
  }
}

int16_t _NMORIN(vxstore_handle store, int32_t object) {
  return guarded(int16_t{VXSTORE_NO_MEMORY}, [&]() -> int16_t {
    // Ids below the first user id cannot be removed through this call; they are answered as if no
    // such object existed.
    if (store == nullptr || object < vxstore_first_user_id) return VXSTORE_NO_OBJECT;
    return store->model.remove(object) ? int16_t{0} : int16_t{VXSTORE_NO_OBJECT};
  });
}

int16_t _NMOSIN(vxstore_handle store, int16_t class_id, void* /*work*/, int32_t** ids,
                uint16_t* count) {
  return guarded(int16_t{VXSTORE_NO_MEMORY}, [&]() -> int16_t {
    *ids = nullptr;
    *count = 0;
    if (store == nullptr) return VXSTORE_NO_OBJECT;
    const auto all = store->model.instances(class_id);
    // A class too large for the 16-bit count is refused whole, with null and 0 left in the
    // outputs, whereas _NMOLDN cuts its list.
    if (all.size() > 0xFFFF) return VXSTORE_TOO_LONG;
    *ids = copy_ids(all);
    // A class without instances succeeds with null ids and a count of 0.
    if (*ids == nullptr && !all.empty()) return VXSTORE_NO_MEMORY;
    *count = static_cast<uint16_t>(all.size());
    return 0;
  });
}

int16_t _NMOCIN(vxstore_handle /*store*/, const char* class_name) {
  if (class_name == nullptr) return -1;
  for (const auto& info : vxstore::classes()) {
    // Case is ignored and the first match in the table wins.
    if (vxbas35w::equal_nocase(info.name, class_name)) return info.id;
  }
  return -1;
}

int16_t _NMOCIC(vxstore_handle store, int16_t /*class_id*/, int32_t object, int16_t new_class) {
  return guarded(int16_t{VXSTORE_NO_MEMORY}, [&]() -> int16_t {
    if (store == nullptr) return VXSTORE_NO_OBJECT;
    return static_cast<int16_t>(store->model.change_class(object, new_class));
  });
}

vxstore_name_record* _NMOGDN(vxstore_handle store, int32_t object) {
  return guarded(static_cast<vxstore_name_record*>(nullptr), [&]() -> vxstore_name_record* {
    const auto* found = store == nullptr ? nullptr : store->model.find(object);
    if (found == nullptr) return nullptr;
    const auto name = full_name_of(store->model, object);
    auto* record = static_cast<vxstore_name_record*>(vxutil_calloc(1, sizeof(vxstore_name_record)));
    if (record == nullptr) return nullptr;
    record->name = copy_text(name);
    // The first word is the name's length in bytes without the terminator, the second the class
    // id.
    record->words[0] = static_cast<uint16_t>(name.size());
    record->words[1] = static_cast<uint16_t>(found->class_id);
    if (record->name == nullptr) {
      _NMODDN(store, record);
      return nullptr;
    }
    return record;
  });
}

void _NMODDN(vxstore_handle /*store*/, vxstore_name_record* record) {
  if (record == nullptr) return;
  vxutil_free(record->name);
  vxutil_free(record);
}

vxstore_current_record* _NMOGCD(vxstore_handle store, int16_t* /*unused*/) {
  // The store's own list head, not a copy. vxstore_close frees whatever list is set at that time.
  return store == nullptr ? nullptr : store->current;
}

void _NMOSCD(vxstore_handle store, vxstore_current_record* head, int16_t /*unused*/) {
  // Only the head is exchanged; the list it led to before is not freed here. Records of the new
  // list must come from the vxutil allocator, since vxstore_close frees them with vxutil_free.
  if (store != nullptr) store->current = head;
}

vxutil_global_context* _NMOGNLC(vxstore_handle store) {
  return store == nullptr ? nullptr : store->context;
}

// Points into the store, so it is valid until vxstore_close and must not be freed. The end is the
// entry with class id -1.
const vxstore_class_record* _NMOGCL_GETCLASSLIST(vxstore_handle store) {
  return store == nullptr ? nullptr : store->class_list.data();
}

int16_t _NMOCSPR_GETSUPERS(vxstore_handle /*store*/, int16_t class_id, int16_t supers[9]) {
  return guarded(int16_t{VXSTORE_NO_MEMORY}, [&]() -> int16_t {
    std::fill(supers, supers + 9, int16_t{-1});
    if (vxstore::find_class(class_id) == nullptr) return VXSTORE_NO_CLASS;
    const auto chain = Model::supers(class_id);
    // At most eight of the nine places are filled, so the last stays -1 and ends the list. A chain
    // of three gives three ids and six times -1; an unknown class leaves all nine at -1.
    std::copy_n(chain.begin(), std::min<size_t>(chain.size(), 8), supers);
    return 0;
  });
}

vxstore_backlinks* _NMOGBL_GETBACKLINKS(vxstore_handle store, int32_t object,
                                        int16_t /*class_id*/) {
  return guarded(static_cast<vxstore_backlinks*>(nullptr), [&]() -> vxstore_backlinks* {
    if (store == nullptr) return nullptr;
    // One group for each class of the referrers, in the order of their first member.
    std::vector<std::pair<int16_t, std::vector<int32_t>>> groups;
    for (auto id : store->model.referrers(object)) {
      // An object that refers to itself is not its own backlink.
      if (id == object) continue;
      const int16_t class_id = store->model.find(id)->class_id;
      // Referrers of classes 5, 7, 5 become two groups: class 5 with two ids, then class 7 with
      // one.
      auto group = std::find_if(groups.begin(), groups.end(),
                                [class_id](const auto& g) { return g.first == class_id; });
      if (group == groups.end()) group = groups.insert(groups.end(), {class_id, {}});
      group->second.push_back(id);
    }
    auto* links = static_cast<vxstore_backlinks*>(vxutil_calloc(1, sizeof(vxstore_backlinks)));
    if (links == nullptr) return nullptr;
    // No referrers give a record with a count of 0, which the caller must free too; null is kept
    // for failure.
    if (groups.empty()) return links;
    links->groups = static_cast<vxstore_backlink_group*>(
        vxutil_calloc(groups.size(), sizeof(vxstore_backlink_group)));
    if (links->groups == nullptr) {
      vxutil_free(links);
      return nullptr;
    }
    for (const auto& [class_id, ids] : groups) {
      // The count goes up before the ids are copied, so that _NMOFBL_FREEBACKLINKS reaches every
      // group filled so far if this one fails.
      auto& group = links->groups[links->count++];
      // Ids beyond 65535 in one group are left out.
      group.count = static_cast<uint16_t>(std::min<size_t>(ids.size(), 0xFFFF));
      group.ids = copy_ids(ids.data(), group.count);
      if (group.ids == nullptr) {  // out of memory: no half list
        _NMOFBL_FREEBACKLINKS(store, links);
        return static_cast<vxstore_backlinks*>(nullptr);
      }
    }
    return links;
  });
}

void _NMOFBL_FREEBACKLINKS(vxstore_handle /*store*/, vxstore_backlinks* links) {
  if (links == nullptr) return;
  for (uint16_t i = 0; i < links->count; ++i) vxutil_free(links->groups[i].ids);
  vxutil_free(links->groups);
  vxutil_free(links);
}

uint32_t _NMOGVN_GET_VERS_NUM(vxstore_handle store) {
  return store == nullptr ? 0 : store->model.version;
}

int vxstore_open(vxutil_global_context* context, const char* path, vxstore_handle* store,
                 char* text, size_t text_size) {
  *store = nullptr;
  try {
    // Owned here until release() below, so that a failed load or an exception frees the half-built
    // store and the caller's handle stays null.
    auto opened = std::make_unique<vxstore_store>();
    opened->context = context;
    opened->path = path;
    struct stat status {};
    // A path that stat does not find is no error: the store starts with a fresh model, and
    // vxstore_save makes the file.
    if (::stat(path, &status) == 0) {
      std::string reason;
      if (const int failure = vxstore::load(path, opened->model, reason); failure != 0) {
        say(text, text_size, reason);
        return failure;
      }
    }
    for (const auto& record : vxstore::dependencies()) {
      vxstore_class_record entry{};
      entry.class_id = record.class_id;
      std::copy(std::begin(record.on), std::end(record.on), entry.dependencies);
      entry.count = record.count;
      opened->class_list.push_back(entry);
    }
    // Ends the list for readers of _NMOGCL_GETCLASSLIST, which returns no length.
    opened->class_list.push_back(vxstore_class_record{.class_id = -1});
    *store = opened.release();
    return 0;
  } catch (const std::bad_alloc&) {
    say(text, text_size, "out of memory");
    return VXSTORE_NO_MEMORY;
  }
}

int vxstore_save(vxstore_handle store, char* text, size_t text_size) {
  std::string reason;
  try {
    const int status = vxstore::save(store->path, store->model, reason);
    // The caller's text is written only on failure.
    if (status != 0) say(text, text_size, reason);
    return status;
  } catch (const std::bad_alloc&) {
    say(text, text_size, "out of memory");
    return VXSTORE_NO_MEMORY;
  }
}

void vxstore_set_version(vxstore_handle store, uint32_t version) {
  if (store != nullptr) store->model.version = version;
}

void vxstore_close(vxstore_handle store) {
  if (store == nullptr) return;
  for (auto* record = store->current; record != nullptr;) {
    // Read before the record is freed, as the link lies inside it.
    auto* next = record->next;
    vxutil_free(record);
    record = next;
  }
  delete store;
}

}  // extern "C"
