// The names-file adapter, KTPNAMES: answers a query from the user's names file, or else from the
// system's, with one answer of the first record type asked for.

#include <cstring>
#include <string>

#include "vxlink/naming.h"
#include "vxlink/naming/adapters.h"
#include "vxlink/naming/buffers.h"
#include "vxlink/naming/names_client.h"
#include "vxlink/naming/names_files.h"
#include "vxlink/naming/naming_errors.h"
#include "vxutil/context.h"
#include "vxutil/trace.h"

namespace {

using vxutil::Level;
using vxutil::TraceScope;

/// The longest descriptor that a names file can give.
constexpr std::uint16_t address_room = 4096;
constexpr std::uint16_t list_capacity = 8;
/// The most that one block of the message memory holds.
constexpr std::size_t longest_block = 0xFFFF;

struct nnft_state {
  nnf_msg_memory memory{};
  nnf_answer_list answers{};
  const char* queried;  ///< the name of the last query, in the message memory; null before one
};

int init_state(vxutil_global_context* context, nnf_adapter* adapter) {
  auto* state = static_cast<nnft_state*>(vxutil_calloc(1, sizeof(nnft_state)));
  if (state == nullptr) return vxutil_err_push(*context, nnf::nnc_error::no_memory);
  const int failed = vxutil::protect(*context, nnf::nnc_error::no_memory, [&] {
    _NNFCMMIN(context, &state->memory, list_capacity);
    _NNFCRIN(context, &state->answers, list_capacity);
    return 0;
  });
  if (failed != 0) {
    _NNFCMMDE(context, &state->memory);
    _NNFCRDE(context, &state->answers);
    vxutil_free(state);
    return failed;
  }
  adapter->private_state = state;
  return 0;
}

// Looks a name up in the user's names file, then in the system's; 0, 404, 406 or 413.
int lookup(vxutil_global_context& context, std::string_view name, char* address, std::uint16_t size,
           std::uint16_t* length) {
  const TraceScope trace(context, "nnfotran", vxutil::Marks::none);
  *length = 0;
  nnc_client* client = nullptr;
  if (const int failed = nncpcin_maybe_init(&context, &client, 0)) return failed;

  trace(Level::internal, "Checking local ktpnames.zlk file\n");
  int result =
      nncp_lookup_names_file(context, nncp_local_names_file(*client), name, address, size, length);
  if (result != nnf::nnc_error::not_found) return result;
  context.errors.drop();

  trace(Level::internal, "Checking system ktpnames.zlk file\n");
  result =
      nncp_lookup_names_file(context, nncp_system_names_file(*client), name, address, size, length);
  if (result != nnf::nnc_error::not_found) return result;
  context.errors.drop();

  const std::string text(name);
  trace(Level::internal, "ktpnames.zlk entry for name \"%s\" not found\n", text.c_str());
  return nnf::nnc_error::not_found;
}

int nnftqnm(vxutil_global_context* context, nnf_adapter* adapter, const char* name,
            std::uint16_t length, const char* const* types, std::uint16_t type_count,
            std::uint16_t /*flags*/, std::uint16_t* response_flags, std::uint16_t* answer_count,
            char* answered_name, std::uint16_t answered_size, std::uint16_t* answered_length) {
  void* opaque = nullptr;
  if (const int failed = _NNFCIAUTO(context, adapter, &opaque, init_state)) return failed;
  auto& state = *static_cast<nnft_state*>(opaque);
  const TraceScope trace(context, "nnftqnm", vxutil::Marks::entry);
  const std::string_view given(name, length == 0 ? std::strlen(name) : length);
  const std::string name_text(given);

  std::string first_type;
  const int failed = vxutil::protect(*context, nnf::nnc_error::no_memory, [&] {
    if (response_flags != nullptr) *response_flags = 0;
    _NNFCMMCL(context, &state.memory);
    _NNFCRCL(context, &state.answers);
    state.queried = nullptr;
    if (given.size() < longest_block) {  // kept for the text of a failed fetch
      const auto size = static_cast<std::uint16_t>(given.size() + 1);
      auto* queried = static_cast<char*>(_NNFCMMAL(context, &state.memory, size));
      given.copy(queried, given.size());
      queried[given.size()] = '\0';
      state.queried = queried;
    }
    if (type_count > 0) {
      first_type = types[0];
      const auto type_length = static_cast<std::uint16_t>(first_type.size());
      auto* type = static_cast<char*>(_NNFCMMAL(context, &state.memory, type_length + 1));
      std::memcpy(type, first_type.c_str(), type_length + 1U);
      std::uint32_t syntax = 0;
      _NNFCAGMD(context, type, type_length, &syntax, nullptr, nullptr);

      vxutil::Vector<char> address(address_room, '\0');
      std::uint16_t address_length = 0;
      if (lookup(*context, given, address.data(), address_room, &address_length) != 0) {
        vxutil_err_raise(*context, nnf::nnc_error::not_found, {given});
      }
      trace(Level::detail, "Using ktpnames.zlk address %s for name %s\n", address.data(),
            name_text.c_str());
      _NNFCRAA(context, &state.answers, type, type_length, static_cast<std::uint16_t>(syntax),
               address.data(), address_length);
    }
    if (answer_count != nullptr) *answer_count = 1;
    return 0;
  });
  if (failed != 0) {
    trace(Level::dump, "Error querying %s of attribute %s errcode %d\n", name_text.c_str(),
          first_type.c_str(), failed);
    return failed;
  }
  if (const int too_small = nnf::copy_to_buffer(*context, answered_name, answered_size, given)) {
    return too_small;
  }
  if (response_flags != nullptr) *response_flags = 0;
  *answered_length = static_cast<std::uint16_t>(given.size());
  return 0;
}

int nnftans(vxutil_global_context* context, nnf_adapter* adapter, nnf_answer* answers,
            std::uint16_t maximum, std::uint16_t* count) {
  void* opaque = nullptr;
  if (const int failed = _NNFCIAUTO(context, adapter, &opaque, init_state)) return failed;
  const TraceScope trace(context, "nnftans", vxutil::Marks::entry);
  auto& state = *static_cast<nnft_state*>(opaque);
  _NNFCRAN(context, &state.answers, answers, maximum, count);
  if (static_cast<std::int16_t>(maximum) > 0) return 0;
  return vxutil_err_push(*context, nnf::nnc_error::not_found,
                         {state.queried != nullptr ? state.queried : ""});
}

/// Room for the default domain that qualifying with the flag set appends.
constexpr std::uint16_t domain_room = 255;

int nnftqua(vxutil_global_context* context, nnf_adapter* /*adapter*/, char* buffer,
            std::uint16_t size, std::uint16_t* length, std::uint16_t flag) {
  return nnf_qualify_with_default_domain(context, buffer, size, length, flag, domain_room);
}

int nnftdei(vxutil_global_context* context, nnf_adapter* adapter) {
  if (context == nullptr || adapter == nullptr) return 0;
  if (auto* state = static_cast<nnft_state*>(adapter->private_state)) {
    _NNFCMMDE(context, &state->memory);
    _NNFCRDE(context, &state->answers);
    vxutil_free(state);
    adapter->private_state = nullptr;
  }
  return 0;
}

constexpr nnf_method_vector names_file_methods = {
    .query = nnftqnm,
    .answers = nnftans,
    .qualify = nnftqua,
    .deinit = nnftdei,
};

}  // namespace

int nnftboot(vxutil_global_context* context, nnf_adapter* adapter) {
  const TraceScope trace(context, "nnftboot");
  adapter->methods = &names_file_methods;
  adapter->private_state = nullptr;
  return 0;
}
