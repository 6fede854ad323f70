/*
 * Gives the statistics client its view of the configuration: parameter values, the state of the
 * parameter, trace and log files, message texts, and trials of name resolution and connection.
 * create() sets up the vxutil context that the object's other work goes through.
 * check_files_changed() compares file stamps and rereads the parameters when one differs. Both
 * trials report through a `warning` text, which carries the news of success as well. Free
 * functions build library paths and lay out descriptors for reading.
 */
#include "vxstat/core/client_config.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "system/module.h"
#include "vxlink/connect.h"
#include "vxlink/naming.h"
#include "vxlng32w/vxlng32w.h"
#include "vxutil/errors.h"
#include "vxutil/files.h"
#include "vxutil/messages.h"
#include "vxutil/parameters.h"

namespace vxstat {
namespace {

/// The version that the program's trace banner shows: 2.3.2.1.0.
constexpr std::uint32_t banner_version = 0x02302100;
constexpr const char* banner_product = "Tessaly";
constexpr const char* own_base = "TSYREPRT";

/// The facility that a lookup of a name that nobody knows leaves its error in.
constexpr int name_not_found = 406;

/// The texts that a program record points to, which must outlive the call that reads it.
struct RecordTexts {
  std::string home;
  std::string default_directory;
};

// The record holds bare pointers into `texts`, so both strings are filled first and must not
// change while the record is in use.
vxutil_program_record program_record(RecordTexts& texts) {
  texts.home = vxutil_home_dir().value_or("");
  texts.default_directory = vxutil_default_dir();
  vxutil_program_record record{};
  record.flags = VXUTIL_SYSTEM_PARAMETERS | VXUTIL_LOCAL_PARAMETERS | VXUTIL_TRACE | VXUTIL_LOG;
  record.version = banner_version;
  record.banner_product = banner_product;
  record.trace_directory_key = "TRACE_DIRECTORY_CLIENT";
  record.log_directory_key = "LOG_DIRECTORY_CLIENT";
  record.system_parameters = {.base = "tarvix", .extension = "zlk"};
  record.local_parameters = {.directory = texts.home.c_str(), .base = "tarvix", .extension = "zlk"};
  record.trace_file = {
      .directory = texts.default_directory.c_str(), .base = own_base, .extension = "trc"};
  record.log_file = {
      .directory = texts.default_directory.c_str(), .base = own_base, .extension = "log"};
  return record;
}

/// Where the client's own trace or log file lies.
struct ClientOutput {
  const char* directory_key;
  const char* file_key;
  const char* subdirectory;
  const char* extension;
};
constexpr ClientOutput client_trace = {"TRACE_DIRECTORY_CLIENT", "TRACE_FILE_CLIENT", "trace",
                                       "trc"};
constexpr ClientOutput client_log = {"LOG_DIRECTORY_CLIENT", "LOG_FILE_CLIENT", "log", "log"};

}  // namespace

std::string upper(std::string_view text) {
  std::string result(text);
  // The inner cast is needed because toupper() is undefined for negative values, which characters
  // above 127 have where char is signed.
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

// Ignores case; texts of different lengths are never the same.
bool same_text(std::string_view left, std::string_view right) {
  return std::ranges::equal(left, right, [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

std::unique_ptr<ClientConfig> ClientConfig::create(std::string& failure) {
  RecordTexts texts;
  const vxutil_program_record record = program_record(texts);
  // Zeroed, so `failure` becomes an empty text if vxutil_init() writes no reason.
  std::array<char, 256> text{};
  vxutil_global_context* context = nullptr;
  if (vxutil_init(&context, &record, text.data(), text.size()) != 0) {
    failure = text.data();
    return nullptr;
  }
  return std::unique_ptr<ClientConfig>(new ClientConfig(vxutil::ContextUse(context)));
}

ClientConfig::ClientConfig(vxutil::ContextUse context) : context_(std::move(context)) {
  // Without its file the texts are empty, which the pages and the report live with.
  (void)vxutil_msg_register(*context_, message_facility, "NETWORK", "NMM");
  (void)vxutil_msg_register(*context_, connect_facility, "NETWORK", "KTP");
  // Tracing stays off until trace_on(), whatever level the context came with.
  context_->trace.level = 0;
  // The paths must be in place before note_change() takes the first stamps, so that
  // check_files_changed() reports only later changes.
  system_file_.path = context_->system_parameters.name;
  local_file_.path = context_->local_parameters.name;
  (void)note_change(local_file_, local_seen_);
  (void)note_change(system_file_, system_seen_);
  read_client_files();
}

ClientConfig::~ClientConfig() {
  // Frees the naming libraries that a resolution loaded; 403 when none ran.
  (void)_NNFSDEI(context_.get());
}

// True when the file's stamp differs from the last one noted, or when a file that was there has
// gone. A disappearance is reported once, because `exists` is already false on the next call. An
// empty path counts as a missing file.
bool ClientConfig::note_change(ClientFile& file, std::optional<sys::FileStamp>& seen) const {
  const auto stamp = file.path.empty() ? std::nullopt : sys::file_stamp(file.path);
  if (!stamp) {
    const bool was_there = file.exists;
    file.exists = false;
    return was_there;
  }
  file.exists = true;
  // An empty `seen` differs from any stamp, so the first sighting counts as a change.
  if (seen == stamp) return false;
  seen = stamp;
  return true;
}

bool ClientConfig::check_files_changed() {
  // Both files are checked before deciding. Joining the calls with || would skip the second one
  // after a change in the first, and its own change would cause another refresh later.
  const bool local = note_change(local_file_, local_seen_);
  const bool system = note_change(system_file_, system_seen_);
  if (!local && !system) return false;
  // What the pages and the report show must be what the files hold now.
  (void)vxutil_param_refresh(*context_);
  // Comes after the refresh, because the new parameters may name other trace and log files.
  read_client_files();
  return true;
}

void ClientConfig::read_client_files() {
  trace_level_ = value("TRACE_LEVEL_CLIENT");
  const std::string default_directory = vxutil_default_dir();
  const auto locate = [&](const ClientOutput& output) {
    // Directory and file names are taken as spelt, since value() would turn them into capitals.
    // With neither parameter set, the trace file is built from the default directory, the base
    // "tarvix" and the extension "trc".
    std::string directory = spelt_value(output.directory_key);
    if (directory.empty()) directory = default_directory;
    std::string base = spelt_value(output.file_key);
    if (base.empty()) base = "tarvix";
    const vxutil_file_spec spec = {.product = "network",
                                   .subdirectory = output.subdirectory,
                                   .directory = directory.c_str(),
                                   .base = base.c_str(),
                                   .extension = output.extension};
    ClientFile file;
    file.path = vxutil_build_file_name(spec).value_or("");
    // A name that could not be built leaves the path empty and the file marked as missing.
    file.exists = !file.path.empty() && sys::file_stamp(file.path).has_value();
    return file;
  };
  trace_file_ = locate(client_trace);
  log_file_ = locate(client_log);
}

// A parameter that is no list counts as one entry if it has a value. Other failures count as no
// entries.
std::size_t ClientConfig::list_count(std::string_view key) const {
  const auto count = vxutil_param_list_count(context_->parameters, key);
  if (count) return *count;
  if (!count.failure().code.is(vxutil::error::not_a_list)) return 0;
  return spelt_value(key).empty() ? 0 : 1;
}

// A failed lookup gives an empty text, so callers cannot tell a missing parameter from an empty
// one.
std::string ClientConfig::spelt_value(std::string_view key, std::size_t index) const {
  return vxutil_param_get_value(context_->parameters, key, index).value_or("");
}

std::string ClientConfig::value(std::string_view key, std::size_t index) const {
  return upper(spelt_value(key, index));
}

std::string ClientConfig::message(int number, int option) const {
  if (option != VXUTIL_MSG_PLAIN && option != VXUTIL_MSG_NUMBERED) return {};
  return vxutil_msg_text(*context_, {message_facility, number}, option).value_or("");
}

std::string ClientConfig::numbered_message(int facility, int number) const {
  return vxutil_msg_text(*context_, {facility, number}, VXUTIL_MSG_NUMBERED).value_or("");
}

// Records only that the next trial is to be traced. `traced_` is set once resolve() or
// test_connection() runs in this state, and trace_off() does not clear it.
void ClientConfig::trace_on() {
  trace_attempt_ = true;
  context_->trace.level = vxutil::Tracer::max_level;
}

void ClientConfig::trace_off() {
  trace_attempt_ = false;
  context_->trace.level = 0;
}

// Looks the name up through the naming library and returns the address laid out for reading. On
// failure the Resolution is a default one.
Resolution ClientConfig::resolve(std::string_view name, std::string& warning) {
  if (trace_attempt_) traced_ = true;
  if (name.size() > descriptor_limit) {
    warning = message(msg::name_too_long);
    return {};
  }
  std::string name_buffer(name);
  // Pads the name with NULs to one character beyond the limit, so that even a name of full length
  // has a terminator.
  name_buffer.resize(descriptor_limit + 1);
  std::string address(descriptor_limit + 1, '\0');
  std::string answered(descriptor_limit + 1, '\0');
  auto name_length = static_cast<std::uint16_t>(name.size());
  std::uint16_t address_length = 0;
  std::uint16_t answered_length = 0;
  const int result = _NNFSN2A(
      context_.get(), name_buffer.data(), static_cast<std::uint16_t>(descriptor_limit),
      &name_length, address.data(), static_cast<std::uint16_t>(address.size()), &address_length,
      answered.data(), static_cast<std::uint16_t>(descriptor_limit), &answered_length);
  if (result != 0) {
    if (result == name_not_found) {
      // For an unknown name the error stack supplies the warning, without its trailing line feeds.
      // If the stack is empty, `warning` keeps what the caller passed in.
      std::string stack = vxutil_err_format(*context_);
      while (stack.ends_with('\n')) stack.pop_back();
      if (!stack.empty()) warning = std::move(stack);
    } else {
      warning = message(msg::resolution_failed);
    }
    // Must follow the formatting above, which reads the same errors. Without it they would still
    // be there at the next lookup.
    vxutil_err_clear(context_.get());
    return {};
  }
  Resolution resolution{.resolved = true};
  // Only the reported length counts; the rest of the buffer is padding.
  resolution.resolved_to = format_descriptor(address.substr(0, address_length));
  warning = message(msg::resolved);
  const char* service = nullptr;
  std::uint16_t service_length = 0;
  // The service is an extra: without it `resolved_from` stays empty and the name still counts as
  // resolved.
  if (_NNFSGSRV_GET_SERVICE(context_.get(), &service, &service_length) == 0 && service) {
    resolution.resolved_from.assign(service, service_length);
  }
  return resolution;
}

// Loads the connect library at run time, makes one connection and gives it up at once. Each step
// that fails leaves its own message and ends the trial.
void ClientConfig::test_connection(std::string_view name, std::string& warning) {
  if (trace_attempt_) traced_ = true;
  if (name.size() > descriptor_limit) {
    warning = message(msg::name_too_long);
    return;
  }
  const std::string path = sys::module_path("vxlink");
  // Stays in scope to the end of the function, so the library is still loaded when disconnect is
  // called.
  const auto library = sys::Module::load(path);
  if (!library) {
    warning = message(msg::no_connect_library) + " " + path;
    return;
  }
  auto* const connect = library->find<decltype(ZTVKTP)>("ztvktp");
  // Both entries must be present, although only the first is called here.
  if (connect == nullptr || library->find<decltype(ZTVCBKQDS)>("ztvcbkqds") == nullptr) {
    warning = message(msg::no_connect_entries) + " " + path;
    return;
  }
  std::array<std::uint8_t, 24> unused{};
  ztv_connect_out out{};
  ztv_handle handle{};
  std::uint16_t transfer_unit = 0;
  std::uint16_t error_word = 0;
  const std::uint16_t result =
      connect(name.data(), static_cast<std::uint16_t>(name.size()), unused.data(),
              ZTV_CONNECT_CLIENT, &out, &handle, &transfer_unit, &error_word, nullptr, nullptr);
  if (result != 0) {
    // The result doubles as the number of a message in the connect facility.
    warning = numbered_message(connect_facility, result);
    return;
  }
  // The outcome of disconnecting is ignored, since the trial has already succeeded.
  if (out.operations != nullptr) (void)out.operations->disconnect.call(&handle, 0);
  warning = message(msg::connected);
}

std::optional<std::string> library_path(std::string_view product, std::string_view subdirectory,
                                        std::string_view base, bool language) {
  std::string directory = vxutil_product_dir(product, subdirectory);
  // An unknown product directory gives nothing, rather than a path built on an empty directory.
  if (directory.empty()) return std::nullopt;
  std::string name(base);
  if (language) name += vxlng32w_get_info(vxlng32w::Item::language_suffix);
  return sys::module_path(directory, name);
}

// Puts nested brackets on lines of their own, three spaces deeper per level. "(A=(B=1)(C=2))"
// becomes "(A=", "   (B=1)", "   (C=2)" and ")", each on its own line.
std::string format_descriptor(std::string_view descriptor) {
  constexpr int step = 3;
  std::string text;
  int indent = 0;
  char previous = '\0';
  for (std::size_t index = 0; index < descriptor.size(); ++index) {
    const char c = descriptor[index];
    if (c == '(') {
      if (index != 0) text += '\n';
      // A surplus ")" can take the indent below zero, which the cast would turn into an enormous
      // count.
      text.append(static_cast<std::size_t>(std::max(indent, 0)), ' ');
      indent += step;
    } else if (c == ')') {
      indent -= step;
      // A bracket that closes a plain value stays on its line; one that directly follows another
      // ")" starts a new line at its opener's depth.
      if (previous == ')') {
        text += '\n';
        text.append(static_cast<std::size_t>(std::max(indent, 0)), ' ');
      }
    }
    text += c;
    previous = c;
  }
  return text;
}

}  // namespace vxstat
