#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vxlink/names/messages.h"

namespace names_server {

/// One record of a name: its type and its value.
struct Record {
  nncp_type_ref type;
  nng_value value;
};

struct Entry {
  std::string name;  ///< as it was given
  std::uint32_t ttl = 0;
  std::vector<Record> records;
};

/// The names that the server holds, shared by all of its lines. Names match without regard to case.
class Names {
 public:
  /// Adds a record, making the name when it has none. False for a type or value that is no good.
  bool add(vxutil_global_context& context, std::string_view name, std::string_view type,
           std::string_view value);

  /// Fills a response to a request, and gives its return code.
  [[nodiscard]] std::uint8_t answer(vxutil_global_context& context, const nngt_msg& request,
                                    nngt_msg& response);

 private:
  std::uint8_t query(vxutil_global_context& context, const nngt_msg& request, nngt_msg& response);
  std::uint8_t update(vxutil_global_context& context, const nngt_msg& request);
  std::uint8_t rename(const nngt_msg& request);
  std::uint8_t remove(const nngt_msg& request);

  Entry* find(std::string_view name);

  std::mutex guard_;
  std::map<std::string, Entry> entries_;  ///< by the name in lower case
};

}  // namespace names_server
