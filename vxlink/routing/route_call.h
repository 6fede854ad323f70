#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vxlink/routing/routing_record.h"

// The steps of one routing call, which _NRICALL runs in a loop until a call is made or no route is
// left.

namespace routing {

/// What one routing call works with.
struct RouteCall {
  vxutil_global_context& context;
  vxsess_context* session;
  nri_global& global;
  vxsess_error& error;

  /// Sets the routing word.
  void set_error(int number) const { error.routing_error = static_cast<std::uint16_t>(number); }
};

/// What the route decision put into the route description.
enum class Decision {
  failed = -1,       ///< nothing; the routing word says why
  intermediate = 0,  ///< a hop on the way: a connection manager, a gateway, a hop of a source route
  destination = 1,   ///< the destination itself
  undecided = 2,     ///< nothing yet: the next step decides
};

/// What placing one call came to.
enum class Placement {
  connected = 0,
  failed = -1,
  another_route = 2,
};

/// The request types that the navigator answers.
namespace request {
inline constexpr unsigned manager_address = 9;
inline constexpr unsigned route = 20;
}  // namespace request

/// The parts of a navigator request, in the order of their meaning; they are sent as 1, 2, 4, 3, 5.
using RequestParts = std::array<const Binding*, 5>;

/// Chooses the one address to call next and adds it to the route description `route`.
[[nodiscard]] Decision nric2a(const RouteCall& call, Binding& descriptor, Binding& route);

/// Takes the addresses of the descriptor that lie in a local community: the first into `target`,
/// the others into the possible-address list.
[[nodiscard]] Decision nrigla(const RouteCall& call, Binding& descriptor, Binding& target,
                              const Binding* communities, Binding& failed_addresses);

/// The texts of one attempt: the address to call and the connect data that goes with it.
struct CallTexts {
  std::string address;
  std::string outgoing;
};

/// Places the session connect to the address in `route` and reads what comes back.
[[nodiscard]] Placement nricdt(const RouteCall& call, Binding& descriptor,
                               vxsess_connection* connection, Binding& route, CallTexts& texts,
                               nri_buffer& reply, vxsess_connect_info* info, bool address_list,
                               Decision decided);

/// Sends a request to a navigator and gives the first element of its answer.
[[nodiscard]] int nrigrt(vxutil_global_context& context, vxsess_context* session,
                         vxsess_error* failure, unsigned type, const RequestParts& parts,
                         std::optional<Binding>& answer);

/// Whether the FC element of a failed-address list names this community.
[[nodiscard]] bool community_failed(const Binding& failed_communities, std::string_view community);

}  // namespace routing

/// The address of a connection manager: `name` itself when it is an address text, else what a
/// navigator gives for that name. 0 or -1.
[[nodiscard]] int nrguga(vxutil_global_context& context, vxsess_context* session,
                         std::string_view name, std::optional<routing::Binding>& address);
