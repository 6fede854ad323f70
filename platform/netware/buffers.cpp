// The buffers of a read: the attribute names that it asks for, and the values that it found.

#include <cstring>

#include "platform/netware/directory.h"

namespace nw {
namespace {

// A request counts the bytes of its attribute names, and a result those of its values, each with
// its NUL.
std::size_t cost(const std::string& text) { return text.size() + 1; }

// Capacity and operation stay, so the buffer can be filled again at the same size.
void empty(nw_buffer& buffer) {
  buffer.used = 0;
  buffer.names.clear();
  buffer.attributes.clear();
  buffer.next_attribute = 0;
  buffer.next_value = 0;
}

// Both refusals come before any change. With a capacity of 10, "mail" costs 5 and fits twice, with
// used at 10; a third name gives NW_BUFFER_TOO_SMALL. The longest name has 255 bytes, which leaves
// room for its NUL.
std::int32_t put_attribute_name(nw_buffer& buffer, const char* name) {
  const std::string text(name);
  if (text.empty() || text.size() >= NW_MAX_ATTRIBUTE_BYTES) return NW_BAD_NAME;
  if (buffer.used + cost(text) > buffer.capacity) return NW_BUFFER_TOO_SMALL;
  buffer.used += cost(text);
  buffer.names.push_back(text);
  return NW_SUCCESS;
}

// Moves the cursor to the next attribute and starts again at its first value, so values of the
// previous one that were not read are passed over.
std::int32_t next_attribute(nw_buffer& buffer, char* name, std::uint32_t* value_count,
                            std::uint32_t* syntax) {
  if (buffer.next_attribute >= buffer.attributes.size()) return NW_BUFFER_EMPTY;
  const Attribute& attribute = buffer.attributes[buffer.next_attribute++];
  buffer.next_value = 0;
  // A request holds no name of NW_MAX_ATTRIBUTE_BYTES or more, so a result holds none either.
  std::memcpy(name, attribute.name.c_str(), attribute.name.size() + 1);
  if (value_count != nullptr) *value_count = static_cast<std::uint32_t>(attribute.values.size());
  if (syntax != nullptr) *syntax = NW_SYNTAX_TEXT;
  return NW_SUCCESS;
}

std::int32_t next_value(nw_buffer& buffer, std::uint32_t syntax, char* value, std::size_t size,
                        std::size_t* length) {
  // The index is already one past the attribute being read; 0 means that next_attribute() has not
  // opened one in this result yet.
  if (buffer.next_attribute == 0) return NW_BUFFER_EMPTY;
  if (syntax != NW_SYNTAX_TEXT) return NW_BAD_ARGUMENT;
  const Attribute& attribute = buffer.attributes[buffer.next_attribute - 1];
  if (buffer.next_value >= attribute.values.size()) return NW_BUFFER_EMPTY;
  const std::string& text = attribute.values[buffer.next_value];
  // The cursor has not moved yet, so a caller can ask for the same value again with more room.
  if (text.size() + 1 > size) return NW_BUFFER_TOO_SMALL;
  ++buffer.next_value;
  std::memcpy(value, text.data(), text.size());
  value[text.size()] = '\0';
  if (length != nullptr) *length = text.size();
  return NW_SUCCESS;
}

}  // namespace

// Packs values from the pending read in order and remembers where it stopped, so an attribute may
// spread over several results under the same name. With capacity 10 and the values "abc", "de" and
// "fghi", costs 4 and 3 make 7, and 5 more would make 12: this result gets two values,
// pending_value is 2, and the next call starts with "fghi".
std::int32_t fill_result(Context& context, nw_buffer& result, std::int32_t* iteration) {
  empty(result);
  while (context.pending_attribute < context.pending.size()) {
    const Attribute& from = context.pending[context.pending_attribute];
    Attribute part{from.name, {}};
    while (context.pending_value < from.values.size() &&
           result.used + cost(from.values[context.pending_value]) <= result.capacity) {
      result.used += cost(from.values[context.pending_value]);
      part.values.push_back(from.values[context.pending_value++]);
    }
    // No value fitted, so the attribute is not listed with zero values but left to the next
    // result.
    if (part.values.empty()) break;
    result.attributes.push_back(std::move(part));
    if (context.pending_value < from.values.size()) break;
    ++context.pending_attribute;
    context.pending_value = 0;
  }

  const bool more = context.pending_attribute < context.pending.size();
  if (more && result.attributes.empty()) {
    // A value that not even an empty buffer holds: never cut it.
    context.pending.clear();
    context.iteration = NW_NO_ITERATION;
    *iteration = NW_NO_ITERATION;
    return NW_BUFFER_TOO_SMALL;
  }
  if (!more) {
    // pending_attribute keeps its last position here, so a new pending list needs it set to 0.
    context.pending.clear();
    context.iteration = NW_NO_ITERATION;
  } else {
    // last_iteration is not reset here, so each unfinished result gets a new number, counted from
    // 1 and thus distinct from NW_NO_ITERATION, which is -1.
    context.iteration = ++context.last_iteration;
  }
  *iteration = context.iteration;
  return NW_SUCCESS;
}

}  // namespace nw

