// From a program record to a context's parameters, trace and log.

#include "system/identity.h"
#include "vxutil/context.h"
#include "vxutil/settings.h"
#include "vxutil/trace.h"

namespace vxutil {

/// What is kept of the record, to follow later changes of the parameter files.
struct ProgramSettings {
  std::optional<TraceSettings> trace;
  std::optional<OutputSettings> log;
};

namespace {

using Failure = std::optional<vxutil_error_record>;

constexpr const char* default_base = "tarvix";

const char* either(const char* text, const char* fallback = "") {
  return text != nullptr ? text : fallback;
}

Failure as(ErrorCode code, const vxutil_error_record& cause) {
  return vxutil_error_record{code, cause.arguments};
}

std::string value_or(const ParameterTable& table, std::string_view key, const std::string& usual) {
  const auto value = vxutil_param_get_value(table, key);
  return value && !value->empty() ? *value : usual;
}

Result<std::string> output_name(const ParameterTable& table, const OutputSettings& settings) {
  const std::string base = value_or(table, settings.file_key, settings.base);
  if (base == Stream::console) return base;
  const std::string directory = value_or(table, settings.directory_key, settings.directory);
  auto name = vxutil_build_file_name({.directory = directory.c_str(),
                                      .base = base.c_str(),
                                      .extension = settings.extension.c_str()});
  if (name && vxutil_param_get_bool(table, settings.unique_key).value_or(false)) {
    const auto dot = name->find_last_of("./");
    name->insert((*name)[dot] == '.' ? dot : name->size(), format("_%u", {sys::process_id()}));
  }
  return name;
}

OutputSettings output_settings(const vxutil_file_spec& spec, const char* extension) {
  return {.directory = spec.directory != nullptr ? spec.directory : vxutil_default_dir(),
          .base = either(spec.base, default_base),
          .extension = either(spec.extension, extension)};
}

ProgramSettings settings_of(const vxutil_program_record& record) {
  ProgramSettings settings;
  if ((record.flags & VXUTIL_TRACE) != 0) {
    settings.trace = {.output = output_settings(record.trace_file, "trc"),
                      .level_key = either(record.trace_level_key),
                      .mask_key = either(record.trace_mask_key),
                      .functions_key = either(record.trace_functions_key)};
    settings.trace->output.file_key = either(record.trace_file_key);
    settings.trace->output.directory_key = either(record.trace_directory_key);
    settings.trace->output.unique_key = either(record.trace_unique_key);
    if (record.banner_product != nullptr) {
      settings.trace->heading = vxutil_version_banner(record.banner_product, record.version) + "\n";
    }
  }
  if ((record.flags & VXUTIL_LOG) != 0) {
    settings.log = output_settings(record.log_file, "log");
    settings.log->file_key = either(record.log_file_key);
    settings.log->directory_key = either(record.log_directory_key);
  }
  return settings;
}

Failure name_parameter_file(ParameterFile& file, const vxutil_file_spec& given,
                            const char* usual_directory) {
  vxutil_file_spec spec = admin_file(either(given.base, default_base));
  spec.directory = either(given.directory, usual_directory);
  spec.extension = either(given.extension, spec.extension);
  auto name = vxutil_build_file_name(spec);
  if (!name) return as(error::bad_parameter_file, name.failure());
  file.name = std::move(*name);
  return std::nullopt;
}

Failure name_parameter_files(vxutil_global_context& context, const vxutil_program_record& record) {
  if ((record.flags & VXUTIL_SYSTEM_PARAMETERS) != 0) {
    auto failure = name_parameter_file(context.system_parameters, record.system_parameters, "");
    if (failure) return failure;
  }
  const auto home = vxutil_home_dir();
  if ((record.flags & VXUTIL_LOCAL_PARAMETERS) == 0 || record.server_side != 0 || !home) {
    return std::nullopt;
  }
  return name_parameter_file(context.local_parameters, record.local_parameters, home->c_str());
}

std::optional<FileStamp> stamp_of(const ParameterFile& file) {
  return file.name.empty() ? std::nullopt : sys::file_stamp(file.name);
}

Failure read_parameters(vxutil_global_context& context, const ProgramSettings& settings) {
  ParameterFile files[] = {context.system_parameters, context.local_parameters};
  ParameterTable table;
  std::vector<vxutil_error_record> complaints;
  for (ParameterFile& file : files) {
    file.stamp = stamp_of(file);
    const auto failure = file.found() ? vxutil_param_load(table, file.name) : std::nullopt;
    file.failed = failure.has_value();
    if (failure) complaints.push_back(*failure);
  }

  if (settings.log) {
    auto name = output_name(table, *settings.log);
    if (!name) return as(error::bad_log_file, name.failure());
    context.log.open(std::move(*name));
  }
  for (const auto& complaint : complaints) {
    context.log.write(vxutil_errrec_text(context, complaint) + "\n");
  }
  if (settings.trace) {
    if (auto failure = set_up_trace(context, table, *settings.trace)) return failure;
  }

  // Last, so that a reading which failed is tried again.
  context.parameters = std::move(table);
  context.system_parameters = std::move(files[0]);
  context.local_parameters = std::move(files[1]);
  return std::nullopt;
}

}  // namespace

Failure set_up_trace(vxutil_global_context& context, const ParameterTable& table,
                     const TraceSettings& settings) {
  Tracer& trace = context.trace;
  auto name = output_name(table, settings.output);
  if (!name) return as(error::bad_trace_file, name.failure());
  trace.stream.open(std::move(*name), settings.heading);

  if (!settings.level_key.empty()) {
    const std::string text = value_or(table, settings.level_key, "OFF");
    const auto level = vxutil_trace_level_parse(text);
    if (!level) vxutil_msg_print(context, error::not_a_trace_level, {settings.level_key, text});
    trace.level = level.value_or(0);
  }
  const auto mask = vxutil_param_get_long(table, settings.mask_key);
  trace.mask = mask ? static_cast<std::uint32_t>(*mask) : Tracer::all_levels;
  trace.functions.clear();
  for (std::size_t index = 1;; ++index) {
    const auto function = vxutil_param_get_value(table, settings.functions_key, index);
    if (!function || function->empty()) return std::nullopt;
    trace.functions.push_back(*function);
  }
}

Failure configure(vxutil_global_context& context, const vxutil_program_record& record) {
  auto settings = make_owned<ProgramSettings>(settings_of(record));
  if (auto failure = name_parameter_files(context, record)) return failure;
  if (auto failure = read_parameters(context, *settings)) return failure;
  context.settings = std::move(settings);
  return std::nullopt;
}

}  // namespace vxutil

vxutil::Result<bool> vxutil_param_refresh(vxutil_global_context& context) {
  const auto changed = [](const vxutil::ParameterFile& file) {
    return vxutil::stamp_of(file) != file.stamp;
  };
  if (!context.settings) return false;
  if (!changed(context.system_parameters) && !changed(context.local_parameters)) return false;
  if (auto failure = vxutil::read_parameters(context, *context.settings)) return *failure;
  return true;
}
