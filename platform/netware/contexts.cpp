// Directory contexts: their handles, their settings and the names that they qualify.

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/netware/directory.h"

namespace nw {
namespace {

// The lock guards the map and last_handle, not the contexts themselves. Each context sits behind a
// unique_ptr, so its address stays the same while the map changes.
struct ContextTable {
  std::mutex lock;
  std::map<std::int32_t, std::unique_ptr<Context>> contexts;
  std::int32_t last_handle = 0;
};

ContextTable& table() {
  static ContextTable contexts;
  return contexts;
}

struct FreeText {
  void operator()(char* text) const { ldap_memfree(text); }
};

// The name context that libldap's settings give (BASE of ldap.conf, LDAPBASE), else the root.
std::vector<NamePart> default_name_context() {
  char* base = nullptr;
  if (ldap_get_option(nullptr, LDAP_OPT_DEFBASE, &base) != LDAP_OPT_SUCCESS || base == nullptr) {
    return {};
  }
  // Takes ownership before the parsing, so each return below frees the text; parts_of_dn copies
  // what it keeps.
  const std::unique_ptr<char, FreeText> owned(base);
  auto parts = parts_of_dn(base);
  // The limit keeps the default name short enough for the NW_MAX_NAME_BYTES that get_setting may
  // fill.
  if (!parts || name_text(*parts).size() >= NW_MAX_NAME_BYTES) return {};
  return *parts;
}

std::int32_t copy_text(const std::string& text, char* buffer, std::size_t size) {
  if (text.size() + 1 > size) return NW_BUFFER_TOO_SMALL;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return NW_SUCCESS;
}

std::int32_t create_context() {
  auto context = std::make_unique<Context>();
  // libldap is asked before the lock is taken, so other threads do not wait for it.
  context->name_context = default_name_context();
  ContextTable& contexts = table();
  const std::lock_guard guard(contexts.lock);
  // The first handle is 1, as NWDSCREATECONTEXT gives handles and negative codes through one
  // return value. Numbers of freed contexts do not come back, so a stale handle is not found.
  const std::int32_t handle = ++contexts.last_handle;
  contexts.contexts.emplace(handle, std::move(context));
  return handle;
}

std::int32_t free_context(std::int32_t handle) {
  ContextTable& contexts = table();
  std::unique_ptr<Context> context;
  {
    const std::lock_guard guard(contexts.lock);
    const auto found = contexts.contexts.find(handle);
    if (found == contexts.contexts.end()) return NW_BAD_ARGUMENT;
    context = std::move(found->second);
    contexts.contexts.erase(found);
  }
  return NW_SUCCESS;  // the connection ends with `context`, outside the lock
}

// The key decides what value points to: a uint32_t for the flags and the timeout, room for
// NW_MAX_NAME_BYTES characters for the name.
std::int32_t get_setting(Context& context, std::int32_t key, void* value) {
  switch (key) {
    case NW_CONTEXT_FLAGS: *static_cast<std::uint32_t*>(value) = context.flags; return NW_SUCCESS;
    case NW_CONTEXT_TIMEOUT:
      *static_cast<std::uint32_t*>(value) = context.timeout_ms;
      return NW_SUCCESS;
    case NW_CONTEXT_NAME:
      return copy_text(name_text(context.name_context), static_cast<char*>(value),
                       NW_MAX_NAME_BYTES);
    default: return NW_BAD_ARGUMENT;
  }
}

std::int32_t set_setting(Context& context, std::int32_t key, const void* value) {
  switch (key) {
    case NW_CONTEXT_FLAGS:
      context.flags = *static_cast<const std::uint32_t*>(value);
      return NW_SUCCESS;
    case NW_CONTEXT_TIMEOUT:
      context.timeout_ms = *static_cast<const std::uint32_t*>(value);
      return NW_SUCCESS;
    case NW_CONTEXT_NAME: {
      // Typeless parts are always allowed here: the flags may be set after the name context.
      Name name;
      if (const std::int32_t failed = parse_name(static_cast<const char*>(value), true, name)) {
        return failed;
      }
      // Reached only after a successful parse, so a bad name leaves the old context in place.
      // from_root is dropped: ".eng.acme" and "eng.acme" set the same context, and "[Root]" or an
      // empty text sets the root.
      context.name_context = std::move(name.parts);
      return NW_SUCCESS;
    }
    default: return NW_BAD_ARGUMENT;
  }
}

// Joins the name to the name context: with the context "eng.acme", "sales" gives "sales.eng.acme"
// and ".sales.acme" gives "sales.acme". Without NW_FLAG_TYPELESS_NAMES, "sales" fails with
// NW_NAME_NOT_TYPED.
std::int32_t canonicalize(const Context& context, const char* name, char* canonical,
                          std::size_t size) {
  Name parsed;
  const bool typeless = (context.flags & NW_FLAG_TYPELESS_NAMES) != 0;
  if (const std::int32_t failed = parse_name(name, typeless, parsed)) return failed;
  const auto parts = full_name(parsed, context.name_context);
  const std::string text = name_text(parts);
  // The sum can be too long though each half fitted: 200 bytes, a dot and 100 bytes make 301.
  if (parts.empty() || text.size() >= NW_MAX_NAME_BYTES) return NW_BAD_NAME;
  return copy_text(text, canonical, size);
}

}  // namespace

Context::~Context() { disconnect(); }

void Context::disconnect() {
  if (ldap != nullptr) ldap_unbind_ext_s(ldap, nullptr, nullptr);
  // The unbind frees the handle, so null keeps the destructor from freeing it again.
  ldap = nullptr;
}

// The lock covers only the lookup. The pointer holds until the handle is freed, so the caller must
// not free it during use.
Context* find_context(std::int32_t handle) {
  ContextTable& contexts = table();
  const std::lock_guard guard(contexts.lock);
  const auto found = contexts.contexts.find(handle);
  return found == contexts.contexts.end() ? nullptr : found->second.get();
}

}  // namespace nw

extern "C" std::int32_t NWDSCREATECONTEXT() { return nw::guarded(nw::create_context); }

extern "C" std::int32_t NWDSFREECONTEXT(std::int32_t handle) { return nw::free_context(handle); }

extern "C" std::int32_t NWDSGETCONTEXT(std::int32_t handle, std::int32_t key, void* value) {
  nw::Context* context = nw::find_context(handle);
  if (context == nullptr || value == nullptr) return NW_BAD_ARGUMENT;
  return nw::guarded([&] { return nw::get_setting(*context, key, value); });
}

extern "C" std::int32_t NWDSSETCONTEXT(std::int32_t handle, std::int32_t key, const void* value) {
  nw::Context* context = nw::find_context(handle);
  if (context == nullptr || value == nullptr) return NW_BAD_ARGUMENT;
  return nw::guarded([&] { return nw::set_setting(*context, key, value); });
}

extern "C" std::int32_t NWDSCANONICALIZENAME(std::int32_t handle, const char* name, char* canonical,
                                             std::size_t size) {
  const nw::Context* context = nw::find_context(handle);
  if (context == nullptr || name == nullptr || canonical == nullptr) return NW_BAD_ARGUMENT;
  return nw::guarded([&] { return nw::canonicalize(*context, name, canonical, size); });
}
