#include "vxutil/messages.h"

#include <new>

#include "vxbas35w/vxbas35w.h"
#include "vxutil/context.h"

namespace vxutil {
namespace {

constexpr std::size_t max_file_size = 1 << 20;

// The facilities that belong to no library that could register them.
constexpr std::pair<int, std::string_view> standing_facilities[] = {
    {error::facility, "VXUTIL"},
};

std::string without_escapes(std::string_view text) {
  if (text.size() >= 2 && text.starts_with('"') && text.ends_with('"')) {
    text = text.substr(1, text.size() - 2);
  }
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool escaped = text[i] == '\\' && i + 1 < text.size();
    const char c = escaped ? text[++i] : text[i];
    plain += escaped && c == 'n' ? '\n' : escaped && c == 't' ? '\t' : c;
  }
  return plain;
}

std::map<int, std::string> read_texts(const std::string& path) {
  std::map<int, std::string> texts;
  std::string contents;
  if (sys::read_file(path, max_file_size, contents)) return texts;

  std::string* current = nullptr;
  for (std::string_view rest = contents; !rest.empty();) {
    const std::string_view line = rest.substr(0, rest.find('\n'));
    rest.remove_prefix(std::min(line.size() + 1, rest.size()));
    const std::string_view first_word = line.substr(0, line.find_first_of(" \t\r"));
    const std::string_view words = vxbas35w::trim(line.substr(first_word.size()));
    if (const auto number = vxbas35w_text_to_long(first_word)) {
      current = &texts[*number].assign(without_escapes(words));
    } else if (first_word.empty() && !words.empty() && current != nullptr) {
      current->append(" ").append(without_escapes(words));
    } else {
      current = nullptr;
    }
  }
  return texts;
}

}  // namespace

bool MessageCatalog::add(int facility, std::string_view product, std::string_view name) {
  if (facilities_.contains(facility)) return true;
  std::string path = vxutil_product_dir(product, "mesg") + vxbas35w::to_lower(name) + ".msg";
  if (!sys::file_exists(path)) return false;
  facilities_.emplace(facility, Facility{vxbas35w::to_upper(name), std::move(path)});
  return true;
}

const std::string* MessageCatalog::find(ErrorCode message) {
  for (const auto& [facility, name] : standing_facilities) {
    if (facility == message.facility && !add(facility, "NETWORK", name)) return nullptr;
  }
  const auto registered = facilities_.find(message.facility);
  if (registered == facilities_.end()) return nullptr;
  Facility& facility = registered->second;
  if (!facility.texts) facility.texts = read_texts(facility.path);
  const auto text = facility.texts->find(message.number);
  return text != facility.texts->end() ? &text->second : nullptr;
}

std::string MessageCatalog::name_of(int facility) const {
  const auto registered = facilities_.find(facility);
  return registered != facilities_.end() ? registered->second.name
                                         : format("Facility %d, error", {facility});
}

}  // namespace vxutil

int vxutil_msg_register(vxutil_global_context& context, int facility, std::string_view product,
                        std::string_view name) {
  try {
    return context.messages.add(facility, product, name) ? 0
                                                         : vxutil::error::no_message_file.number;
  } catch (const std::bad_alloc&) {
    // Callers register their facility on entries that must not raise.
    return vxutil::error::no_memory.number;
  }
}

std::optional<std::string> vxutil_msg_text(vxutil_global_context& context,
                                           vxutil::ErrorCode message, int option) {
  const std::string* text = context.messages.find(message);
  if (text == nullptr) return std::nullopt;
  if (option == VXUTIL_MSG_PLAIN) return *text;
  return vxutil::format("%s %d: %s",
                        {context.messages.name_of(message.facility), message.number, *text});
}

void vxutil_msg_print(vxutil_global_context& context, vxutil::ErrorCode message,
                      vxutil::Arguments arguments) noexcept {
  try {
    vxutil_error_record warning{message};
    for (const auto& argument : arguments) {
      warning.arguments.push_back(vxutil::format("%s", {argument}));
    }
    context.log.write(vxutil_errrec_text(context, warning) + "\n");
  } catch (const std::bad_alloc&) {
    // Like every other failure to write to a stream.
  }
}

int vxutil_msg_register(vxutil_global_context* context, int facility, const char* product,
                        const char* name) {
  return vxutil::protect(*context, vxutil::error::no_memory,
                         [&] { return vxutil_msg_register(*context, facility, product, name); });
}

int vxutil_msg_text(vxutil_global_context* context, int facility, int number, int option,
                    char* buffer, size_t size, size_t* length) {
  return vxutil::protect(*context, vxutil::error::no_memory, [&] {
    const auto text = vxutil_msg_text(*context, {facility, number}, option);
    const std::size_t copied = vxutil::copy_cut(text.value_or(""), buffer, size);
    if (length != nullptr) *length = copied;
    return text ? 0 : vxutil::error::no_message_text.number;
  });
}
