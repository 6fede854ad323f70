#pragma once

// The directory adapter's private state: the directory client it loaded, its directory context, and
// the answers of its last query.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "netware/netware.h"
#include "system/module.h"
#include "vxlink/naming.h"
#include "vxutil/context.h"

namespace vxnds {

/// The entry points of the directory client, found by name.
struct NetwareCalls {
  nw_create_context* create_context = nullptr;
  nw_set_context* set_context = nullptr;
  nw_get_context* get_context = nullptr;
  nw_free_context* free_context = nullptr;
  nw_search* search = nullptr;  // found, never called
  nw_read* read = nullptr;
  nw_alloc_buf* alloc_buf = nullptr;
  nw_free_buf* free_buf = nullptr;
  nw_init_buf* init_buf = nullptr;
  nw_put_attr_name* put_attr_name = nullptr;
  nw_get_attr_count* get_attr_count = nullptr;
  nw_get_attr_name* get_attr_name = nullptr;
  nw_get_attr_val* get_attr_val = nullptr;
  nw_canonicalize_name* canonicalize_name = nullptr;
  nw_calls_init* calls_init = nullptr;
  nw_locale_conv* locale_conv = nullptr;
  nw_init_unicode_tables* init_unicode_tables = nullptr;
  nw_free_unicode_tables* free_unicode_tables = nullptr;
};

/// The three libraries of the directory client, in the order of loading.
enum class Library { net, calls, locale };
inline constexpr std::size_t library_count = 3;

struct vxnds_state {
  std::int32_t directory = 0;  ///< the directory context; 0 for none
  NetwareCalls calls;
  bool loaded = false;  ///< all entry points were found
  std::array<std::optional<sys::Module>, library_count> libraries;
  bool tables_ready = false;
  nnf_msg_memory memory{};    ///< the copies of the record-type names of the answers
  nnf_answer_list answers{};  ///< the answers of the last query
};

/// How many answers and record-type names the lists start with room for.
inline constexpr std::uint16_t list_capacity = 8;

/// The name context parameter.
inline constexpr const char* name_context_key = "names.nds.name_context";

/// Loads the directory client and finds its entry points; `loaded` says whether all were found.
void vxnds_load_libraries(vxutil_global_context& context, vxnds_state& state);

/// Makes the adapter's state; the init function of _NNFCIAUTO.
int vxndsinit(vxutil_global_context* context, nnf_adapter* adapter);

/// The adapter's state, made on first use: 0, 2 for a null context or adapter, or the init's
/// failure.
int vxnds_get_state(vxutil_global_context* context, nnf_adapter* adapter, vxnds_state** state);

/// Sets the name context from the parameter file, or reports the one that the directory client
/// has. 0 or a recorded number; a parameter-file failure other than an absent key is raised.
int vxndsidnc(vxutil_global_context& context, vxnds_state& state);

/// Records 411 for the name context of the parameter file, which cannot be set or read.
int name_context_failed(vxutil_global_context& context);

/// What a failure of the directory client is about: the name or attribute, or the buffer's size.
struct Subject {
  std::string_view name;
  std::size_t buffer_size = 0;
};

/// Records the number that a code of the directory client stands for, and gives it; 0 for 0.
int vxndserr(vxutil_global_context& context, std::int32_t code, const Subject& subject = {});

/// Records 404 for a text of `needed` bytes that a buffer of `size` bytes does not hold.
int too_small(vxutil_global_context& context, std::size_t size, std::size_t needed);

// The method slots.
int vxndsqnm(vxutil_global_context* context, nnf_adapter* adapter, const char* name,
             std::uint16_t length, const char* const* types, std::uint16_t type_count,
             std::uint16_t flags, std::uint16_t* status, std::uint16_t* answer_count,
             char* answered_name, std::uint16_t answered_size, std::uint16_t* answered_length);
int vxndsans(vxutil_global_context* context, nnf_adapter* adapter, nnf_answer* answers,
             std::uint16_t room, std::uint16_t* count);
int vxndsqua(vxutil_global_context* context, nnf_adapter* adapter, char* buffer, std::uint16_t size,
             std::uint16_t* length, std::uint16_t flag);
int vxndsvdn(vxutil_global_context* context, nnf_adapter* adapter, const char* name,
             std::uint16_t length);
int vxndssdd(vxutil_global_context* context, nnf_adapter* adapter, const char* name,
             std::uint16_t length);
int vxndsgdd(vxutil_global_context* context, nnf_adapter* adapter, char* buffer, std::uint16_t size,
             std::uint16_t* length);
int vxndsdei(vxutil_global_context* context, nnf_adapter* adapter);

}  // namespace vxnds
