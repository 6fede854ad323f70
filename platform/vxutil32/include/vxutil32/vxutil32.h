#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "vxutil/name_value.h"
#include "vxutil/vxutil.h"

// The utility layer as the 32-bit helpers of the local-server adapter use it: a context of their
// own for one call, traces, name-value text, and the start of a local server. Results are 0 for
// success unless stated.

/// A context made by nlstdgg. It belongs to no thread, and ends with nlstdstp.
struct vxutil32_context;

/// What a helper tells the layer about itself.
struct vxutil32_program_record {
  vxutil_program_record record;  ///< flags, banner, trace keys and the log file, as for vxutil
  const char* program;           ///< the helper's name, which its trace keys are built from
  std::uint32_t program_length;
};

/// The start of a server: filled by its caller, apart from the ids, in one block of
/// vxutil32_spawn_block_size plus its texts. The texts and lists lie in the block behind the
/// record.
struct vxutil32_spawn_record {
  std::uint32_t process_id;  ///< filled by snlpcsp
  std::uint32_t thread_id;   ///< filled by snlpcsp: the first thread of a process is 1
  /// Filled by snlpcsp: a descriptor held on the server from its start, so that a wait can watch
  /// it to its end; -1 when none was started. Whoever reads the record closes it.
  std::int32_t process_handle;
  std::array<std::byte, 4> unused;
  const char* program;  ///< a bare name of the home's server/ folder
  std::uint32_t program_length;
  const char* second_text;
  std::uint32_t second_length;
  const char* third_text;
  std::uint32_t third_length;
  const char* fourth_text;
  std::uint32_t fourth_length;
  vxutil_nv_binding* first_binding;
  vxutil_nv_binding* second_binding;
  std::array<std::byte, 8> unused_more;
  std::array<char*, 64> arguments;    ///< the server's arguments, the first its name; the rest null
  std::array<char*, 64> environment;  ///< recorded, but a server gets this process's environment
};

/// Makes a context from `record`; on failure `text` says why.
[[nodiscard]] int nlstdgg(vxutil32_context** context, const vxutil32_program_record* record,
                          char* text, std::size_t text_size, std::uint16_t* error);
/// Ends a context of nlstdgg. Accepts null.
void nlstdstp(vxutil32_context* context);

/// Writes one trace line, as vxutil_trace does. A null context traces nothing.
[[gnu::format(printf, 4, 5)]] void nldtr1(vxutil32_context* context, int level,
                                          const char* function, const char* format, ...);

/// Parses name-value text into a binding of its own, which nlnvdeb frees; `error` (may be null)
/// receives the number of a syntax error.
[[nodiscard]] int nlnvcrb(const char* text, std::size_t length, vxutil_nv_binding** binding,
                          int* error);
void nlnvdeb(vxutil_nv_binding* binding);

/// Starts the server that `record` describes and fills its ids and its handle. The program must be
/// a bare name; it is started from the home's server/ folder with the arguments of the record's
/// table.
[[nodiscard]] int snlpcsp(vxutil32_context* context, vxutil32_spawn_record* record);
