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

/// Reads the model of a file into `model`. 0, VXSTORE_NOT_A_STORE or VXSTORE_FILE_FAILED, with
/// the reason in `reason`.
int load(const std::string& path, Model& model, std::string& reason);

/// Replaces the file's model with `model` in one transaction.
int save(const std::string& path, const Model& model, std::string& reason);

}  // namespace vxstore
