#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "system/files.h"
#include "vxutil/context.h"

// The status reporter's one configuration context: the program's utility-layer context, where the
// client's parameter, trace and log files are and whether they exist, and how to read parameter
// values and message texts.
namespace vxstat {

/// A file that the client uses, with its path as it is spelt.
struct ClientFile {
  std::string path;
  bool exists = false;
};

/// What a resolution of a service name gave.
struct Resolution {
  bool resolved = false;
  std::string resolved_to;    ///< the descriptor, one element a line
  std::string resolved_from;  ///< the naming method that answered
};

/// The message facility of the status reporter's own texts.
inline constexpr int message_facility = 34;
/// The facility of the connect interface's results.
inline constexpr int connect_facility = 4;

/// Numbers of the status reporter's messages that its code names.
namespace msg {
inline constexpr int resolved = 500;
inline constexpr int module_without_description = 502;
inline constexpr int not_a_descriptor = 503;
inline constexpr int resolution_failed = 504;
inline constexpr int connected = 505;
inline constexpr int no_resource_path = 506;
inline constexpr int no_resource_library = 507;
inline constexpr int name_too_long = 508;
inline constexpr int no_connect_library = 509;
inline constexpr int no_connect_entries = 510;
}  // namespace msg

/// The longest service name or descriptor that a connect accepts.
inline constexpr std::size_t descriptor_limit = 4096;

class ClientConfig {
 public:
  /// Makes the context and reads the client's files. Nothing, with `failure` saying why, when the
  /// context cannot be made.
  [[nodiscard]] static std::unique_ptr<ClientConfig> create(std::string& failure);

  ClientConfig(const ClientConfig&) = delete;
  ClientConfig& operator=(const ClientConfig&) = delete;
  ~ClientConfig();

  /// True when a parameter file appeared, went away or changed since it was last seen. The
  /// parameters and the client's trace settings are then read again.
  [[nodiscard]] bool check_files_changed();

  [[nodiscard]] const ClientFile& system_file() const { return system_file_; }
  [[nodiscard]] const ClientFile& local_file() const { return local_file_; }
  [[nodiscard]] const ClientFile& log_file() const { return log_file_; }
  [[nodiscard]] const ClientFile& trace_file() const { return trace_file_; }
  /// The first value of TRACE_LEVEL_CLIENT in upper case; empty when it is absent.
  [[nodiscard]] const std::string& trace_level() const { return trace_level_; }
  [[nodiscard]] std::string own_trace_file() const { return context_->trace.stream.name(); }
  [[nodiscard]] std::string own_log_file() const { return context_->log.name(); }
  [[nodiscard]] bool was_traced() const { return traced_; }

  /// How many values a parameter has: 1 for a single value that is not empty, 0 when absent.
  [[nodiscard]] std::size_t list_count(std::string_view key) const;
  /// Value `index` (from 1) of a parameter in upper case; empty when it cannot be read.
  [[nodiscard]] std::string value(std::string_view key, std::size_t index = 1) const;
  /// The same as it is spelt, for paths and names of files.
  [[nodiscard]] std::string spelt_value(std::string_view key, std::size_t index = 1) const;

  /// A text of the status reporter's messages; empty when it cannot be had. `option` 0 or 1.
  [[nodiscard]] std::string message(int number, int option = 0) const;
  /// A text of another facility, with its number in front.
  [[nodiscard]] std::string numbered_message(int facility, int number) const;

  /// Switches the program's own tracing to the highest level for one resolution or test.
  void trace_on();
  void trace_off();

  /// Resolves a service name. `warning` gets what the user should be told either way; it is left
  /// as it was when a missing name leaves no error text.
  [[nodiscard]] Resolution resolve(std::string_view name, std::string& warning);

  /// Places a call to the service and ends it at once; `warning` tells how it went.
  void test_connection(std::string_view name, std::string& warning);

 private:
  explicit ClientConfig(vxutil::ContextUse context);
  void read_client_files();
  bool note_change(ClientFile& file, std::optional<sys::FileStamp>& seen) const;

  ClientFile system_file_;
  ClientFile local_file_;
  ClientFile log_file_;
  ClientFile trace_file_;
  std::string trace_level_;
  vxutil::ContextUse context_;
  std::optional<sys::FileStamp> system_seen_;  ///< nothing: never seen, as on 1970-01-01
  std::optional<sys::FileStamp> local_seen_;
  bool traced_ = false;
  bool trace_attempt_ = false;
};

/// The path of a library of the product: libBASE.so in the product directory, with the language
/// suffix after the base name when asked for. Nothing when the directory cannot be named.
[[nodiscard]] std::optional<std::string> library_path(std::string_view product,
                                                      std::string_view subdirectory,
                                                      std::string_view base, bool language);

/// A descriptor laid out one parenthesised element a line, each level indented by three blanks.
[[nodiscard]] std::string format_descriptor(std::string_view descriptor);

/// Upper case, as the reporter shows parameter values.
[[nodiscard]] std::string upper(std::string_view text);

/// Equal without regard to case, as keys and service names are compared.
[[nodiscard]] bool same_text(std::string_view left, std::string_view right);

}  // namespace vxstat
