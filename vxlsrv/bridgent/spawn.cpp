// The bridge of the named-pipe path: it turns the address into a spawn record and has the 32-bit
// utility layer start the server.
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <tuple>

#include "system/descriptor.h"
#include "vxlsrv/bridgent/vxbrgnt.h"
#include "vxutil32/vxutil32.h"

namespace {

constexpr const char* label = "vxbrgnt_spawn";
constexpr int notable = 4;
constexpr int detail = 9;

struct Text {
  const char* text;
  std::uint32_t length;
};

struct SpawnInput {
  std::array<Text, 4> texts;
  std::array<Text, 2> bindings;
  const char* arguments;
  const char* environment;
};

/// The context of one spawn, with the trace keys of the "lorvane" program.
vxutil32_context* make_context() {
  static constexpr const char* program = "lorvane";
  vxutil32_program_record record{};
  record.record.flags =
      VXUTIL_LOCAL_PARAMETERS | VXUTIL_SYSTEM_PARAMETERS | VXUTIL_TRACE | VXUTIL_LOG;
  record.record.version = 0x02303000;
  record.record.banner_product = "Lorvane Thunk Layer";
  record.record.trace_file_key = "trace_file_lorvane";
  record.record.trace_directory_key = "trace_directory_lorvane";
  record.record.trace_unique_key = "trace_unique_lorvane";
  record.record.trace_level_key = "trace_level_lorvane";
  record.record.log_file.base = "tty";
  record.program = program;
  record.program_length = static_cast<std::uint32_t>(std::strlen(program));
  vxutil32_context* context = nullptr;
  char text[255];
  std::uint16_t error = 0;
  return nlstdgg(&context, &record, text, sizeof(text), &error) == 0 ? context : nullptr;
}

/// The entry and exit lines of one of the bridge's steps.
class Traced {
 public:
  Traced(vxutil32_context* context, const char* step) : context_(context), step_(step) {
    nldtr1(context_, detail, step_, "entry\n");
  }
  Traced(const Traced&) = delete;
  Traced& operator=(const Traced&) = delete;
  ~Traced() { nldtr1(context_, detail, step_, "exit\n"); }

 private:
  vxutil32_context* context_;
  const char* step_;
};

/// Frees a spawn block and the bindings that it holds.
void discard(vxutil32_spawn_record* block) {
  nlnvdeb(block->first_binding);
  nlnvdeb(block->second_binding);
  std::free(block);
}

void free_record(vxutil32_context* context, vxutil32_spawn_record* record) {
  const Traced traced(context, "vxbrgnt_addrtrm");
  discard(record);
}

/// One table entry for each string of a list; a list of more strings than the table holds fails.
bool split_list(char* list, std::array<char*, 64>& table) {
  std::size_t index = 0;
  for (char* string = list; *string != '\0'; string += std::strlen(string) + 1) {
    if (index == table.size()) return false;
    table[index++] = string;
  }
  return true;
}

struct RecordDeleter {
  vxutil32_context* context;
  void operator()(vxutil32_spawn_record* record) const { free_record(context, record); }
};
using Record = std::unique_ptr<vxutil32_spawn_record, RecordDeleter>;

Record build_record(vxutil32_context* context, const SpawnInput& input) {
  const Traced traced(context, "vxbrgnt_addrini");
  const std::size_t arguments_length = vxbrgnt_list_length(input.arguments);
  const std::size_t environment_length = vxbrgnt_list_length(input.environment);
  std::size_t size = sizeof(vxutil32_spawn_record) + arguments_length + environment_length;
  for (const auto& text : input.texts) size += text.length + 1;
  auto* block = static_cast<vxutil32_spawn_record*>(std::calloc(1, size));
  if (block == nullptr) {
    nldtr1(context, notable, "vxbrgnt_addrini", "memory allocation error\n");
    return Record(nullptr, {context});
  }
  // Until it is built, the block is no record: a failure frees it without the record's release.
  std::unique_ptr<vxutil32_spawn_record, decltype(&discard)> made(block, discard);

  char* next = reinterpret_cast<char*>(block + 1);
  const std::array<std::pair<const char**, std::uint32_t*>, 4> fields = {{
      {&block->program, &block->program_length},
      {&block->second_text, &block->second_length},
      {&block->third_text, &block->third_length},
      {&block->fourth_text, &block->fourth_length},
  }};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (input.texts[i].text != nullptr)
      std::memcpy(next, input.texts[i].text, input.texts[i].length);
    *fields[i].first = next;
    *fields[i].second = input.texts[i].length;
    next += input.texts[i].length + 1;
  }

