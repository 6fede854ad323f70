// Starting the directory client: libldap must be able to read its settings.

#include <ldap.h>

#include <cstdint>

#include "netware/netware.h"

extern "C" std::int32_t NWCALLSINIT(void* /*reserved*/, void* /*reserved_too*/) {
  LDAPAPIInfo info{};
  info.ldapai_info_version = LDAP_API_INFO_VERSION;
  if (ldap_get_option(nullptr, LDAP_OPT_API_INFO, &info) != LDAP_OPT_SUCCESS) {
    return NW_DIRECTORY_FAILURE;
  }
  if (info.ldapai_extensions != nullptr) {
    for (char** name = info.ldapai_extensions; *name != nullptr; ++name) ldap_memfree(*name);
    ldap_memfree(static_cast<void*>(info.ldapai_extensions));
  }
  ldap_memfree(info.ldapai_vendor_name);
  return info.ldapai_protocol_version >= LDAP_VERSION3 ? NW_SUCCESS : NW_DIRECTORY_FAILURE;
}
