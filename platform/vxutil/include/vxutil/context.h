#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "vxutil/errors.h"
#include "vxutil/files.h"
#include "vxutil/memory.h"
#include "vxutil/messages.h"
#include "vxutil/parameters.h"
#include "vxutil/stream.h"
#include "vxutil/tracer.h"
#include "vxutil/vxutil.h"

// What the libraries above keep in a context. The utility layer only ends their lives.
struct nmp_state;
struct nnc_client;
struct nnf_global;
struct nri_global;
struct ztv_global_area;

/// The record of one thread, which leads to its context.
struct vxutil_task_area {
  std::atomic<vxutil_global_context*> context = nullptr;
};

namespace vxutil {

struct ProgramSettings;

/// One of the two parameter files of a program, as it was at the last reading.
struct ParameterFile {
  std::string name;  ///< empty when the program reads no such file
  std::optional<FileStamp> stamp;
  bool failed = false;  ///< it has an error or cannot be read; the log says more

  [[nodiscard]] bool found() const { return stamp.has_value(); }
};

}  // namespace vxutil

struct vxutil_global_context {
  int users = 0;

  vxutil::ParameterFile system_parameters;
  vxutil::ParameterFile local_parameters;
  vxutil::ParameterTable parameters;  ///< both files; a local key overrides the system's
  vxutil::MessageCatalog messages;
  vxutil::ErrorStack errors;
  vxutil::Tracer trace;
  vxutil::Stream log;

  std::optional<std::minstd_rand> random;
  vxutil::Owned<vxutil::ProgramSettings> settings;  ///< null until a program record is given
  std::shared_ptr<vxutil_task_area> task;

  // Ended from the last to the first, before all of the above: each may use the earlier ones.
  vxutil::Owned<ztv_global_area> interface_area;
  vxutil::Owned<nri_global> routing;
  vxutil::Owned<nmp_state> snmp;
  vxutil::Owned<nnc_client> names_client;
  vxutil::Owned<nnf_global> naming;
};

/// The calling thread's area. It is made on first use and ends with the thread or its context,
/// whichever is later, so there is nothing to release.
[[nodiscard]] vxutil_task_area& vxutil_task_global();

/// Reads the parameter files again if one appeared, changed or went away, and follows their trace
/// and log keys. vxutil_init does this too. Gives whether anything had changed.
vxutil::Result<bool> vxutil_param_refresh(vxutil_global_context& context);

[[nodiscard]] std::uint16_t vxutil_random_next(vxutil_global_context& context);

namespace vxutil {

struct EndUse {
  void operator()(vxutil_global_context* context) const noexcept { vxutil_term(context); }
};

/// One use of a context.
using ContextUse = std::unique_ptr<vxutil_global_context, EndUse>;

/// vxutil_init for C++.
Result<ContextUse> attach(const vxutil_program_record* record = nullptr);

/// Sets up a context that belongs to no task, as vxutil_init does for the one that does.
[[nodiscard]] std::optional<vxutil_error_record> configure(vxutil_global_context& context,
                                                           const vxutil_program_record& record);

}  // namespace vxutil
