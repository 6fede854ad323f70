// The locale and the character tables of the directory client. Names and values are UTF-8 from
// end to end, so the tables exist for that code page alone.

#include <atomic>
#include <cstdint>

#include "netware/netware.h"

namespace {

constexpr std::int32_t any_country = 1;
std::atomic<int> table_users = 0;

}  // namespace

extern "C" nw_locale* NWLLOCALECONV(nw_locale* locale) {
  if (locale == nullptr) return nullptr;
  *locale = {.country_code = any_country, .code_page = NW_CODE_PAGE_UTF8};
  return locale;
}

extern "C" std::int32_t NWINITUNICODETABLES(std::int32_t /*country_code*/, std::int32_t code_page) {
  if (code_page != NW_CODE_PAGE_UTF8) return NW_BAD_CODE_PAGE;
  ++table_users;
  return NW_SUCCESS;
}

extern "C" std::int32_t NWFREEUNICODETABLES() {
  int users = table_users.load();
  while (users > 0 && !table_users.compare_exchange_weak(users, users - 1)) {
  }
  return NW_SUCCESS;
}
