#pragma once

#include <cstdint>
#include <string>

// Who is running, and on what. A name that cannot be had is empty.
namespace sys {

/// The system that the interfaces are to behave as on, chosen by ZELKOR_SYSTEM.
enum class SystemKind {
  nt,        ///< "nt", and the default
  win95,     ///< "95"
  enhanced,  ///< "3.1"
  standard,  ///< "standard": 3.1 without enhanced mode
};

[[nodiscard]] SystemKind system_kind() noexcept;

[[nodiscard]] std::uint32_t process_id() noexcept;
/// The calling thread's id, which for the first thread is the process id again.
[[nodiscard]] std::uint32_t thread_id() noexcept;
[[nodiscard]] std::string program_name();
[[nodiscard]] std::string user_name();
[[nodiscard]] std::string host_name();

}  // namespace sys
