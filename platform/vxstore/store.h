#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/vxstore/schema.h"
#include "vxstore/vxstore.h"

namespace vxstore {

/// One value as the store keeps it.
struct Value {
  std::uint16_t type = 0;
  std::int32_t number = 0;  ///< enumeration, object id, integer, boolean
  std::string text;
  std::vector<std::int32_t> ids;

  friend bool operator==(const Value&, const Value&) = default;
};

struct Object {
  std::int16_t class_id = 0;
  std::map<std::int16_t, Value> values;
};

/// The objects by id: ids are handed out in turn, so most lie in a vector in the order they were
/// made, which keeps walking and removing many of them cheap; any others in a hash table. The
/// vector never grows to more than twice the objects held, whatever ids a file brings.
class ObjectTable {
 public:
  [[nodiscard]] Object* find(std::int32_t id);
  [[nodiscard]] const Object* find(std::int32_t id) const;
  Object& make(std::int32_t id);
  void erase(std::int32_t id);

  template <class Visit>
  void for_each(Visit&& visit) const {
    for (std::size_t id = 0; id < dense_.size(); ++id) {
      if (dense_[id].class_id != 0) visit(static_cast<std::int32_t>(id), dense_[id]);
    }
    for (const auto& [id, object] : sparse_) visit(id, object);
  }

 private:
  static constexpr std::int32_t dense_limit = 1 << 22;
  static constexpr std::size_t dense_slack = 4096;  // the predefined ids, below the first user id

  std::vector<Object> dense_;  // class 0 marks a free place
  std::size_t held_ = 0;
  std::unordered_map<std::int32_t, Object> sparse_;
};

/// The objects of one model, with indexes by class, by full name and by what refers to what.
/// Every reference names an object that exists: removing an object clears the references to it.
class Model {
 public:
  /// A model that holds the predefined objects.
  Model();
  struct Empty {};
  /// A model without any object, to be filled by `restore`.
  explicit Model(Empty /*nothing*/) {}

  /// Puts back a value that was saved, as it was: both ends of a relation were saved.
  void restore(std::int32_t id, std::int16_t attribute, Value value) {
    put(id, attribute, std::move(value));
  }

  [[nodiscard]] const Object* find(std::int32_t id) const;
  [[nodiscard]] const ObjectTable& objects() const { return objects_; }

  /// Makes an object; the next free id when `id` is 0. Nothing when the class is unknown.
  std::optional<std::int32_t> create(std::int16_t class_id, std::int32_t id = 0);
  /// False when there is no such object.
  bool remove(std::int32_t id);
  /// 0 or a status.
  int change_class(std::int32_t id, std::int16_t class_id);

  /// 0 or a status; the value is as an unset attribute reads when it has none.
  int read(std::int32_t id, std::int16_t attribute, Value& value) const;
  /// 0 or a status. Keeps the other ends of a relation in step.
  int write(std::int32_t id, std::int16_t attribute, Value value);

  /// The instances of a class and its subclasses, in the order they were made.
  [[nodiscard]] std::vector<std::int32_t> instances(std::int16_t class_id) const;
  [[nodiscard]] std::size_t count(std::int16_t class_id) const;
  /// The instance of the class or a subclass with that full name, compared without case.
  [[nodiscard]] std::int32_t find_by_name(std::int16_t class_id, const std::string& name) const;
  /// The objects that refer to `id`, each once, in the order they were made.
  [[nodiscard]] std::vector<std::int32_t> referrers(std::int32_t id) const;

  /// Whether `class_id` is `ancestor` or lies below it.
  [[nodiscard]] static bool is_a(std::int16_t class_id, std::int16_t ancestor);
  /// The superclasses, the most general first, without the class itself.
  [[nodiscard]] static std::vector<std::int16_t> supers(std::int16_t class_id);

  std::uint32_t version = vxstore_current_version;
  std::int32_t next_id = vxstore_first_user_id;

 private:
  // target -> (attribute, referrer) -> how many times the referrer's attribute names the target.
  // Hashed, not ordered: removing one of 10,000 objects from a zone must not cost more than one
  // of 1,000. Who asks for the referrers sorts them.
  struct PairHash {
    std::size_t operator()(const std::pair<std::int16_t, std::int32_t>& key) const noexcept {
      return std::hash<std::int64_t>()((std::int64_t{key.first} << 32) ^ key.second);
    }
  };
  using Referrers = std::unordered_map<std::pair<std::int16_t, std::int32_t>, int, PairHash>;

  void put(std::int32_t id, std::int16_t attribute, Value value);
  void erase(std::int32_t id, std::int16_t attribute);
  void index(std::int32_t id, std::int16_t attribute, const Value& value, int step);
  void link(std::int32_t target, std::int16_t attribute, bool is_list, std::int32_t id);
  void unlink(std::int32_t target, std::int16_t attribute, bool is_list, std::int32_t id);
  void keep_in_step(std::int32_t id, std::int16_t attribute, const Value& before,
                    const Value& after);
  [[nodiscard]] int check(const Value& value, std::uint16_t type) const;

  ObjectTable objects_;
  std::map<std::int16_t, std::unordered_set<std::int32_t>> by_class_;
  std::unordered_multimap<std::string, std::int32_t> by_name_;
  std::unordered_map<std::int32_t, Referrers> referrers_;
};

/// A reference or a list, as the ids it names.
[[nodiscard]] std::vector<std::int32_t> named_ids(const Value& value);

}  // namespace vxstore
