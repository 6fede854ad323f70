#pragma once

// What the naming framework and its two built-in adapters ask of the names client. The names client
// owns these; the framework only calls them.

#include <cstdint>

#include "vxlink/naming.h"
#include "vxutil/vxutil.h"

struct nnc_client;
struct nnc_names_file;

/// Starts the names client of a context unless it runs, and gives it; 0, 400, 401 or 403.
int nncpcin_maybe_init(vxutil_global_context* context, nnc_client** client,
                       std::uint16_t suggestion);
/// Stops it again; 0, 402 or 403.
int nnci_deinit(vxutil_global_context* context);

/// The two names files that a started client keeps: the user's own copy and the system's.
[[nodiscard]] nnc_names_file& nncp_local_names_file(nnc_client& client);
[[nodiscard]] nnc_names_file& nncp_system_names_file(nnc_client& client);

// The requests to names servers. Their answers stay in the client until the next request.
int nnci_query_name(vxutil_global_context* context, const char* name, std::uint16_t length,
                    const char* const* types, std::uint16_t type_count, std::uint16_t flags,
                    std::uint16_t* response_flags, std::uint16_t* answer_count, std::uint32_t* ttl,
                    char* answered_name, std::uint16_t answered_size,
                    std::uint16_t* answered_length);
int nnci_delete_name(vxutil_global_context* context, const char* name, std::uint16_t length,
                     std::uint16_t flags, std::uint16_t* response_flags);
int nnci_rename_name(vxutil_global_context* context, const char* name, std::uint16_t length,
                     const char* new_name, std::uint16_t new_length, std::uint32_t ttl,
                     std::uint16_t flags, std::uint16_t* response_flags);
int nnci_update_name(vxutil_global_context* context, const char* name, std::uint16_t length,
                     std::uint32_t ttl, const nnf_update* change, std::uint16_t flags,
                     std::uint16_t* response_flags, char* answered_name,
                     std::uint16_t answered_size, std::uint16_t* answered_length);
int nnci_get_answers(vxutil_global_context* context, nnf_answer* answers, std::uint16_t capacity,
                     std::uint16_t* count);

/// Called once for each object of a section, with the object's TTL besides what an adapter's walk
/// function is given.
using nnc_walk_function = int (*)(void* argument, std::uint16_t index, const char* name,
                                  std::uint16_t name_length, std::uint32_t ttl,
                                  const nnf_answer* answers, std::uint16_t answer_count);
int nnci_walk_answers(vxutil_global_context* context, std::uint16_t section,
                      nnc_walk_function function, void* argument);

// Names and the default domain.
int nnci_qualify_name(vxutil_global_context* context, char* name, std::uint16_t size,
                      std::uint16_t* length);
int nnci_append_domain(vxutil_global_context* context, char* name, std::uint16_t size,
                       std::uint16_t* length, const char* domain, std::uint16_t domain_length);
int nnci_validate_domain_name(vxutil_global_context* context, const char* name,
                              std::uint16_t length);
int nnci_set_default_domain(vxutil_global_context* context, const char* name, std::uint16_t length);
int nnci_get_default_domain(vxutil_global_context* context, char* buffer, std::uint16_t size,
                            std::uint16_t* length);

/// The qualify method of both built-in adapters: with flag 0 the names client's rule, otherwise
/// always the default domain appended, fetched into `domain_size` bytes; 404 when it needs more.
int nnf_qualify_with_default_domain(vxutil_global_context* context, char* buffer,
                                    std::uint16_t size, std::uint16_t* length, std::uint16_t flag,
                                    std::uint16_t domain_size);
