// What the framework offers its adapters: private state on first use, the syntax of record types,
// memory for the texts of answers, and the list of answers itself.

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <string>

#include "vxlink/names/client.h"
#include "vxlink/names/values.h"
#include "vxlink/naming.h"
#include "vxlink/naming/buffers.h"
#include "vxlink/naming/naming_errors.h"
#include "vxutil/trace.h"

namespace {

using vxutil::Level;
using vxutil::TraceScope;

struct MetaType {
  std::string_view name;
  std::uint32_t syntax;
};

constexpr MetaType meta_types[] = {
    {"a.smd", NNF_DATA_ADDR},    {"v1addr.npd.omd", NNF_DATA_ADDR}, {"txt.smd", NNF_DATA_TEXT},
    {"oct.smd", NNF_DATA_OCTET}, {"meta.smd", NNF_DATA_META},       {"nv.smd", NNF_DATA_NVSTR},
    {"dn.smd", NNF_DATA_DOMAIN}, {"ctxt.smd", NNF_DATA_CTEXT},
};

template <class T>
T* allocate_zeroed(vxutil_global_context& context, std::size_t count) {
  void* block = vxutil_calloc(count == 0 ? 1 : count, sizeof(T));
  if (block == nullptr) vxutil_err_raise(context, nnf::nnc_error::no_memory);
  return static_cast<T*>(block);
}

template <class T>
T* grown(vxutil_global_context& context, T* array, std::size_t count) {
  void* block = vxutil_realloc(array, count * sizeof(T));
  if (block == nullptr) vxutil_err_raise(context, nnf::nnc_error::no_memory);
  return static_cast<T*>(block);
}

/// The slots that the block of an answer list of `capacity` holds. The capacity grows by one answer
/// at a time, the block by doubling, so that a long list is not copied again at every answer; the
/// slots beyond the capacity stay empty.
std::size_t room_of(std::uint16_t capacity) {
  return std::bit_ceil(std::max<std::size_t>(capacity, 1));
}

void free_value(const nng_value* value) {
  if (value != nullptr) (void)vxutil::reclaim(const_cast<nng_value*>(value));
}

// "type flags", two decimal numbers.
bool read_meta(std::string_view text, std::uint8_t& type, std::uint16_t& flags) {
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos) return false;
  unsigned type_number = 0;
  unsigned flag_number = 0;
  const auto first = std::from_chars(text.data(), text.data() + blank, type_number);
  const std::string_view rest = text.substr(blank + 1);
  const auto second = std::from_chars(rest.data(), rest.data() + rest.size(), flag_number);
  if (first.ec != std::errc{} || second.ec != std::errc{}) return false;
  type = static_cast<std::uint8_t>(type_number);
  flags = static_cast<std::uint16_t>(flag_number);
  return true;
}

// Builds the value of an answer with the names client's builders, and raises what they refuse.
void build_value(vxutil_global_context& context, std::uint8_t data_type, const void* data,
                 std::uint16_t length, nng_value& value) {
  using namespace nnf::nnc_error;
  // A text of length 0 is one that ends with its NUL; octets are taken as counted.
  const std::string_view text = nnf::text_of(static_cast<const char*>(data), length);
  int failed = 0;
  switch (data_type) {
    case NNF_DATA_TEXT:
    case NNF_DATA_NVSTR:
    case NNF_DATA_CTEXT: failed = nnci_make_text_value(&context, data_type, text, value); break;
    case NNF_DATA_OCTET:
      failed = nnci_make_octet_value(
          &context, {static_cast<const std::uint8_t*>(data), data == nullptr ? 0U : length}, value);
      break;
    case NNF_DATA_ADDR: failed = nnci_make_addr_value(&context, text, value); break;
    case NNF_DATA_DOMAIN: failed = nnci_make_domain_value(&context, text, value); break;
    case NNF_DATA_META: {
      std::uint8_t type = 0;
      std::uint16_t flags = 0;
      if (!read_meta(text, type, flags)) vxutil_err_raise(context, bad_meta_value);
      failed = nnci_make_meta_value(&context, type, flags, value);
      break;
    }
    default: vxutil_err_raise(context, bad_data_type, {data_type});
  }
  if (failed != 0) vxutil_err_rethrow(context);
}

}  // namespace

extern "C" int _NNFCIAUTO(vxutil_global_context* context, nnf_adapter* adapter, void** state,
                          nnf_init_function init) {
  if (context == nullptr) return nnf::no_context_result;
  if (adapter == nullptr) return vxutil_err_push(*context, nnf::no_adapter);
  int result = 0;
  if (adapter->private_state == nullptr) result = init(context, adapter);
  if (result == 0 && state != nullptr) *state = adapter->private_state;
  return result;
}