extern "C" std::int32_t NWDSALLOCBUF(std::size_t size, nw_buffer** buffer) {
  if (buffer == nullptr) return NW_BAD_ARGUMENT;
  *buffer = nullptr;
  return nw::guarded([&] {
    *buffer = new nw_buffer{.capacity = size};
    return NW_SUCCESS;
  });
}

extern "C" std::int32_t NWDSFREEBUF(nw_buffer* buffer) {
  delete buffer;
  return NW_SUCCESS;
}

extern "C" std::int32_t NWDSINITBUF(std::int32_t context, std::int32_t operation,
                                    nw_buffer* buffer) {
  if (nw::find_context(context) == nullptr || buffer == nullptr) return NW_BAD_ARGUMENT;
  if (operation != NW_OPERATION_READ) return NW_BAD_ARGUMENT;
  nw::empty(*buffer);
  buffer->operation = operation;
  return NW_SUCCESS;
}

extern "C" std::int32_t NWDSPUTATTRNAME(std::int32_t context, nw_buffer* buffer, const char* name) {
  if (nw::find_context(context) == nullptr || buffer == nullptr || name == nullptr) {
    return NW_BAD_ARGUMENT;
  }
  // A buffer that NWDSINITBUF has not prepared still has operation 0 and is refused.
  if (buffer->operation != NW_OPERATION_READ) return NW_BAD_ARGUMENT;
  return nw::guarded([&] { return nw::put_attribute_name(*buffer, name); });
}

// Counts the attributes in this result alone; one that is split over two results counts in both.
extern "C" std::int32_t NWDSGETATTRCOUNT(std::int32_t context, nw_buffer* buffer,
                                         std::uint32_t* count) {
  if (nw::find_context(context) == nullptr || buffer == nullptr || count == nullptr) {
    return NW_BAD_ARGUMENT;
  }
  *count = static_cast<std::uint32_t>(buffer->attributes.size());
  return NW_SUCCESS;
}

extern "C" std::int32_t NWDSGETATTRNAME(std::int32_t context, nw_buffer* buffer, char* name,
                                        std::uint32_t* value_count, std::uint32_t* syntax) {
  if (nw::find_context(context) == nullptr || buffer == nullptr || name == nullptr) {
    return NW_BAD_ARGUMENT;
  }
  return nw::next_attribute(*buffer, name, value_count, syntax);
}

extern "C" std::int32_t NWDSGETATTRVAL(std::int32_t context, nw_buffer* buffer,
                                       std::uint32_t syntax, char* value, std::size_t size,
                                       std::size_t* length) {
  if (nw::find_context(context) == nullptr || buffer == nullptr || value == nullptr) {
    return NW_BAD_ARGUMENT;
  }
  return nw::next_value(*buffer, syntax, value, size, length);
}
