#include "vxutil/context.h"

using vxutil::ContextUse;

namespace {

// Shared with the context, whose last user may be a connection that outlived its thread.
const std::shared_ptr<vxutil_task_area>& this_task() {
  thread_local const auto area = std::make_shared<vxutil_task_area>();
  return area;
}

ContextUse use_context_of_this_task() {
  const auto& task = this_task();
  vxutil_global_context* context = task->context;
  if (context == nullptr) {
    context = vxutil::make_owned<vxutil_global_context>().release();
    context->task = task;
    task->context = context;
  }
  ++context->users;
  return ContextUse(context);
}

}  // namespace

vxutil_task_area& vxutil_task_global() { return *this_task(); }

vxutil::Result<ContextUse> vxutil::attach(const vxutil_program_record* record) {
  ContextUse context = use_context_of_this_task();
  if (context->settings) {
    if (const auto read = vxutil_param_refresh(*context); !read) return read.failure();
  } else if (record != nullptr) {
    if (auto failure = configure(*context, *record)) return *failure;
  }
  return context;
}

int vxutil_init(vxutil_global_context** context, const vxutil_program_record* record, char* text,
                size_t text_size) {
  *context = nullptr;
  try {
    auto use = vxutil::attach(record);
    if (use) {
      *context = use->release();
      return 0;
    }
    vxutil_global_context for_messages;
    vxutil::copy_cut(vxutil_errrec_text(for_messages, use.failure()), text, text_size);
    return use.error();
  } catch (const std::bad_alloc&) {
    vxutil::copy_cut("out of memory", text, text_size);
    return vxutil::error::no_memory;
  }
}

void vxutil_term(vxutil_global_context* context) {
  if (context == nullptr || --context->users > 0) return;
  context->task->context = nullptr;
  vxutil::destroy_owned(context);
}

std::uint16_t vxutil_random_next(vxutil_global_context& context) {
  if (!context.random) context.random.emplace(std::random_device()());
  return std::uniform_int_distribution<std::uint16_t>()(*context.random);
}
