#pragma once

// The SNMP version 1 engine with which the names control reads and sets a names server's
// statistics: messages in memory, their BER form on a names-server stream, object identifiers and
// the search of one in a MIB. Matching replies to requests, time-outs and retries are the caller's.
//
// The engine writes INTEGERs in two's complement, as SNMP peers read them; the codec's own signed
// INTEGER is the names servers' sign and magnitude, which it does not use.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "vxlink/names/ber_codec.h"
#include "vxutil/bytes.h"
#include "vxutil/memory.h"
#include "vxutil/result.h"
#include "vxutil/vxutil.h"

namespace nmp {

inline constexpr int facility = 9;

namespace error {
using vxutil::ErrorCode;
// 1 to 5 are the error-status values of a reply.
inline constexpr ErrorCode too_big{facility, 1};
inline constexpr ErrorCode no_such_name{facility, 2};
inline constexpr ErrorCode bad_value{facility, 3};
inline constexpr ErrorCode read_only{facility, 4};
inline constexpr ErrorCode general_failure{facility, 5};
inline constexpr ErrorCode internal{facility, 6};
inline constexpr ErrorCode io_failure{facility, 7};
inline constexpr ErrorCode unsupported_version{facility, 8};
inline constexpr ErrorCode initialization_failed{facility, 9};
inline constexpr ErrorCode memory_exhausted{facility, 10};
inline constexpr ErrorCode cannot_encode{facility, 11};
inline constexpr ErrorCode no_memory_for_message{facility, 1001};
inline constexpr ErrorCode no_memory_for_variables{facility, 1002};
inline constexpr ErrorCode no_memory_to_grow_variables{facility, 1003};
}  // namespace error

/// The longest object identifier that the engine makes or reads.
inline constexpr std::size_t max_arcs = 128;
/// The longest name that a trace line shows.
inline constexpr std::size_t max_traced_name = 255;

}  // namespace nmp

// The object-identifier errors of the codec's facility.
namespace npl::error {
inline constexpr ErrorCode oid_unterminated{facility, 418};
inline constexpr ErrorCode oid_arc_too_long{facility, 419};
inline constexpr ErrorCode oid_too_many_arcs{facility, 420};
inline constexpr ErrorCode no_memory_for_oid_text{facility, 1003};
inline constexpr ErrorCode no_memory_for_oid_copy{facility, 1004};
inline constexpr ErrorCode no_memory_for_octets{facility, 1005};
inline constexpr ErrorCode no_memory_for_oid{facility, 1006};
}  // namespace npl::error

/// An object identifier: its arcs, at most nmp::max_arcs of them.
struct nmp_oid {
  vxutil::Vector<std::uint32_t> arcs;

  [[nodiscard]] std::uint32_t count() const { return static_cast<std::uint32_t>(arcs.size()); }
};

/// What a variable holds. The names are those of the message trace.
enum nmp_syntax : std::uint8_t {
  nmp_null = 0,
  nmp_number = 1,
  nmp_octet_string = 2,
  nmp_object_id = 3,
  nmp_received_null = 4,  ///< a NULL that came on the wire
  nmp_ip_address = 5,
  nmp_counter = 6,
  nmp_gauge = 7,
  nmp_time_ticks = 8,
  nmp_opaque = 9,
  nmp_abstract = 10,  ///< the table and entry nodes of a MIB
};

enum : std::uint8_t {
  nmp_flag_yes_no = 0x08,  ///< the number is shown as on or off
  nmp_flag_text = 0x10,    ///< the octets are text, sent as an OCTET STRING
};

/// A variable binding of a message, or a slot of a MIB.
struct nmp_variable {
  nmp_oid name;
  std::uint16_t statistic_id = 0;  ///< MIB slots: the message that labels the statistic, or 0
  nmp_syntax syntax = nmp_null;
  std::uint8_t flags = 0;
  std::uint32_t number = 0;  ///< syntax number (as two's complement), counter, gauge, time ticks
  std::string octets;        ///< syntax octet string, IP address, opaque
  nmp_oid object;            ///< syntax object id

  [[nodiscard]] std::uint16_t length() const { return static_cast<std::uint16_t>(octets.size()); }
};

enum nmp_pdu_type : std::uint16_t {
  nmp_get_request = 0,
  nmp_get_next_request = 1,
  nmp_get_response = 2,
  nmp_set_request = 3,
  nmp_trap = 4,
};