  int first_result = 0;
  int second_result = 0;
  if (input.bindings[0].text != nullptr && input.bindings[0].length != 0) {
    first_result =
        nlnvcrb(input.bindings[0].text, input.bindings[0].length, &block->first_binding, nullptr);
  }
  if (input.bindings[1].text != nullptr && input.bindings[1].length != 0) {
    second_result =
        nlnvcrb(input.bindings[1].text, input.bindings[1].length, &block->second_binding, nullptr);
  }
  if (first_result != 0 || second_result != 0) {
    made.reset();
    nldtr1(context, notable, "vxbrgnt_addrini", "nlnvcrb() returned %d, %d\n", first_result,
           second_result);
    return Record(nullptr, {context});
  }

  const std::array<std::tuple<const char*, std::size_t, std::array<char*, 64>*>, 2> lists = {{
      {input.arguments, arguments_length, &block->arguments},
      {input.environment, environment_length, &block->environment},
  }};
  for (const auto& [list, length, table] : lists) {
    if (length == 0) continue;
    std::memcpy(next, list, length);
    if (!split_list(next, *table)) {
      made.reset();
      nldtr1(context, notable, "vxbrgnt_addrini", "a list has more than %zu strings\n",
             table->size());
      return Record(nullptr, {context});
    }
    next += length;
  }
  return Record(made.release(), {context});
}

const char* or_none(const char* text) { return text != nullptr ? text : "<NONE>"; }

}  // namespace

std::size_t vxbrgnt_list_length(const char* list) {
  if (list == nullptr) return 0;
  for (std::size_t i = 0; i < vxbrgnt_list_limit; ++i) {
    if (list[i] == '\0' && list[i + 1] == '\0') return i + 2;
  }
  return 0;
}

std::int32_t vxbrgnt_spawn(std::uint32_t* process_id, std::uint32_t* thread_id, const char* program,
                           std::uint32_t program_length, const char* second_text,
                           std::uint32_t second_length, const char* third_text,
                           std::uint32_t third_length, const char* fourth_text,
                           std::uint32_t fourth_length, const char* first_binding,
                           std::uint32_t first_binding_length, const char* second_binding,
                           std::uint32_t second_binding_length, std::int32_t /*value*/,
                           std::uint32_t /*word*/, const char* arguments, const char* environment,
                           std::int32_t* process_handle) {
  if (process_handle != nullptr) *process_handle = -1;
  vxutil32_context* context = make_context();
  if (context == nullptr) return 0;
  std::int32_t result = 0;
  {
    const Traced traced(context, label);
    const SpawnInput input{
        {{{program, program_length},
          {second_text, second_length},
          {third_text, third_length},
          {fourth_text, fourth_length}}},
        {{{first_binding, first_binding_length}, {second_binding, second_binding_length}}},
        arguments,
        environment};
    Record record = build_record(context, input);
    if (!record) {
      nldtr1(context, notable, label, "vxbrgnt_addrini failed\n");
    } else {
      nldtr1(context, notable, label, "Program: %s\n", or_none(record->program));
      nldtr1(context, notable, label, "Arg0: %s\n", or_none(record->arguments[0]));
      nldtr1(context, notable, label, "Arg1: %s\n", or_none(record->arguments[1]));
      if (snlpcsp(context, record.get()) != 0) {
        nldtr1(context, notable, label, "Couldn't spawn Zelkor\n");
      } else {
        if (process_id != nullptr) *process_id = record->process_id;
        if (thread_id != nullptr) *thread_id = record->thread_id;
        sys::Descriptor held(record->process_handle);
        if (process_handle != nullptr) *process_handle = held.release();
        nldtr1(context, notable, label, "Success, PID = %lx, TID = %lx\n",
               static_cast<unsigned long>(record->process_id),
               static_cast<unsigned long>(record->thread_id));
        result = 1;
      }
    }
  }
  nlstdstp(context);
  return result;
}
