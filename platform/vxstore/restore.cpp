// A model built again from the rows of its file, believed only when they hold together: the file
// may have been damaged, or written by something else.
#include <cstdint>
#include <limits>
#include <string>

#include "platform/vxstore/handle.h"

namespace vxstore {
namespace {

constexpr std::int64_t lowest_id = 1;

std::string text_of(std::int64_t number) { return std::to_string(number); }

// A fault of the settings, or nothing.
std::optional<std::string> settings_fault(const SavedModel& saved) {
  if (saved.version &&
      (*saved.version < 0 || *saved.version > std::numeric_limits<std::uint32_t>::max())) {
    return "its version " + text_of(*saved.version) + " is no version";
  }
  if (saved.next_id &&
      (*saved.next_id < vxstore_first_user_id || *saved.next_id >= vxstore_none_id)) {
    return "its next id " + text_of(*saved.next_id) + " lies outside " +
           text_of(vxstore_first_user_id) + " to " + text_of(vxstore_none_id - 1);
  }
  return std::nullopt;
}

// An object's id must be one that the store could have given: a predefined one, or a user id
// that it gave before the saved next id. A lower next id would hand out an id that is in use.
std::optional<std::string> id_fault(std::int64_t id, std::int64_t next_id) {
  if (id < lowest_id || id >= vxstore_none_id) return "it holds the object id " + text_of(id);
  if (id >= vxstore_first_user_id && id >= next_id) {
    return "its object " + text_of(id) + " lies at or above its next id " + text_of(next_id);
  }
  return std::nullopt;
}

std::optional<std::string> objects_fault(const SavedModel& saved, Model& model) {
  const std::int64_t next_id = saved.next_id.value_or(vxstore_first_user_id);
  for (const auto& row : saved.objects) {
    if (auto fault = id_fault(row.id, next_id)) return fault;
    const auto class_id = static_cast<std::int16_t>(row.class_id);
    if (class_id != row.class_id || !model.create(class_id, static_cast<std::int32_t>(row.id))) {
      return "its object " + text_of(row.id) + " is of the unknown class " + text_of(row.class_id);
    }
  }
  return std::nullopt;
}

std::optional<std::string> values_fault(SavedModel& saved, Model& model) {
  for (auto& row : saved.values) {
    const auto attribute = static_cast<std::int16_t>(row.attribute);
    const auto id = static_cast<std::int32_t>(row.object);
    if (id != row.object || model.find(id) == nullptr) continue;  // a value of no object
    if (attribute != row.attribute) return "it holds the attribute " + text_of(row.attribute);
    for (auto target : named_ids(row.value)) {
      if (model.find(target) == nullptr) {
        return "its object " + text_of(id) + " names the object " + text_of(target) +
               ", which it does not hold";
      }
    }
    model.restore(id, attribute, std::move(row.value));
  }
  return std::nullopt;
}

}  // namespace

bool restore(SavedModel saved, Model& model, std::string& fault) {
  Model restored{Model::Empty{}};
  auto found = settings_fault(saved);
  if (!found) found = objects_fault(saved, restored);
  if (!found) found = values_fault(saved, restored);
  if (found) {
    fault = *found;
    return false;
  }
  restored.version = static_cast<std::uint32_t>(saved.version.value_or(0));
  restored.next_id = static_cast<std::int32_t>(saved.next_id.value_or(vxstore_first_user_id));
  model = std::move(restored);
  return true;
}

}  // namespace vxstore
