// Looking a name up: each record type asked for is read as an attribute of the name's entry, and
// every value found becomes an answer.

#include <chrono>
#include <cstring>

#include "vxbas35w/vxbas35w.h"
#include "vxlink/naming/buffers.h"
#include "vxlink/naming/naming_errors.h"
#include "vxnds/state.h"
#include "vxutil/parameters.h"
#include "vxutil/trace.h"

namespace vxnds {
namespace {

using vxutil::Level;
using vxutil::TraceScope;
namespace nnc_error = nnf::nnc_error;
using Clock = std::chrono::steady_clock;

// The sizes of the buffers of one attribute read. No value longer than the result buffer can
// arrive, and none is ever cut.
constexpr std::size_t names_buffer_size = 4096;
constexpr std::size_t result_buffer_size = 2048;
constexpr std::size_t value_buffer_size = 2048;

struct AttributeMap {
  const char* type;
  const char* attribute;
};

// Record types that the directory knows under another name; the others are their own attribute.
constexpr AttributeMap vxnds_attr_map[] = {
    {"a.smd", "ZELKOR:KTPAddress"},
    {nullptr, nullptr},
};

// One call time-out bounds the whole lookup, however many record types it reads.
Clock::time_point lookup_deadline(const vxutil_global_context& context) {
  constexpr std::int32_t fallback = 30;
  const std::int32_t seconds =
      vxutil_param_get_long(context.parameters, "TARVIX.CALL_TIMEOUT").value_or(fallback);
  return Clock::now() + std::chrono::seconds(seconds > 0 ? seconds : fallback);
}

void set_time_left(const vxnds_state& state, Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  const auto milliseconds = static_cast<std::uint32_t>(std::max<std::int64_t>(left.count(), 0));
  (void)state.calls.set_context(state.directory, NW_CONTEXT_TIMEOUT, &milliseconds);
}

// Supplies no syntax: a record type that the framework does not know is refused with 426.
int vxndsqgmc(vxutil_global_context* context, void* /*state*/, const char* type,
              std::uint16_t length, std::uint32_t* /*syntax*/) {
  const TraceScope trace(context, "vxndsqgmc");
  trace(Level::dump, "No syntax for attribute %.*s\n", static_cast<int>(length), type);
  return 0;
}

std::string vxndsco2n(vxutil_global_context& context, const char* type) {
  const TraceScope trace(context, "vxndsco2n");
  for (const AttributeMap* row = vxnds_attr_map; row->type != nullptr; ++row) {
    // Record types match without regard to case, as they do in the framework, which asks for
    // "A.SMD".
    if (vxbas35w::equal_nocase(row->type, type)) {
      trace(Level::dump, "Translated ZNames attr %s into NDS attr %s\n", type, row->attribute);
      return row->attribute;
    }
  }
  trace(Level::dump, "Could not find translation for ZNames attribute %s. Using %s\n", type, type);
  return type;
}

// The two directory buffers of a read, freed however the read ends.
struct ReadBuffers {
  vxutil_global_context& context;
  const NetwareCalls& calls;
  nw_buffer* names = nullptr;
  nw_buffer* result = nullptr;

  ReadBuffers(vxutil_global_context& within, const NetwareCalls& entries)
      : context(within), calls(entries) {}
  ReadBuffers(const ReadBuffers&) = delete;
  ReadBuffers& operator=(const ReadBuffers&) = delete;
  ~ReadBuffers() { vxndsfreebuffers(); }