/// One SNMP version 1 message.
struct nmp_message {
  vxutil::Vector<nmp_variable> variables;
  std::string community;
  std::uint16_t pdu_type = nmp_get_request;
  std::uint32_t request_id = 0;  ///< 0 in a message to send: the engine numbers it
  std::uint16_t error_status = 0;
  std::uint16_t error_index = 0;
  std::uint32_t version = 0;
  // A received trap only.
  nmp_oid enterprise;
  std::string agent_address;
  std::uint32_t generic_trap = 0;
  std::uint32_t specific_trap = 0;
  std::uint32_t time_stamp = 0;
};

/// The engine's record in a context.
struct nmp_state {
  std::uint32_t last_request_id = 0;
};

/// A MIB built for searching: slots sorted by name, slot 0 the one-arc OID "0".
struct nmp_mib {
  vxutil::Vector<nmp_variable> slots;

  [[nodiscard]] std::uint16_t count() const { return static_cast<std::uint16_t>(slots.size()); }
};

/// How a name was found in a MIB.
enum nmp_match : std::uint16_t {
  nmp_exact = 0,
  nmp_table_index = 1,  ///< an instance of the slot's variable other than 0
  nmp_nearest = 2,      ///< the greatest slot below the name
};

// The engine. Each takes the context of the calling thread, records its errors there and gives 0
// or an error number of facility 9.

/// Makes the context's record on first use, after registering the engine's messages.
[[nodiscard]] int nmppini_init(vxutil_global_context* context, nmp_state** state);
int nmpidei_deinit(vxutil_global_context& context);

/// Encodes the message and writes it out through the codec. A request id of 0 is replaced by the
/// context's next one, in the caller's message, which stays the caller's.
[[nodiscard]] int nmpipmsg_put_message(vxutil_global_context& context, npl_context& codec,
                                       nmp_message& message);
/// Reads one message. `message` is made first and is the caller's also when decoding fails, to
/// keep what was read. A reply's error status is the result.
[[nodiscard]] int nmpigms_get_message(vxutil_global_context& context, npl_context& codec,
                                      vxutil::Owned<nmp_message>& message);
int nmpifmsg_free_message(vxutil_global_context& context, vxutil::Owned<nmp_message>& message);

/// The slot of `slots` under which the variable's name falls, and how.
[[nodiscard]] std::uint16_t nmpifnd_find_match(vxutil_global_context& context,
                                               const nmp_variable& variable,
                                               std::span<const nmp_variable> slots,
                                               nmp_match& kind);

// Object identifiers.

/// The order of a against b: -1, 0 or 1. `last_equal`, when given, gets the index of the last arc
/// before the first difference (-1 when the first arcs differ).
[[nodiscard]] int nmp_oid_compare(const nmp_oid& a, const nmp_oid& b, int* last_equal = nullptr);
/// Raises npl 1004 when memory runs out.
[[nodiscard]] nmp_oid nmp_oid_copy(vxutil_global_context& context, const nmp_oid& source);
/// Dotted numbers, each decimal, 0x hexadecimal or 0 octal; false when malformed. Raises npl 1003
/// when memory runs out. With `reverse` the last arc comes first.
[[nodiscard]] bool nmp_text_to_oid(vxutil_global_context& context, std::string_view text,
                                   bool reverse, nmp_oid& oid);
/// Dotted decimal in at most `room` - 1 characters; false when cut at an arc.
[[nodiscard]] bool nmp_oid_to_text(const nmp_oid& oid, std::size_t room, bool reverse,
                                   std::string& text);

// The element operations that only the engine needs.
[[nodiscard]] int npl_put_oid(npl_context* codec, npl_element* element, const nmp_oid& oid);
[[nodiscard]] int npl_get_oid(npl_context* codec, npl_element* element, nmp_oid& oid);
/// A primitive element of the content given.
[[nodiscard]] int nmp_put_primitive(npl_context* codec, npl_element* element,
                                    std::uint16_t universal_tag, vxutil::Bytes content);
/// A two's complement INTEGER in the fewest octets.
[[nodiscard]] int nmp_put_integer(npl_context* codec, npl_element* element, std::int32_t value);
/// A two's complement INTEGER of at most 4 octets.
[[nodiscard]] int nmp_get_integer(npl_context* codec, npl_element* element, std::int32_t& value);

/// Pushes (9, number) and gives the number.
int nmp_error(vxutil_global_context& context, vxutil::ErrorCode code);

/// The trace dump of a message, as sent or received.
void nmp_trace_message(vxutil_global_context& context, const nmp_message& message);
