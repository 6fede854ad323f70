#include "vxutil/errors.h"

#include <algorithm>

#include "vxutil/context.h"

using vxutil::ErrorCode;

namespace vxutil {

void ErrorStack::push(vxutil_error_record record) noexcept {
  if (depth_ == capacity) {
    std::shift_left(entries_.begin(), entries_.end(), 1);
    --depth_;
  }
  entries_[depth_++] = std::move(record);
}

void ErrorStack::truncate(std::size_t depth) noexcept {
  while (depth_ > depth) entries_[--depth_] = {};
}

}  // namespace vxutil

int vxutil_err_push(vxutil_global_context& context, ErrorCode code,
                    vxutil::Arguments arguments) noexcept {
  vxutil_error_record record{code};
  try {
    for (const auto& argument : arguments) {
      record.arguments.push_back(vxutil::format("%s", {argument}));
    }
  } catch (const std::bad_alloc&) {
    // The number matters more than its arguments.
  }
  context.errors.push(std::move(record));
  return code;
}

int vxutil_err_merge(vxutil_global_context& context, const vxutil_error_record& failure) noexcept {
  try {
    context.errors.push(failure);
  } catch (const std::bad_alloc&) {
    context.errors.push({failure.code});
  }
  return failure.code;
}

void vxutil_err_raise(vxutil_global_context& context, ErrorCode code, vxutil::Arguments arguments) {
  vxutil_err_push(context, code, arguments);
  throw vxutil::Raised{code};
}

void vxutil_err_rethrow(vxutil_global_context& context) {
  throw vxutil::Raised{context.errors.top()};
}

std::string vxutil_errrec_text(vxutil_global_context& context, const vxutil_error_record& failure) {
  if (const auto text = vxutil_msg_text(context, failure.code, VXUTIL_MSG_NUMBERED)) {
    const std::vector<vxutil::Argument> arguments(failure.arguments.begin(),
                                                  failure.arguments.end());
    return vxutil::format(*text, arguments);
  }
  std::string line =
      vxutil::format("%s %d: no text for this number; check the files in network/mesg",
                     {context.messages.name_of(failure.code.facility), failure.code.number});
  for (const auto& argument : failure.arguments) line.append(" [").append(argument).append("]");
  return line;
}

std::string vxutil_err_format(vxutil_global_context& context) {
  std::string text;
  for (std::size_t i = 0; i < context.errors.depth(); ++i) {
    text.append(vxutil_errrec_text(context, context.errors.at(i))).append("\n");
  }
  return text;
}

void vxutil_err_print(vxutil_global_context& context, vxutil::Stream& stream) noexcept {
  try {
    stream.write(vxutil_err_format(context));
  } catch (const std::bad_alloc&) {
    // Like every other failure to write to a stream.
  }
}

int vxutil_err_protect(vxutil_global_context* context, int (*body)(void*), void* argument) {
  return vxutil::protect(*context, vxutil::error::no_memory, [&] { return body(argument); });
}

int vxutil_err_code_at(const vxutil_global_context* context, size_t index) {
  return index < context->errors.depth() ? context->errors.at(index).code.number : 0;
}

int vxutil_err_facility_at(const vxutil_global_context* context, size_t index) {
  return index < context->errors.depth() ? context->errors.at(index).code.facility : 0;
}

size_t vxutil_err_format(vxutil_global_context* context, char* buffer, size_t size) {
  try {
    return vxutil::copy_cut(vxutil_err_format(*context), buffer, size);
  } catch (const std::bad_alloc&) {
    return vxutil::copy_cut("out of memory\n", buffer, size);
  }
}

void vxutil_err_clear(vxutil_global_context* context) { context->errors.clear(); }
