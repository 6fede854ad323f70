#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vxlink/routing.h"
#include "vxutil/context.h"
#include "vxutil/name_value.h"
#include "vxutil/parameters.h"

// The routing state of one context: what the routing files say, and what one routing call learns
// about interchanges and connection managers while it tries one route after another.

namespace routing {

using vxutil::Binding;

/// The routing error numbers, which a caller finds in the routing word of its error record.
namespace err {
inline constexpr int bad_descriptor = 12196;
inline constexpr int name_value = 12197;
inline constexpr int no_route = 12198;
inline constexpr int bad_route = 12199;
inline constexpr int no_memory = 12200;
inline constexpr int does_not_fit = 12201;
inline constexpr int bad_failed_list = 12202;
inline constexpr int no_address_left = 12203;
inline constexpr int bad_interchange_reply = 12204;
inline constexpr int session_failure = 12206;
inline constexpr int no_navigation_file = 12208;
inline constexpr int no_routing_record = 12209;
inline constexpr int bad_local_navigators = 12210;
inline constexpr int no_navigators = 12211;
inline constexpr int manager_without_name = 12212;
inline constexpr int manager_without_address = 12213;
inline constexpr int no_local_communities = 12214;
inline constexpr int bad_navigators = 12215;
inline constexpr int bad_managers = 12216;
inline constexpr int navigator_unreachable = 12217;
inline constexpr int manager_failed_already = 12218;
inline constexpr int address_without_community = 12219;
// What interchanges report.
inline constexpr int interchange_unreachable = 12229;
inline constexpr int interchange_network = 12230;
inline constexpr int interchange_no_connection = 12231;
inline constexpr int interchange_accept_failed = 12233;
inline constexpr int interchange_redirect = 12234;
inline constexpr int interchange_redirect_failed = 12235;
}  // namespace err

/// What the configuration files open with gives.
namespace config {
inline constexpr int opened = 0;
inline constexpr int missing = 111;
inline constexpr int unreadable = 103;
}  // namespace config

/// The texts that routing builds lie in buffers of this size; one that would not fit fails.
inline constexpr std::size_t work_buffer_size = 2048;

/// How many result descriptors a routing call keeps for its trace.
inline constexpr std::size_t result_slots = 5;
/// The longest interchange name that is kept with a result descriptor.
inline constexpr std::size_t interchange_name_length = 63;

inline constexpr std::uint16_t load_balancing_disabled = 0x0001;

}  // namespace routing

/// The routing record of a context, made by nrigbi and ended by nrigbd.
struct nri_global {
  nri_global();
  nri_global(const nri_global&) = delete;
  nri_global& operator=(const nri_global&) = delete;
  /// Closes the navigator connection, if one is open.
  ~nri_global();

  std::uint16_t flags = 0;
  /// Every address of every preferred connection manager, each with its manager's VXRELAYD_NAME.
  std::optional<routing::Binding> preferred_addresses;
  std::optional<routing::Binding> navigators;  ///< NAVIGATOR_LIST
  routing::Binding redirect;                   ///< DESCRIPTION with the address redirected to
  routing::Binding possible_addresses;         ///< ADDRESS_LIST kept for later attempts of a call
  std::optional<routing::Binding> local_communities;  ///< COMMUNITY_LIST
  routing::Binding failed_addresses;                  ///< FADRL with FC, FG and the communities
  routing::Binding redirect_failures;                 ///< FADRL of the FADR that redirected

  std::int16_t attempts = 0;  ///< preferred addresses taken by the current call
  std::int16_t start_index = 0;
  std::int16_t preferred_count = 0;
  std::int16_t local_community_count = 0;
  std::int16_t navigator_index = 0;
  std::uint16_t source_route_used = 0;
  std::uint16_t destination_addresses_used = 0;
  std::int16_t result_index = -1;
  bool navigation_off = false;
  bool navigator_connected = false;

  vxsess_connection navigator;
  vxsess_error navigator_error{};

  std::array<vxsess_error, routing::result_slots> results{};
  std::array<std::string, routing::result_slots> interchange_names;
};

namespace routing {

/// The failed-address list that a routing call starts from: the local communities and nothing
/// that failed.
[[nodiscard]] Binding fresh_failed_addresses(const nri_global& global);

/// Pushes a result descriptor for the trace of the routing call.
void push_result(nri_global& global, const vxsess_error& result, std::string_view interchange = {});

}  // namespace routing

/// Builds the routing record of a context from ktpnav.zlk and intchg.zlk. 0, or 12208 when the
/// navigation file is missing or names nothing, leave a record in place.
[[nodiscard]] int nrigbi(vxutil_global_context* context);
[[nodiscard]] int nrigbni(vxutil_global_context* context, std::string_view navigation_file,
                          bool read_interchange_file);
/// Ends the routing record of a context, if it has one.
void nrigbd(vxutil_global_context* context);

/// Reads a configuration file of the admin folder into `table`: 0, 111 missing or 103.
[[nodiscard]] int nri_open_config_file(vxutil_error_record* failure, vxutil::ParameterTable& table,
                                       std::string_view file_name);

/// Makes `binding` an outer list when it is a lone inner element, such as an ADDRESS that becomes
/// an ADDRESS_LIST. 0 when the path "outer/inner" is there already or the binding was wrapped; -1
/// for a binding of another kind.
[[nodiscard]] int nri_wrap_binding(vxutil_error_record* failure, routing::Binding& binding,
                                   std::string_view path, std::string_view inner,
                                   std::string_view empty_outer);

/// Removes every (VXRELAYD_NAME=...) element from an address text in place; gives its new length.
std::uint16_t nri_strip_vxrelayd_name(char* text, nri_buffer& buffer);
/// The same for a text of our own.
void nri_strip_vxrelayd_name(std::string& text);
