#include "system/module.h"

#include <dlfcn.h>
#include <link.h>
#include <strings.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "system/places.h"

namespace sys {
namespace {

template <class T>
const T* dynamic_table(const link_map& module, ElfW(Sxword) tag) {
  for (const ElfW(Dyn)* entry = module.l_ld; entry->d_tag != DT_NULL; ++entry) {
    if (entry->d_tag != tag) continue;
    // The loader relocates these addresses only where the dynamic section is writable.
    const ElfW(Addr) address = entry->d_un.d_ptr;
    return reinterpret_cast<const T*>(address < module.l_addr ? module.l_addr + address : address);
  }
  return nullptr;
}

// ELF records the number of dynamic symbols nowhere but in its hash tables.
std::size_t symbol_count(const link_map& module) {
  if (const auto* hash = dynamic_table<std::uint32_t>(module, DT_HASH)) return hash[1];
  const auto* header = dynamic_table<std::uint32_t>(module, DT_GNU_HASH);
  if (header == nullptr || header[0] == 0) return 0;

  const std::uint32_t first_hashed = header[1];
  const std::size_t bloom_words = header[2] * (sizeof(ElfW(Addr)) / sizeof(std::uint32_t));
  const std::span buckets(header + 4 + bloom_words, header[0]);
  const std::uint32_t* chains = buckets.data() + buckets.size();
  std::uint32_t last = *std::ranges::max_element(buckets);
  if (last < first_hashed) return 0;
  while ((chains[last - first_hashed] & 1) == 0) ++last;
  return last + 1;
}

}  // namespace

std::string module_path(std::string_view name) {
  return module_path(product_home() + "/lib", name);
}

std::string module_path(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.ends_with('/')) path += '/';
  path += "lib";
  for (const char c : name) path += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return path + ".so";
}

std::optional<Module> Module::load(const std::string& path) {
  if (path.find('/') == std::string::npos) return std::nullopt;  // dlopen would search for it
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return std::nullopt;
  return Module(handle);
}

void Module::Unload::operator()(void* handle) const { ::dlclose(handle); }

void* Module::address_of(std::string_view name) const {
  link_map* module = nullptr;
  if (::dlinfo(handle_.get(), RTLD_DI_LINKMAP, &module) != 0) return nullptr;
  const auto* names = dynamic_table<char>(*module, DT_STRTAB);
  const auto* symbols = dynamic_table<ElfW(Sym)>(*module, DT_SYMTAB);
  for (const auto& symbol : std::span(symbols, symbol_count(*module))) {
    const char* exported = names + symbol.st_name;
    if (symbol.st_shndx != SHN_UNDEF && std::strlen(exported) == name.size() &&
        ::strncasecmp(exported, name.data(), name.size()) == 0) {
      return ::dlsym(handle_.get(), exported);
    }
  }
  return nullptr;
}

}  // namespace sys
