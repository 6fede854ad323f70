#include "vxutil32/vxutil32.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "system/process.h"
#include "vxutil/context.h"
#include "vxutil/format.h"
#include "vxutil/trace.h"

struct vxutil32_context {
  vxutil_global_context context;
};

namespace {

enum Failure { not_made = 1, no_program = 2, not_started = 3 };

/// Whether a trace line of `level` would be written.
bool tracing(const vxutil32_context* context, int level) {
  return context != nullptr && context->context.trace.level >= level;
}

}  // namespace

int nlstdgg(vxutil32_context** context, const vxutil32_program_record* record, char* text,
            std::size_t text_size, std::uint16_t* error) {
  if (context == nullptr || record == nullptr) return not_made;
  *context = nullptr;
  try {
    auto made = vxutil::make_owned<vxutil32_context>();
    if (const auto failure = vxutil::configure(made->context, record->record)) {
      if (text != nullptr)
        (void)vxutil::copy_cut("the trace or log cannot be set up", text, text_size);
      if (error != nullptr) *error = static_cast<std::uint16_t>(failure->code.number);
      return not_made;
    }
    *context = made.release();
    return 0;
  } catch (const std::bad_alloc&) {
    if (text != nullptr) (void)vxutil::copy_cut("out of memory", text, text_size);
    if (error != nullptr) *error = static_cast<std::uint16_t>(vxutil::error::no_memory.number);
    return not_made;
  }
}

void nlstdstp(vxutil32_context* context) {
  if (context != nullptr) (void)vxutil::reclaim(context);
}

void nldtr1(vxutil32_context* context, int level, const char* function, const char* format, ...) {
  if (!tracing(context, level)) return;
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof(line), format, arguments);
  va_end(arguments);
  vxutil_trace(context->context.trace, static_cast<vxutil::Level>(level), function, "%s", line);
}

int nlnvcrb(const char* text, std::size_t length, vxutil_nv_binding** binding, int* error) {
  if (binding == nullptr || text == nullptr) return vxutil::error::element_not_found.number;
  *binding = nullptr;
  try {
    auto parsed = vxutil_nv_parse({text, length});
    if (!parsed) {
      if (error != nullptr) *error = parsed.error();
      return parsed.error();
    }
    *binding = vxutil::make_owned<vxutil_nv_binding>(std::move(*parsed)).release();
    return 0;
  } catch (const std::bad_alloc&) {
    return vxutil::error::no_memory.number;
  }
}

void nlnvdeb(vxutil_nv_binding* binding) {
  if (binding != nullptr) (void)vxutil::reclaim(binding);
}

int snlpcsp(vxutil32_context* context, vxutil32_spawn_record* record) {
  const vxutil::TraceScope trace(context != nullptr ? &context->context : nullptr, "snlpcsp");
  if (record == nullptr) return no_program;
  record->process_handle = -1;
  if (record->program == nullptr) return no_program;
  const std::string name(record->program, record->program_length);
  const auto program = sys::server_program(name);
  if (!program) {
    trace(vxutil::Level::notable, "%s is no program of the server folder\n", name.c_str());
    return no_program;
  }
  std::vector<std::string> arguments;
  for (const char* argument : record->arguments) {
    if (argument == nullptr) break;
    arguments.emplace_back(argument);
  }
  if (arguments.empty()) arguments.push_back(name);
  // Held from its start: an id alone may name a server reaped already, or a process that took
  // the id over.
  auto server = sys::Process::start(*program, arguments);
  if (!server) {
    trace(vxutil::Level::notable, "%s cannot be started\n", program->c_str());
    return not_started;
  }
  record->process_id = static_cast<std::uint32_t>(server->id());
  record->thread_id = 1;
  record->process_handle = server->release();
  return 0;
}
