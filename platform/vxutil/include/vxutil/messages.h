#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "vxutil/format.h"
#include "vxutil/result.h"
#include "vxutil/vxutil.h"

namespace vxutil {

/// The message files that a context has registered. Each is read when its first text is needed.
class MessageCatalog {
 public:
  /// False when there is no such file. Registering a facility again changes nothing.
  [[nodiscard]] bool add(int facility, std::string_view product, std::string_view name);

  /// Null when the facility is not registered or has no such text.
  [[nodiscard]] const std::string* find(ErrorCode message);

  /// The name that the facility was registered under; a stand-in when it was not.
  [[nodiscard]] std::string name_of(int facility) const;

 private:
  struct Facility {
    std::string name;
    std::string path;
    std::optional<std::map<int, std::string>> texts;
  };

  std::map<int, Facility> facilities_;
};

}  // namespace vxutil

/// 0, error::no_message_file or error::no_memory, neither of which is recorded.
[[nodiscard]] int vxutil_msg_register(vxutil_global_context& context, int facility,
                                      std::string_view product, std::string_view name);

/// The text as its file has it, directives and all; see vxutil::format. `option` is
/// VXUTIL_MSG_PLAIN or VXUTIL_MSG_NUMBERED.
[[nodiscard]] std::optional<std::string> vxutil_msg_text(vxutil_global_context& context,
                                                         vxutil::ErrorCode message,
                                                         int option = VXUTIL_MSG_PLAIN);

/// Writes a warning to the log, as one line.
void vxutil_msg_print(vxutil_global_context& context, vxutil::ErrorCode message,
                      vxutil::Arguments arguments = {}) noexcept;
