// Reading an entry's attributes from the LDAP server, anonymously.

#include <sys/time.h>

#include <memory>

#include "platform/netware/directory.h"

namespace nw {
namespace {

// What an LDAP result means to a caller of the directory client.
std::int32_t code_of(int result) {
  switch (result) {
    case LDAP_SUCCESS: return NW_SUCCESS;
    case LDAP_NO_SUCH_OBJECT: return NW_NO_SUCH_OBJECT;
    case LDAP_NO_SUCH_ATTRIBUTE: return NW_NO_SUCH_ATTRIBUTE;
    case LDAP_INVALID_DN_SYNTAX: return NW_BAD_NAME;
    case LDAP_NO_MEMORY: return NW_NO_MEMORY;
    case LDAP_SERVER_DOWN:
    case LDAP_CONNECT_ERROR:
    case LDAP_TIMEOUT:
    case LDAP_TIMELIMIT_EXCEEDED:
    case LDAP_BUSY:
    case LDAP_UNAVAILABLE: return NW_SERVER_SILENT;
    case LDAP_INAPPROPRIATE_AUTH:
    case LDAP_INVALID_CREDENTIALS:
    case LDAP_INSUFFICIENT_ACCESS:
    case LDAP_STRONG_AUTH_REQUIRED:
    case LDAP_CONFIDENTIALITY_REQUIRED:
    case LDAP_UNWILLING_TO_PERFORM: return NW_NOT_SIGNED_IN;
    default: return NW_DIRECTORY_FAILURE;
  }
}

timeval time_of(std::uint32_t milliseconds) {
  return {.tv_sec = static_cast<time_t>(milliseconds / 1000),
          .tv_usec = static_cast<suseconds_t>(milliseconds % 1000 * 1000)};
}

// The connection of a context, made with libldap's settings; the time-out applies to each read.
int connect(Context& context) {
  const timeval timeout = time_of(context.timeout_ms);
  if (context.ldap == nullptr) {
    LDAP* ldap = nullptr;
    if (const int failed = ldap_initialize(&ldap, nullptr)) return failed;
    const int version = LDAP_VERSION3;
    ldap_set_option(ldap, LDAP_OPT_PROTOCOL_VERSION, &version);
    ldap_set_option(ldap, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);  // a read goes to this server alone
    ldap_set_option(ldap, LDAP_OPT_RESTART, LDAP_OPT_ON);
    context.ldap = ldap;
  }
  const int dereference =
      (context.flags & NW_FLAG_DEREFERENCE_ALIASES) != 0 ? LDAP_DEREF_ALWAYS : LDAP_DEREF_NEVER;
  ldap_set_option(context.ldap, LDAP_OPT_DEREF, &dereference);
  ldap_set_option(context.ldap, LDAP_OPT_NETWORK_TIMEOUT, &timeout);
  ldap_set_option(context.ldap, LDAP_OPT_TIMEOUT, &timeout);
  return LDAP_SUCCESS;
}

struct FreeMessage {
  void operator()(LDAPMessage* message) const { ldap_msgfree(message); }
};

struct FreeValues {
  void operator()(berval** values) const { ldap_value_free_len(values); }
};

// The values of the attributes asked for, each under the name that it was asked by.
std::vector<Attribute> values_of(LDAP* ldap, LDAPMessage* entry,
                                 const std::vector<std::string>& names,
                                 const std::vector<std::string>& attributes) {
  std::vector<Attribute> found;
  for (std::size_t index = 0; index < names.size(); ++index) {
    if (attributes[index].empty()) continue;
    const std::unique_ptr<berval*, FreeValues> values(
        ldap_get_values_len(ldap, entry, attributes[index].c_str()));
    if (!values) continue;
    Attribute attribute{names[index], {}};
    for (berval** value = values.get(); *value != nullptr; ++value) {
      attribute.values.emplace_back((*value)->bv_val, (*value)->bv_len);
    }
    found.push_back(std::move(attribute));
  }
  return found;
}

}  // namespace

std::int32_t read_entry(Context& context, const char* object,
                        const std::vector<std::string>& names) {
  context.pending.clear();
  context.pending_attribute = 0;
  context.pending_value = 0;
  context.iteration = NW_NO_ITERATION;

  Name name;
  if (const std::int32_t failed =
          parse_name(object, (context.flags & NW_FLAG_TYPELESS_NAMES) != 0, name)) {
    return failed;
  }
  const std::string dn = distinguished_name(full_name(name, context.name_context));

  // An attribute name that LDAP cannot spell is one that no entry has.
  std::vector<std::string> attributes;
  std::vector<char*> wanted;
  attributes.reserve(names.size());
  for (const std::string& requested : names) {
    attributes.push_back(ldap_attribute(requested).value_or(""));
  }
  for (std::string& attribute : attributes) {
    if (!attribute.empty()) wanted.push_back(attribute.data());
  }
  std::string none = LDAP_NO_ATTRS;
  if (wanted.empty()) wanted.push_back(none.data());
  wanted.push_back(nullptr);

  if (context.timeout_ms == 0) return NW_SERVER_SILENT;
  if (const int failed = connect(context)) return code_of(failed);
  timeval timeout = time_of(context.timeout_ms);
  LDAPMessage* reply = nullptr;
  const int result = ldap_search_ext_s(context.ldap, dn.c_str(), LDAP_SCOPE_BASE, "(objectClass=*)",
                                       wanted.data(), 0, nullptr, nullptr, &timeout, 1, &reply);
  const std::unique_ptr<LDAPMessage, FreeMessage> owned(reply);
  const std::int32_t code = code_of(result);
  if (code == NW_SERVER_SILENT) context.disconnect();  // the next read connects afresh
  if (code != NW_SUCCESS) return code;

  LDAPMessage* entry = ldap_first_entry(context.ldap, reply);
  if (entry == nullptr) return NW_NO_SUCH_OBJECT;
  context.pending = values_of(context.ldap, entry, names, attributes);
  return context.pending.empty() ? NW_NO_SUCH_ATTRIBUTE : NW_SUCCESS;
}

}  // namespace nw

extern "C" std::int32_t NWDSREAD(std::int32_t handle, const char* object, std::int32_t info_type,
                                 std::int32_t all, const nw_buffer* names, std::int32_t* iteration,
                                 nw_buffer* result) {
  nw::Context* context = nw::find_context(handle);
  if (context == nullptr || object == nullptr || iteration == nullptr || result == nullptr ||
      names == nullptr || names->operation != NW_OPERATION_READ) {
    return NW_BAD_ARGUMENT;
  }
  // Only the values of named attributes are read.
  if (info_type != NW_INFO_VALUES || all != 0) return NW_BAD_ARGUMENT;
  return nw::guarded([&]() -> std::int32_t {
    if (*iteration == NW_NO_ITERATION) {
      if (const std::int32_t failed = nw::read_entry(*context, object, names->names)) {
        *iteration = NW_NO_ITERATION;
        return failed;
      }
    } else if (*iteration != context->iteration) {
      return NW_BAD_ARGUMENT;
    }
    return nw::fill_result(*context, *result, iteration);
  });
}

extern "C" std::int32_t NWDSSEARCH(std::int32_t handle, const char* object, std::int32_t info_type,
                                   const nw_buffer* names, std::int32_t* iteration,
                                   nw_buffer* result) {
  return NWDSREAD(handle, object, info_type, 0, names, iteration, result);
}
