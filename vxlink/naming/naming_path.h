#pragma once

#include <cstdint>
#include <string>

#include "vxlink/naming.h"
#include "vxlink/naming/naming_global.h"

namespace nnf {

/// The longest name that a lookup qualifies.
inline constexpr std::uint16_t max_name_length = 255;
/// The most answers that one lookup fetches.
inline constexpr std::uint16_t max_answers = 64;

/// The caller's side of a query, as the naming path hands it to each adapter.
struct Query {
  const char* const* types;
  std::uint16_t type_count;
  std::uint16_t flags;
  std::uint16_t* response_flags;
  std::uint16_t* answer_count;
  char* answered;
  std::uint16_t answered_size;
  std::uint16_t* answered_length;
};

/// Asks the adapters of the naming path in turn until one answers, which then is the current
/// adapter. `name` holds the name, and on success the name as that adapter qualified it.
int walk_read_path(vxutil_global_context& context, char* name, std::uint16_t name_size,
                   std::uint16_t* name_length, const Query& query);

/// Installs the naming path from the parameters, or else every adapter in table order.
int install_read_path(vxutil_global_context& context, nnf_global& global);

}  // namespace nnf
