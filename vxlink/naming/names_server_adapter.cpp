// The names-server adapter, ZNAMES: every method is the names client's operation of the same job.
// It keeps no state of its own; the names client holds the last answer set.

#include <algorithm>
#include <array>

#include "vxlink/naming.h"
#include "vxlink/naming/adapters.h"
#include "vxlink/naming/names_client.h"
#include "vxutil/trace.h"

namespace {

/// The room for the default domain that qualifying with the flag set appends; the most that
/// either built-in adapter gives it.
constexpr std::uint16_t domain_room = 1024;
constexpr std::uint16_t max_domain_room = domain_room;

int nnfoqnm(vxutil_global_context* context, nnf_adapter* /*adapter*/, const char* name,
            std::uint16_t length, const char* const* types, std::uint16_t type_count,
            std::uint16_t flags, std::uint16_t* response_flags, std::uint16_t* answer_count,
            char* answered_name, std::uint16_t answered_size, std::uint16_t* answered_length) {
  std::uint32_t ttl = 0;  // not wanted here
  return nnci_query_name(context, name, length, types, type_count, flags, response_flags,
                         answer_count, &ttl, answered_name, answered_size, answered_length);
}

int nnfodnm(vxutil_global_context* context, nnf_adapter* /*adapter*/, const char* name,
            std::uint16_t length, std::uint16_t flags, std::uint16_t* response_flags) {
  return nnci_delete_name(context, name, length, flags, response_flags);
}

int nnforen(vxutil_global_context* context, nnf_adapter* /*adapter*/, const char* old_name,
            std::uint16_t old_length, const char* new_name, std::uint16_t new_length,
            std::uint16_t flags, std::uint16_t* response_flags) {
  return nnci_rename_name(context, old_name, old_length, new_name, new_length, 0, flags,
                          response_flags);
}

int nnfoupd(vxutil_global_context* context, nnf_adapter* /*adapter*/, const char* name,
            std::uint16_t length, const nnf_update* change, std::uint16_t flags,
            std::uint16_t* response_flags, char* answered_name, std::uint16_t answered_size,
            std::uint16_t* answered_length) {
  return nnci_update_name(context, name, length, 0, change, flags, response_flags, answered_name,
                          answered_size, answered_length);
}

int nnfoans(vxutil_global_context* context, nnf_adapter* /*adapter*/, nnf_answer* answers,
            std::uint16_t maximum, std::uint16_t* count) {
  return nnci_get_answers(context, answers, maximum, count);
}

/// What an adapter's walk was given, for the names client's walk to hand on.
struct WalkCaller {
  void* argument;
  nnf_walk_function function;
};

int nnfo_walk_callback(void* pair, std::uint16_t index, const char* name, std::uint16_t name_length,
                       std::uint32_t /*ttl*/, const nnf_answer* answers,
                       std::uint16_t answer_count) {
  const auto& caller = *static_cast<const WalkCaller*>(pair);
  return caller.function(caller.argument, index, name, name_length, answers, answer_count);
}

int nnfowlk(vxutil_global_context* context, nnf_adapter* /*adapter*/, std::uint16_t section,
            nnf_walk_function function, void* argument) {
  WalkCaller caller{argument, function};
  return nnci_walk_answers(context, section, nnfo_walk_callback, &caller);
}

int nnfoqua(vxutil_global_context* context, nnf_adapter* /*adapter*/, char* buffer,
            std::uint16_t size, std::uint16_t* length, std::uint16_t flag) {
  return nnf_qualify_with_default_domain(context, buffer, size, length, flag, domain_room);
}

int nnfovdn(vxutil_global_context* context, nnf_adapter* /*adapter*/, const char* name,
            std::uint16_t length) {
  return nnci_validate_domain_name(context, name, length);
}

int nnfosdd(vxutil_global_context* context, nnf_adapter* /*adapter*/, const char* name,
            std::uint16_t length) {
  return nnci_set_default_domain(context, name, length);
}

int nnfogdd(vxutil_global_context* context, nnf_adapter* /*adapter*/, char* buffer,
            std::uint16_t size, std::uint16_t* length) {
  return nnci_get_default_domain(context, buffer, size, length);
}

// The names client stops with the framework, not with this adapter.
int nnfodei(vxutil_global_context* /*context*/, nnf_adapter* /*adapter*/) { return 0; }

constexpr nnf_method_vector names_server_methods = {
    .query = nnfoqnm,
    .remove = nnfodnm,
    .rename = nnforen,
    .update = nnfoupd,
    .answers = nnfoans,
    .walk = nnfowlk,
    .qualify = nnfoqua,
    .validate_domain = nnfovdn,
    .set_default_domain = nnfosdd,
    .get_default_domain = nnfogdd,
    .deinit = nnfodei,
};

}  // namespace

int nnfoboot(vxutil_global_context* context, nnf_adapter* adapter) {
  const vxutil::TraceScope trace(context, "nnfoboot");
  adapter->methods = &names_server_methods;
  adapter->private_state = nullptr;
  return 0;
}

int nnf_qualify_with_default_domain(vxutil_global_context* context, char* buffer,
                                    std::uint16_t size, std::uint16_t* length, std::uint16_t flag,
                                    std::uint16_t domain_size) {
  if (flag == 0) return nnci_qualify_name(context, buffer, size, length);
  std::array<char, max_domain_room> domain{};
  std::uint16_t domain_length = 0;
  const auto room = std::min(domain_size, max_domain_room);
  if (const int failed = nnci_get_default_domain(context, domain.data(), room, &domain_length)) {
    return failed;
  }
  return nnci_append_domain(context, buffer, size, length, domain.data(), domain_length);
}
