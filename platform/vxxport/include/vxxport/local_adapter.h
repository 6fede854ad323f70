#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "vxutil/name_value.h"
#include "vxutil/vxutil.h"

// The records that the transport layer shares with the local-server adapter, which it loads at run
// time for kvq addresses, and the adapter's one entry. Every slot of the operation vector gives 0
// for success and -1 for failure; the number of a failure, where there is one, is in the error
// record.

/// A failure of the adapter as the transport layer sees it.
struct vxxport_error {
  std::uint16_t kind;         ///< 5 when a message read found nothing to read now
  std::uint16_t number;       ///< the adapter's error number, see vxlsrv::error
  std::uint16_t system_code;  ///< what the failing system call gave; 0 when it gave nothing
  std::uint16_t detail;
};

/// How many argument and environment strings an address can hold.
inline constexpr std::size_t vxxport_max_strings = 64;

/// What the transport layer makes of a kvq address for the adapter's connect.
struct vxxport_address {
  std::array<std::byte, 80> transport_own;  ///< the adapter never touches this
  std::uint16_t spawn;  ///< the server that the connection started, see vxutil/adapter.h
  std::array<std::byte, 6> unused;
  const char* program;  ///< the bare name of a program in the home's server/
  std::uint16_t program_length;
  const char* second_text;
  std::uint16_t second_length;
  const char* third_text;
  std::uint16_t third_length;
  const char* fourth_text;
  std::uint16_t fourth_length;
  const vxutil_nv_binding* first_binding;   ///< or null
  const vxutil_nv_binding* second_binding;  ///< or null
  std::int16_t bridge_value;                ///< handed on to the bridge that starts the server
  std::uint16_t bridge_word;                ///< the same
  /// Entry 0 starts the argument list: NUL-terminated strings back to back, ended by an empty one;
  /// by convention its first string is the program's name. Entry 1 is the second string or null.
  /// The start of the server may rewrite the list in place.
  std::array<char*, vxxport_max_strings> arguments;
  /// Entry 0 starts the environment list, in the same form. No server is given it.
  std::array<char*, vxxport_max_strings> environment;
};

struct vxlsrv_connection;
struct vxlsrv_op_vector;

/// The transport layer's handle of one connection.
struct vxxport_connection {
  vxlsrv_connection* adapter_connection;  ///< stored by the adapter's connect
  vxutil_global_context* context;         ///< traces go to its trace; null traces nothing
  std::array<std::byte, 6> transport_own;
  vxxport_error* error;
};

/// What connect tells the transport layer about a new connection.
struct vxxport_connect_info {
  std::uint16_t buffer_size;  ///< out: 512
  std::uint16_t connected;    ///< out: 1
  std::uint16_t flags;        ///< in: the connect flags; out: the connection's mode flags
  std::uint16_t options;      ///< out: 0x4280
  std::array<std::byte, 4> untouched;
  vxxport_address first_copy;
  vxxport_address second_copy;
};

/// The argument of the control slot.
struct vxxport_control_params {
  std::uint16_t value;  ///< flags or a length, in and out
  std::array<std::byte, 18> transport_own;
  char* buffer;
};

/// The operations of the adapter, slot by slot as the transport layer calls them.
struct vxlsrv_op_vector {
  using Check = int (*)(const void* protocol, const void* options, vxxport_address* address,
                        vxxport_error* error);
  using Connect = int (*)(std::uint16_t type, vxxport_address* address,
                          const vxlsrv_op_vector** vector, vxxport_connection* handle,
                          vxxport_connect_info* info, vxxport_error* error);
  using OnHandle = int (*)(vxxport_connection* handle);
  using Transfer = int (*)(vxxport_connection* handle, char* buffer, std::uint16_t* length);
  using Control = int (*)(vxxport_connection* handle, std::uint16_t code,
                          vxxport_control_params* params);
  using Answer = int (*)(vxxport_connection* handle, std::uint16_t* answer);
  using FourValues = int (*)(void*, void*, void*, void*, vxxport_error* error);
  using ThreeValues = int (*)(void*, void*, void*, vxxport_error* error);
  using Nothing = int (*)();

  Check check;                     // 0
  Check check_other;               // 1, refuses
  Connect connect;                 // 2
  OnHandle disconnect;             // 3
  Transfer write;                  // 4
  Transfer read;                   // 5
  Control control;                 // 6
  Nothing noop;                    // 7
  FourValues slot8;                // 8, refuses
  Answer more_data;                // 9
  ThreeValues slot10;              // 10, refuses
  std::array<OnHandle, 3> slot11;  // 11 to 13, refuse
  OnHandle slot14;                 // refuses and clears words 2 and 3 of the error record
  std::array<OnHandle, 2> slot15;  // 15 and 16, refuse
  OnHandle fail;                   // 17: -1, no error number
  OnHandle slot18;                 // refuses
  Transfer write_again;            // 19: as 4
  Transfer read_again;             // 20: as 5
  Transfer message_write;          // 21
  Transfer message_read;           // 22
  std::array<OnHandle, 2> slot23;  // 23 and 24, refuse
};

/// What the adapter's entry fills in.
struct vxxport_adapter_descriptor {
  std::array<std::byte, 4> transport_own;
  std::uint16_t banner_length;
  std::uint16_t name_length;  ///< without the NUL
  std::array<std::byte, 6> transport_more;
  const char* name;
  std::array<std::byte, 28> transport_rest;
  vxlsrv_op_vector operations;
  std::array<char, 128> banner;
};

/// Connect types.
enum : std::uint16_t {
  vxlsrv_connect_start = 1,  ///< start the server and open its channel
  vxlsrv_connect_type2 = 2,
  vxlsrv_connect_type3 = 3,
  vxlsrv_connect_spawned = 4,  ///< fails on every system
  vxlsrv_connect_type6 = 6,
  vxlsrv_connect_none = 7,  ///< succeeds without a connection
};

/// Connect flags and mode bits.
enum : std::uint16_t {
  vxlsrv_non_blocking = 0x0001,
  vxlsrv_refused_flags = 0x00e0,
  vxlsrv_known_flags = 0x00e1,
};

/// The adapter's entry, exported as _VXLSRVINI: fills the operating-system table, copies the vector
/// and the name into `descriptor` and writes the version banner. `unused` is not read.
extern "C" int vxlsrv_entry(void* unused,
                            vxxport_adapter_descriptor* descriptor) __asm__("_VXLSRVINI");
using vxlsrv_entry_function = int (*)(void* unused, vxxport_adapter_descriptor* descriptor);

/// The name under which a loader finds vxlsrv_entry.
inline constexpr const char* vxlsrv_entry_name = "_VXLSRVINI";
