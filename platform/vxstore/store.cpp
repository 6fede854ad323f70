/*
 * Keeps a model's objects and their attribute values in memory, with indexes beside them for ids
 * by class, ids by lower-cased full name, and who refers to whom. A write is checked first and
 * stored by put; keep_in_step then adjusts the other end of a stored relation through link and
 * unlink, which use put themselves. Values enter through put and leave through erase, and both
 * call index, so the name and reference indexes match what is stored. The mirror of a derived
 * relation is computed from the reference index when it is read.
 */
#include "platform/vxstore/store.h"

#include <algorithm>
#include <array>

#include "vxbas35w/vxbas35w.h"

namespace vxstore {
namespace {

constexpr std::int16_t full_name = 1003;
constexpr std::int16_t simple_name = 1035;
constexpr std::size_t longest_text = 0xFFFE;  // 0xFFFF is how the class library writes "no text"
// Integer division gives 16383 ids, or 65532 bytes; one more would need 65536, which a 16-bit
// length cannot hold.
constexpr std::size_t most_ids = 0xFFFF / sizeof(std::int32_t);

// Lookups by id, made once from the schema's tables.
struct Lookup {
  std::array<const ClassInfo*, 128> classes{};
  std::array<const AttributeInfo*, 3000> attributes{};

  // at() throws on an id outside the arrays, so a schema that outgrows 128 or 3000 fails at the
  // first lookup. The pointers kept here need the schema's tables to stay where they are.
  Lookup() {
    for (const auto& info : vxstore::classes()) classes.at(info.id) = &info;
    for (const auto& info : vxstore::attributes()) attributes.at(info.id) = &info;
  }
};

const Lookup& lookup() {
  static const Lookup tables;
  return tables;
}

// Null for an id out of range or without a class; the walks up the superclasses in is_a and supers
// end on that null.
const ClassInfo* class_info(std::int16_t id) {
  return id >= 0 && id < 128 ? lookup().classes[id] : nullptr;
}

// 0 for an attribute the schema does not list; check then accepts a value of whatever type.
std::uint16_t schema_type(std::int16_t attribute) {
  const auto* info = attribute >= 0 && attribute < 3000 ? lookup().attributes[attribute] : nullptr;
  return info == nullptr ? 0 : info->type;
}

const Relation* derived_mirror(std::int16_t attribute) {
  for (const auto& relation : relations()) {
    if (relation.derived && relation.mirror == attribute) return &relation;
  }
  return nullptr;
}

// Folds the two variants onto their base types first, so a VXSTORE_TEXT_9 value fits an attribute
// declared VXSTORE_TEXT, and the other way round.
bool same_kind(std::uint16_t a, std::uint16_t b) {
  auto kind = [](std::uint16_t type) -> std::uint16_t {
    if (type == VXSTORE_TEXT_9) return VXSTORE_TEXT;
    if (type == VXSTORE_ENUMERATION_2) return VXSTORE_ENUMERATION;
    return type;
  };
  return kind(a) == kind(b);
}

// The ids of `from` that are not in `taken`, once each, in order of first appearance: {5, 7, 5, 9}
// without {7} gives {5, 9}.
std::vector<std::int32_t> without(const std::vector<std::int32_t>& from,
                                  const std::vector<std::int32_t>& taken) {
  std::vector<std::int32_t> rest;
  for (auto id : from) {
    if (std::find(taken.begin(), taken.end(), id) == taken.end() &&
        std::find(rest.begin(), rest.end(), id) == rest.end()) {
      rest.push_back(id);
    }
  }
  return rest;
}

}  // namespace

// The none id in a single reference names nothing, so a cleared reference adds nothing to the
// reference index. A list comes back as stored, with any none ids and duplicates.
std::vector<std::int32_t> named_ids(const Value& value) {
  if (value.type == VXSTORE_OBJECT) {
    if (value.number == vxstore_none_id) return {};
    return {value.number};
  }
  if (value.type == VXSTORE_LIST) return value.ids;
  return {};
}

Model::Model() {
  for (const auto& object : predefined_objects()) {
    (void)create(object.class_id, object.id);
    // put needs the object to exist, so create comes first. Unlike write, it neither checks the
    // value nor touches the other end of a relation.
    put(object.id, full_name, Value{.type = VXSTORE_TEXT, .text = std::string(object.full_name)});
    put(object.id, simple_name,
        Value{.type = VXSTORE_TEXT, .text = std::string(object.simple_name)});
    for (const auto& extra : object.extra) {
      // A type of 0 ends the extras.
      if (extra.type == 0) break;
      put(object.id, extra.attribute,
          Value{.type = extra.type, .number = extra.number, .text = std::string(extra.text)});
    }
  }
}

bool Model::is_a(std::int16_t class_id, std::int16_t ancestor) {
  for (const auto* info = class_info(class_id); info != nullptr; info = class_info(info->super)) {
    if (info->id == ancestor) return true;
  }
  return false;
}

// Walks upwards and inserts at the front: for C below B below A the chain is {B}, then {A, B}. An
// unknown class gives an empty chain.
std::vector<std::int16_t> Model::supers(std::int16_t class_id) {
  std::vector<std::int16_t> chain;
  const auto* info = class_info(class_id);
  for (info = info == nullptr ? nullptr : class_info(info->super); info != nullptr;
       info = class_info(info->super)) {
    chain.insert(chain.begin(), info->id);
  }
  return chain;
}

// An id may lie in the hash table though the vector has grown past it since.
Object* ObjectTable::find(std::int32_t id) {
  if (id >= 0 && id < static_cast<std::int32_t>(dense_.size()) && dense_[id].class_id != 0) {
    return &dense_[id];
  }
  if (sparse_.empty()) return nullptr;
  const auto found = sparse_.find(id);
  return found == sparse_.end() ? nullptr : &found->second;
}

const Object* ObjectTable::find(std::int32_t id) const {
  return const_cast<ObjectTable*>(this)->find(id);
}

// held_ is raised before the growth test, so the new object counts: as the tenth, it may extend
// the vector up to id 4115 (2 * 10 + 4096 = 4116), and a higher id goes to the hash table. Growing
// can move the objects in the vector, so pointers from an earlier find must not be used
// afterwards. The caller has to set a class at once, since class 0 marks a free place.
Object& ObjectTable::make(std::int32_t id) {
  if (Object* existing = find(id)) return *existing;
  ++held_;
  const auto place = static_cast<std::size_t>(id);
  if (id >= 0 && place < dense_.size()) return dense_[place];
  if (id >= 0 && id < dense_limit && place < 2 * held_ + dense_slack) {
    dense_.resize(place + 1);
    return dense_[place];
  }
  return sparse_[id];
}

void ObjectTable::erase(std::int32_t id) {
  Object* object = find(id);
  if (object == nullptr) return;
  --held_;
  // The address decides, not the id, because an id within the vector's range may still lie in the
  // hash table. A place in the vector is reset rather than removed, which keeps the other ids at
  // their index.
  if (object >= dense_.data() && object < dense_.data() + dense_.size()) {
    *object = Object{};
  } else {
    sparse_.erase(id);
  }
}

const Object* Model::find(std::int32_t id) const { return objects_.find(id); }

// The class is checked before an id is taken, so a refused request uses none up. An id given by
// the caller must be free, and it does not move next_id.
std::optional<std::int32_t> Model::create(std::int16_t class_id, std::int32_t id) {
  if (class_info(class_id) == nullptr) return std::nullopt;
  if (id == 0) id = next_id++;
  objects_.make(id).class_id = class_id;
  by_class_[class_id].insert(id);
  return id;
}

bool Model::remove(std::int32_t id) {
  Object* object = objects_.find(id);
  if (object == nullptr) return false;

  // Both ends of a stored relation are in the reference index, so unlinking the referrers also
  // clears the mirrors and keep_in_step is not needed.
  if (const auto links = referrers_.find(id); links != referrers_.end()) {
    const Referrers pointing = links->second;  // unlinking changes the index
    for (const auto& [key, times] : pointing) {
      const auto [attribute, referrer] = key;
      // The object's references to itself go with its own values below.
      if (referrer == id) continue;
      const auto& values = objects_.find(referrer)->values;
      unlink(referrer, attribute, values.at(attribute).type == VXSTORE_LIST, id);
    }
  }
  while (!object->values.empty()) erase(id, object->values.begin()->first);
  // The class is read from the object, so this comes before the object is erased. The referrers go
  // last, since erasing the values above can still touch the entry for this id.
  by_class_[object->class_id].erase(id);
  objects_.erase(id);
  referrers_.erase(id);
  return true;
}

// Values and references stay as they are; they hang on the id, not on the class. Both tests come
// before the first change.
int Model::change_class(std::int32_t id, std::int16_t class_id) {
  Object* object = objects_.find(id);
  if (object == nullptr) return VXSTORE_NO_OBJECT;
  if (class_info(class_id) == nullptr) return VXSTORE_NO_CLASS;
  by_class_[object->class_id].erase(id);
  object->class_id = class_id;
  by_class_[class_id].insert(id);
  return 0;
}

int Model::read(std::int32_t id, std::int16_t attribute, Value& value) const {
  const auto* object = find(id);
  if (object == nullptr) return VXSTORE_NO_OBJECT;
  if (const auto stored = object->values.find(attribute); stored != object->values.end()) {
    value = stored->second;
    return 0;
  }
  // If attribute A of 1001 names 1000, reading A's derived mirror on 1000 gives {1001}. Keys are
  // unique per attribute and referrer, so a referrer appears once even if its list names the
  // target twice.
  if (const auto* relation = derived_mirror(attribute)) {
    value = Value{.type = VXSTORE_LIST};
    if (const auto links = referrers_.find(id); links != referrers_.end()) {
      for (const auto& [key, times] : links->second) {
        if (key.first == relation->attribute) value.ids.push_back(key.second);
      }
      std::sort(value.ids.begin(), value.ids.end());
    }
    return value.ids.size() > most_ids ? VXSTORE_TOO_LONG : 0;
  }
  // With nothing stored, the schema type decides what is reported. On VXSTORE_NOT_SET, `value` is
  // left untouched.
  switch (unset_reading(schema_type(attribute))) {
    case Unset::none_id: value = Value{.type = VXSTORE_OBJECT, .number = vxstore_none_id}; return 0;
    case Unset::empty_list: value = Value{.type = VXSTORE_LIST}; return 0;
    case Unset::not_set: break;
  }
  return VXSTORE_NOT_SET;
}

int Model::check(const Value& value, std::uint16_t type) const {
  if (type != 0 && !same_kind(type, value.type)) return VXSTORE_WRONG_TYPE;
  if (value.text.size() > longest_text || value.ids.size() > most_ids) return VXSTORE_TOO_LONG;
  for (auto target : named_ids(value)) {
    if (target != vxstore_none_id && find(target) == nullptr) return VXSTORE_BAD_REFERENCE;
  }
  return 0;
}

int Model::write(std::int32_t id, std::int16_t attribute, Value value) {
  const auto* object = find(id);
  if (object == nullptr) return VXSTORE_NO_OBJECT;
  if (derived_mirror(attribute) != nullptr) return VXSTORE_READ_ONLY;
  // Nothing has been changed up to here, so a refused write leaves the model as it was.
  if (const int status = check(value, schema_type(attribute)); status != 0) return status;

  // Copied before put replaces it. With nothing stored it keeps type 0, which named_ids reads as
  // no ids.
  Value before;
  if (const auto stored = object->values.find(attribute); stored != object->values.end()) {
    before = stored->second;
  }
  const Value after = value;
  put(id, attribute, std::move(value));
  keep_in_step(id, attribute, before, after);
  return 0;
}

// Only the difference between the old and new ids is worked on. If a single reference of 1001
// moves from 1000 to 1002 and its mirror is a list, 1001 leaves the list of 1000 and joins that of
// 1002. link and unlink store with put, not write, so the change does not come back here.
void Model::keep_in_step(std::int32_t id, std::int16_t attribute, const Value& before,
                         const Value& after) {
  for (const auto& relation : relations()) {
    if (relation.derived) continue;
    const bool forward = relation.attribute == attribute;
    if (!forward && relation.mirror != attribute) continue;
    const bool this_is_list = forward ? relation.attribute_is_list : relation.mirror_is_list;
    const std::int16_t other = forward ? relation.mirror : relation.attribute;
    const bool other_is_list = forward ? relation.mirror_is_list : relation.attribute_is_list;

    const auto old_ids = named_ids(before);
    const auto new_ids = named_ids(after);
    for (auto target : without(old_ids, new_ids)) unlink(target, other, other_is_list, id);
    for (auto target : without(new_ids, old_ids)) {
      // A single-valued other end can hold one partner. If target X still names B and is now
      // listed by A, X must leave B's list before link makes X name A; otherwise B would go on
      // listing an object that no longer points back.
      if (!other_is_list) {
        Value current;
        if (read(target, other, current) == 0 && current.type == VXSTORE_OBJECT &&
            current.number != vxstore_none_id && current.number != id) {
          unlink(current.number, attribute, this_is_list, target);
        }
      }
      link(target, other, other_is_list, id);
    }
  }
}

void Model::link(std::int32_t target, std::int16_t attribute, bool is_list, std::int32_t id) {
  // check lets the none id through in a list, so a target need not be an object.
  if (find(target) == nullptr) return;
  Value value;
  (void)read(target, attribute, value);
  if (!is_list) {
    put(target, attribute, Value{.type = VXSTORE_OBJECT, .number = id});
    return;
  }
  if (std::find(value.ids.begin(), value.ids.end(), id) != value.ids.end()) return;
  value.type = VXSTORE_LIST;
  value.ids.push_back(id);
  put(target, attribute, std::move(value));
}

void Model::unlink(std::int32_t target, std::int16_t attribute, bool is_list, std::int32_t id) {
  Value value;
  if (read(target, attribute, value) != 0) return;
  if (!is_list) {
    // Clears the reference only while it still names `id`; a newer partner stays.
    if (value.type == VXSTORE_OBJECT && value.number == id) {
      put(target, attribute, Value{.type = VXSTORE_OBJECT, .number = vxstore_none_id});
    }
    return;
  }
  std::erase(value.ids, id);
  put(target, attribute, std::move(value));
}

// The object must exist. The old value is erased first, which takes it out of the indexes, and
// because emplace would not replace it. Indexing comes before the move empties `value`.
void Model::put(std::int32_t id, std::int16_t attribute, Value value) {
  auto& values = objects_.find(id)->values;
  if (values.contains(attribute)) erase(id, attribute);
  index(id, attribute, value, +1);
  values.emplace(attribute, std::move(value));
}

void Model::erase(std::int32_t id, std::int16_t attribute) {
  auto& values = objects_.find(id)->values;
  const auto found = values.find(attribute);
  if (found == values.end()) return;
  index(id, attribute, found->second, -1);
  values.erase(found);
}

void Model::index(std::int32_t id, std::int16_t attribute, const Value& value, int step) {
  if (attribute == full_name && !value.text.empty()) {
    const auto key = vxbas35w::to_lower(value.text);
    if (step > 0) {
      by_name_.emplace(key, id);
    } else {
      // Several objects may share a name, so only the pair with this id goes.
      const auto [first, last] = by_name_.equal_range(key);
      for (auto it = first; it != last; ++it) {
        if (it->second == id) {
          by_name_.erase(it);
          break;
        }
      }
    }
  }
  for (auto target : named_ids(value)) {
    auto& links = referrers_[target];
    // A list {5, 5} counts to 2 when it is stored and back to 0 when it is erased, so the entry
    // lasts until the last mention is gone.
    auto& times = links[{attribute, id}];
    times += step;
    if (times <= 0) links.erase({attribute, id});
    // An empty map stays until its target goes: giving back the buckets of a large one costs the
    // allocator a pass over everything freed before.
  }
}

std::vector<std::int32_t> Model::instances(std::int16_t class_id) const {
  std::vector<std::int32_t> ids;
  for (const auto& [member_class, members] : by_class_) {
    // by_class_ files an object under its exact class, so subclasses are gathered here. The sets
    // have no order, hence the sort below.
    if (is_a(member_class, class_id)) ids.insert(ids.end(), members.begin(), members.end());
  }
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::size_t Model::count(std::int16_t class_id) const {
  std::size_t total = 0;
  for (const auto& [member_class, members] : by_class_) {
    if (is_a(member_class, class_id)) total += members.size();
  }
  return total;
}

std::int32_t Model::find_by_name(std::int16_t class_id, const std::string& name) const {
  // The none id doubles as the upper bound for min: among objects sharing the name the lowest id
  // wins, and without a match it is returned itself. This relies on object ids staying below it.
  std::int32_t best = vxstore_none_id;
  const auto [first, last] = by_name_.equal_range(vxbas35w::to_lower(name));
  for (auto it = first; it != last; ++it) {
    if (is_a(objects_.find(it->second)->class_id, class_id)) best = std::min(best, it->second);
  }
  return best;
}

std::vector<std::int32_t> Model::referrers(std::int32_t id) const {
  std::vector<std::int32_t> ids;
  if (const auto links = referrers_.find(id); links != referrers_.end()) {
    for (const auto& [key, times] : links->second) ids.push_back(key.second);
  }
  std::sort(ids.begin(), ids.end());
  // An object that refers through two attributes was added twice; unique drops only neighbours, so
  // it needs the sort.
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

}  // namespace vxstore
