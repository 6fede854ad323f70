/*
 * Names the numbers that the connect interface returns, 0 being success; numbers of a lower layer
 * that map_error keeps, such as 12570, reach the caller without a name here, and the entry points
 * return 16 bits, so a new value must stay below 65536.
 */
#pragma once

// The numbers that the connect interface returns. Their texts are in messages/ktp.msg.
namespace ztv::result {

inline constexpr int ok = 0;
inline constexpr int break_handled = 3111;
inline constexpr int end_of_file = 3113;
inline constexpr int not_enhanced_mode = 3121;
inline constexpr int would_block = 3123;
inline constexpr int no_memory = 6403;
inline constexpr int connect_failed = 6413;
inline constexpr int query_answered = 6418;

inline constexpr int send_failed = 12150;
inline constexpr int receive_failed = 12151;
inline constexpr int marker_not_sent = 12152;
inline constexpr int not_connected = 12153;
inline constexpr int unusable_name = 12154;
inline constexpr int bad_marker = 12155;
inline constexpr int less_than_done = 12157;
// Shares 12157 with less_than_done, so a caller cannot tell the two apart by the number.
inline constexpr int no_session_context = 12157;
inline constexpr int context_failed = 12158;
inline constexpr int context_trace_failed = 12159;
inline constexpr int unmapped = 12160;
inline constexpr int partly_done = 12161;
inline constexpr int descriptor_syntax = 12162;
inline constexpr int name_too_long = 12163;
inline constexpr int context_log_failed = 12164;
inline constexpr int context_parameters_failed = 12165;
inline constexpr int handed_over_descriptor = 12166;

}  // namespace ztv::result