  void vxndsfreebuffers() {
    const TraceScope trace(context, "vxndsfreebuffers");
    if (names != nullptr) (void)calls.free_buf(names);
    if (result != nullptr) (void)calls.free_buf(result);
    names = result = nullptr;
  }
};

struct Read {
  const std::string& object;
  const std::string& attribute;
  const char* type;  // the copy in the message memory
  std::uint16_t type_length;
  std::uint8_t data_type;
};

// Appends an answer for each value of the attribute, until the answer list is full; a failure of
// the directory is returned as it is, and a value that the framework refuses is raised.
std::int32_t read_values(vxnds_state& state, const Read& read, ReadBuffers& buffers,
                         const TraceScope& trace) {
  vxutil_global_context& context = buffers.context;
  const NetwareCalls& calls = state.calls;
  if (const std::int32_t failed = calls.alloc_buf(names_buffer_size, &buffers.names)) {
    trace(Level::failure, "Cannot allocate NDS buffer for Names\n");
    return failed;
  }
  if (const std::int32_t failed = calls.alloc_buf(result_buffer_size, &buffers.result)) {
    trace(Level::failure, "Cannot allocate NDS buffer for Result\n");
    return failed;
  }
  if (const std::int32_t failed =
          calls.init_buf(state.directory, NW_OPERATION_READ, buffers.names)) {
    trace(Level::failure, "Initialization of Names buffer failed\n");
    return failed;
  }
  if (const std::int32_t failed =
          calls.put_attr_name(state.directory, buffers.names, read.attribute.c_str())) {
    trace(Level::failure, "NWDSPutAttrName failed\n");
    return failed;
  }

  std::int32_t iteration = NW_NO_ITERATION;
  do {
    std::int32_t result = calls.read(state.directory, read.object.c_str(), NW_INFO_VALUES, 0,
                                     buffers.names, &iteration, buffers.result);
    if (result < 0) return result;
    std::uint32_t attributes = 0;
    if ((result = calls.get_attr_count(state.directory, buffers.result, &attributes)) < 0) {
      trace(Level::failure, "NWDSGetAttrCount failed\n");
      return result;
    }
    for (std::uint32_t index = 0; index < attributes; ++index) {
      std::array<char, NW_MAX_ATTRIBUTE_BYTES> name{};
      std::uint32_t values = 0;
      std::uint32_t syntax = 0;
      if ((result = calls.get_attr_name(state.directory, buffers.result, name.data(), &values,
                                        &syntax)) < 0) {
        trace(Level::failure, "NWDSGetAttrName failed\n");
        return result;
      }
      // Every value counts, not only the first.
      for (std::uint32_t value_index = 0; value_index < values; ++value_index) {
        std::array<char, value_buffer_size> value{};
        std::size_t length = 0;
        if ((result = calls.get_attr_val(state.directory, buffers.result, syntax, value.data(),
                                         value.size(), &length)) < 0) {
          trace(Level::failure, "NWDSGetAttrVal failed\n");
          return result;
        }
        if (std::strcmp(name.data(), read.attribute.c_str()) != 0) continue;
        _NNFCRAA(&context, &state.answers, read.type, read.type_length, read.data_type,
                 value.data(), static_cast<std::uint16_t>(length));
        if (state.answers.count == nnf::most_answers) {
          trace(Level::notable, "Answer list full, further values not read\n");
          return NW_SUCCESS;
        }
      }
    }
  } while (iteration != NW_NO_ITERATION);
  return NW_SUCCESS;
}

// Reads one attribute of an entry; 0 or the recorded number of the failure.
int vxndsget(vxutil_global_context& context, vxnds_state& state, const Read& read) {
  const TraceScope trace(context, "vxndsget");
  // The buffers go after the failure is traced and mapped.
  ReadBuffers buffers{context, state.calls};
  const std::int32_t result = read_values(state, read, buffers, trace);
  if (result >= 0) return 0;
  trace(Level::failure, "Return value is 0x%x or %d\n", static_cast<unsigned>(result), result);
  const std::string_view subject =
      result == NW_NO_SUCH_ATTRIBUTE ? std::string_view(read.type) : read.object;
  return vxndserr(context, result, {.name = subject, .buffer_size = value_buffer_size});
}

// Reads the record type `type` of `object` into the answer list; raises its failure.
void query_type(vxutil_global_context& context, vxnds_state& state, const std::string& object,
                const char* type, const TraceScope& trace) {
  const auto length = static_cast<std::uint16_t>(std::strlen(type));
  trace(Level::dump, "Copying attribute string %s\n", type);
  auto* copy = static_cast<char*>(_NNFCMMAL(&context, &state.memory, length + 1));
  std::memcpy(copy, type, length + 1U);

  trace(Level::dump, "Obtaining syntax for attribute name %s\n", copy);
  std::uint32_t syntax = 0;
  _NNFCAGMD(&context, copy, length, &syntax, &state, vxndsqgmc);
  const auto data_type = static_cast<std::uint8_t>(syntax & 0xFF);
  if (data_type == 0) vxutil_err_raise(context, nnc_error::unknown_type, {copy});

  trace(Level::detail, "Translating attribute %s\n", copy);
  const std::string attribute = vxndsco2n(context, copy);
  trace(Level::detail, "Looking up name %s, attribute %s in NDS Tree\n", object.c_str(),
        attribute.c_str());
  if (vxndsget(context, state, {object, attribute, copy, length, data_type}) != 0) {
    vxutil_err_rethrow(context);
  }
}

bool asks_for_all(const char* const* types, std::uint16_t type_count) {
  return types == nullptr || type_count == 0 ||
         (type_count == 1 && (types[0] == nullptr || types[0][0] == '\0'));
}

}  // namespace

int vxndsqnm(vxutil_global_context* context, nnf_adapter* adapter, const char* name,
             std::uint16_t length, const char* const* types, std::uint16_t type_count,
             std::uint16_t /*flags*/, std::uint16_t* status, std::uint16_t* answer_count,
             char* answered_name, std::uint16_t answered_size, std::uint16_t* answered_length) {
  const TraceScope trace(context, "vxndsqnm");
  vxnds_state* state = nullptr;
  if (const int failed = vxnds_get_state(context, adapter, &state)) return failed;
  const std::string object(name, length == 0 ? std::strlen(name) : length);
  if (status != nullptr) *status = 0;

  if (asks_for_all(types, type_count)) {
    trace(Level::notable, "Attempt to query name %s for all attributes (not supported)\n",
          object.c_str());
    return vxutil_err_push(*context, nnf::unsupported, {adapter->entry->name});
  }

  trace(Level::dump, "Clearing old answers\n");
  _NNFCMMCL(context, &state->memory);
  _NNFCRCL(context, &state->answers);

  // The list counts the answers: its count cannot wrap, as a count of values could.
  const nnf_answer_list& answers = state->answers;
  const Clock::time_point deadline = lookup_deadline(*context);
  for (std::uint16_t index = 0; index < type_count; ++index) {
    const char* type = types[index] != nullptr ? types[index] : "";
    const std::size_t depth = context->errors.depth();
    const std::uint16_t answers_before = state->answers.count;
    set_time_left(*state, deadline);
    const int failed = vxutil::protect(*context, nnc_error::no_memory, [&] {
      query_type(*context, *state, object, type, trace);
      return 0;
    });
    if (failed == 0) continue;

    // The answers of a record type that failed are taken back; their slots serve again.
    state->answers.count = answers_before;
    trace(Level::dump, "Error querying attribute %s\n", type);
    if (answers.count > 0 || index + 1 < type_count) {
      trace(Level::dump, "Skipping attribute\n");
      context->errors.truncate(depth);
      continue;
    }
    trace(Level::dump, "Last attribute and no other records returned, signalling error\n");
    return failed;
  }
  if (answers.count == 0) return vxutil_err_push(*context, nnc_error::not_found, {object});

  trace(Level::detail, "Finished querying NDS database, %d record(s) retrieved\n",
        static_cast<int>(answers.count));
  if (answer_count != nullptr) *answer_count = answers.count;
  if (answered_name != nullptr && answered_size > 0) answered_name[0] = '\0';
  if (answered_length != nullptr) *answered_length = 0;
  return 0;
}

int vxndsans(vxutil_global_context* context, nnf_adapter* adapter, nnf_answer* answers,
             std::uint16_t room, std::uint16_t* count) {
  const TraceScope trace(context, "vxndsans");
  vxnds_state* state = nullptr;
  if (const int failed = vxnds_get_state(context, adapter, &state)) return failed;
  _NNFCRAN(context, &state->answers, answers, room, count);
  return 0;
}

}  // namespace vxnds
