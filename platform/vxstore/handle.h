#pragma once

#include <string>
#include <vector>

#include "platform/vxstore/store.h"
#include "vxstore/vxstore.h"

/// An open store: the model, and what the host and the class library keep with it.
struct vxstore_store {
  vxutil_global_context* context = nullptr;
  std::string path;
  vxstore::Model model;
  vxstore_current_record* current = nullptr;
  std::vector<vxstore_class_record> class_list;  ///< ended by class -1
};

namespace vxstore {

/// The rows of a model's file, before they are believed.
struct SavedModel {
  struct ObjectRow {
    std::int64_t id, class_id;
  };
  struct ValueRow {
    std::int64_t object, attribute;
    Value value;
  };
  std::optional<std::int64_t> version, next_id;
  std::vector<ObjectRow> objects;  ///< by id
  std::vector<ValueRow> values;
};

/// Builds `model` from the rows when they hold together: every id within its range and below the
/// next id, every reference naming an object of the file. Otherwise false, with the fault.
[[nodiscard]] bool restore(SavedModel saved, Model& model, std::string& fault);

/// Reads the model of a file into `model`. 0, VXSTORE_NOT_A_STORE, VXSTORE_DAMAGED or
/// VXSTORE_FILE_FAILED, with the reason in `reason`. A file without tables is a new model.
int load(const std::string& path, Model& model, std::string& reason);

/// Replaces the file's model with `model` in one transaction.
int save(const std::string& path, const Model& model, std::string& reason);

}  // namespace vxstore
