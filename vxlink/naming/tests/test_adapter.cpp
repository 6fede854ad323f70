// A naming adapter in a library of its own, as the framework loads one. What it answers comes from
// the environment, so that a test can make it behave well or badly:
//   NAMING_TEST_ANSWERS   answers separated by '|', each "a:" (an address) or "t:" (a text) and
//                         its data
//   NAMING_TEST_ANNOUNCE  the answer count that its query reports, if not the number of answers

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "vxlink/naming.h"

namespace {

// The adapter's data between calls. It comes from vxutil_calloc, so no constructor runs and it
// starts as zero bytes; deinit() or a failed init() frees it.
struct State {
  nnf_msg_memory memory{};
  nnf_answer_list answers{};
};

// Hands the state to the adapter only once both parts are set up. After a failure private_state is
// left as it was, so nothing points to the freed block.
int init(vxutil_global_context* context, nnf_adapter* adapter) {
  auto* state = static_cast<State*>(vxutil_calloc(1, sizeof(State)));
  if (state == nullptr) return 400;
  // vxutil_err_protect passes its function a single untyped pointer, so context and state travel
  // together in a pair.
  std::pair<vxutil_global_context*, State*> both{context, state};
  const int failed = vxutil_err_protect(
      context,
      [](void* argument) {
        auto& [within, made] = *static_cast<std::pair<vxutil_global_context*, State*>*>(argument);
        _NNFCMMIN(within, &made->memory, 2);
        _NNFCRIN(within, &made->answers, 2);
        return 0;
      },
      &both);
  // The failure may have come before the second part was set up; that part is then still all zero
  // bytes when it is released.
  if (failed != 0) {
    _NNFCMMDE(context, &state->memory);
    _NNFCRDE(context, &state->answers);
    vxutil_free(state);
    return failed;
  }
  adapter->private_state = state;
  return 0;
}

// An unset variable reads as an empty one; building a string from getenv's null pointer would be
// undefined.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

struct Query {
  vxutil_global_context* context;
  State* state;
  std::uint16_t count = 0;
};

// Replaces the previous answers with those in the environment. "a:(A=1)|t:plain" gives two: (A=1)
// as an address and plain as a text. An empty variable gives none. Each answer needs its prefix of
// two characters, as the data is taken from offset 2.
int fill(void* argument) {
  auto& query = *static_cast<Query*>(argument);
  _NNFCMMCL(query.context, &query.state->memory);
  _NNFCRCL(query.context, &query.state->answers);
  const std::string answers = environment("NAMING_TEST_ANSWERS");
  std::size_t start = 0;
  while (start < answers.size()) {
    std::size_t end = answers.find('|', start);
    if (end == std::string::npos) end = answers.size();
    const std::string answer = answers.substr(start, end - start);
    const bool address = answer.starts_with("a:");
    const char* type_name = address ? "a.smd" : "txt.smd";
    // Eight bytes just hold "txt.smd" and its NUL. The name lives in the state's memory, so it
    // lasts until the next query clears it.
    auto* type = static_cast<char*>(_NNFCMMAL(query.context, &query.state->memory, 8));
    std::strcpy(type, type_name);
    _NNFCRAA(query.context, &query.state->answers, type,
             static_cast<std::uint16_t>(std::strlen(type)), address ? NNF_DATA_ADDR : NNF_DATA_TEXT,
             answer.data() + 2, static_cast<std::uint16_t>(answer.size() - 2));
    ++query.count;
    start = end + 1;
  }
  return 0;
}

// Ignores the name asked for: each query delivers whatever the environment holds at that moment.
int query(vxutil_global_context* context, nnf_adapter* adapter, const char* /*name*/,
          std::uint16_t /*length*/, const char* const* /*types*/, std::uint16_t /*type_count*/,
          std::uint16_t /*flags*/, std::uint16_t* response_flags, std::uint16_t* answer_count,
          char* answered_name, std::uint16_t answered_size, std::uint16_t* answered_length) {
  void* opaque = nullptr;
  // Passing init here lets the state be made when a query needs it; booting the adapter allocates
  // nothing.
  if (const int failed = _NNFCIAUTO(context, adapter, &opaque, init)) return failed;
  Query filled{context, static_cast<State*>(opaque)};
  if (const int failed = vxutil_err_protect(context, fill, &filled)) return failed;
  *response_flags = 0;
  // The announced count may differ from the number of stored answers, so that a test can check
  // which of the two the framework follows.
  const std::string announce = environment("NAMING_TEST_ANNOUNCE");
  *answer_count =
      announce.empty() ? filled.count : static_cast<std::uint16_t>(std::atoi(announce.c_str()));
  if (answered_size > 0) answered_name[0] = '\0';
  *answered_length = 0;
  return 0;
}

// Must follow a successful query, since it uses private_state without creating it.
int answers(vxutil_global_context* context, nnf_adapter* adapter, nnf_answer* array,
            std::uint16_t maximum, std::uint16_t* count) {
  _NNFCRAN(context, &static_cast<State*>(adapter->private_state)->answers, array, maximum, count);
  return 0;
}

// Reports success and leaves the name as the caller gave it.
int qualify(vxutil_global_context* /*context*/, nnf_adapter* /*adapter*/, char* /*buffer*/,
            std::uint16_t /*size*/, std::uint16_t* /*length*/, std::uint16_t /*flag*/) {
  return 0;
}

// An adapter that was booted but never queried has no state to free. Clearing the pointer makes a
// second call harmless.
int deinit(vxutil_global_context* context, nnf_adapter* adapter) {
  if (auto* state = static_cast<State*>(adapter->private_state)) {
    _NNFCMMDE(context, &state->memory);
    _NNFCRDE(context, &state->answers);
    vxutil_free(state);
    adapter->private_state = nullptr;
  }
  return 0;
}

constexpr nnf_method_vector methods = {
    .query = query, .answers = answers, .qualify = qualify, .deinit = deinit};

}  // namespace

// The C linkage keeps the exported name unmangled, so the loader can look it up. The method table
// is static and is valid only while the library stays loaded.
extern "C" int _VXNDSBOOT(vxutil_global_context* /*context*/, nnf_adapter* adapter) {
  adapter->methods = &methods;
  adapter->private_state = nullptr;
  return 0;
}