extern "C" void _NNFCAGMD(vxutil_global_context* context, const char* type, std::uint16_t length,
                          std::uint32_t* syntax, void* argument, nnf_syntax_callback callback) {
  const TraceScope trace(context, "nnfcagmd");
  const std::string name(nnf::text_of(type, length));
  trace(Level::dump, "Attempting to find metadata for type %s \n", name.c_str());
  for (const MetaType& meta : meta_types) {
    if (nnf::same_name(name, meta.name)) {
      trace(Level::detail, "Attribute name %s is a predefined meta type, syntax is %d.\n",
            name.c_str(), static_cast<int>(meta.syntax));
      *syntax = meta.syntax;
      return;
    }
  }
  trace(Level::dump, "Attribute name %s is not a predefined meta type.\n", name.c_str());
  if (callback != nullptr) {
    trace(Level::dump, "Trying adapter callback.\n");
    (void)callback(context, argument, name.data(), static_cast<std::uint16_t>(name.size()), syntax);
    return;
  }
  trace(Level::dump, "No adapter callback, attribute %s is invalid.\n", name.c_str());
  vxutil_err_raise(*context, nnf::nnc_error::unknown_type, {name});
}

extern "C" void _NNFCMMIN(vxutil_global_context* context, nnf_msg_memory* memory,
                          std::uint16_t capacity) {
  memory->blocks = allocate_zeroed<void*>(*context, capacity);
  memory->count = 0;
  memory->capacity = capacity;
}

extern "C" void* _NNFCMMAL(vxutil_global_context* context, nnf_msg_memory* memory,
                           std::uint16_t size) {
  if (memory->count == nnf::most_blocks) vxutil_err_raise(*context, nnf::nnc_error::no_memory);
  if (memory->count >= memory->capacity) {
    memory->blocks = grown(*context, memory->blocks, memory->capacity + 1U);
    ++memory->capacity;
  }
  void* block = vxutil_malloc(size == 0 ? 1 : size);
  if (block == nullptr) vxutil_err_raise(*context, nnf::nnc_error::no_memory);
  memory->blocks[memory->count++] = block;
  return block;
}

extern "C" void _NNFCMMCL(vxutil_global_context* /*context*/, nnf_msg_memory* memory) {
  for (std::uint16_t index = 0; index < memory->count; ++index) {
    vxutil_free(memory->blocks[index]);
    memory->blocks[index] = nullptr;
  }
  memory->count = 0;
}

extern "C" void _NNFCMMDE(vxutil_global_context* context, nnf_msg_memory* memory) {
  _NNFCMMCL(context, memory);
  vxutil_free(static_cast<void*>(memory->blocks));
  memory->blocks = nullptr;
  memory->capacity = 0;
}

extern "C" void _NNFCRIN(vxutil_global_context* context, nnf_answer_list* list,
                         std::uint16_t capacity) {
  list->answers = allocate_zeroed<nnf_answer>(*context, room_of(capacity));
  list->capacity = capacity;
  list->count = 0;
  list->cursor = 0;
}

extern "C" void _NNFCRAA(vxutil_global_context* context, nnf_answer_list* list, const char* type,
                         std::uint16_t type_length, std::uint16_t data_type, const void* data,
                         std::uint16_t data_length) {
  const TraceScope trace(context, "nnfcraa", vxutil::Marks::entry);
  if (list->count == nnf::most_answers) {
    // Its 16-bit count can say no more; the answers that it holds stay as they are.
    trace(Level::notable, "answer list is full, answer dropped\n");
    return;
  }
  if (list->count >= list->capacity) {
    const std::size_t room = list->answers != nullptr ? room_of(list->capacity) : 0;
    if (list->capacity + 1U > room) {
      const std::size_t more = std::max<std::size_t>(2 * room, 1);
      nnf_answer* answers = grown(*context, list->answers, more);
      std::fill(answers + room, answers + more, nnf_answer{});
      list->answers = answers;
    }
    ++list->capacity;
  }
  nnf_answer& slot = list->answers[list->count++];
  // A slot that served an earlier query shows nothing of it.
  free_value(slot.value);
  slot = {.type = type, .type_length = type_length, .value = nullptr};
  try {
    vxutil::Owned<nng_value> value = vxutil::raising_on_no_memory(
        *context, nnf::nnc_error::no_memory, [] { return vxutil::make_owned<nng_value>(); });
    build_value(*context, static_cast<std::uint8_t>(data_type & 0xFF), data, data_length, *value);
    slot.value = value.release();
  } catch (...) {
    slot = {};
    --list->count;
    throw;
  }
}

extern "C" void _NNFCRAN(vxutil_global_context* context, nnf_answer_list* list, nnf_answer* answers,
                         std::uint16_t maximum, std::uint16_t* copied) {
  const TraceScope trace(context, "nnfcran");
  if (copied != nullptr) *copied = 0;
  trace(Level::dump, "%d rrs requested, %d remaining, %d total\n", maximum,
        list->count - list->cursor, list->count);
  std::uint16_t done = 0;
  while (done < maximum && list->cursor < list->count)
    answers[done++] = list->answers[list->cursor++];
  if (copied != nullptr) *copied = done;
}

extern "C" void _NNFCRCL(vxutil_global_context* /*context*/, nnf_answer_list* list) {
  list->count = 0;
  list->cursor = 0;
}

extern "C" void _NNFCRDE(vxutil_global_context* /*context*/, nnf_answer_list* list) {
  if (list->answers != nullptr) {
    for (std::uint16_t index = 0; index < list->capacity; ++index)
      free_value(list->answers[index].value);
    vxutil_free(list->answers);
  }
  *list = {};
}
