#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sys {

/// The file of the library `name`: libname.so in the home's lib/, or in the directory given.
[[nodiscard]] std::string module_path(std::string_view name);
[[nodiscard]] std::string module_path(std::string_view directory, std::string_view name);

/// A library loaded at run time. It is freed with its last owner.
class Module {
 public:
  /// Nothing when the file is missing or is no library. There is no search: `path` names the file.
  [[nodiscard]] static std::optional<Module> load(const std::string& path);

  /// One of the library's own exports, found without regard to case; null when it has none.
  template <class T>
  [[nodiscard]] T* find(std::string_view name) const {
    return reinterpret_cast<T*>(address_of(name));
  }

 private:
  struct Unload {
    void operator()(void* handle) const;
  };

  explicit Module(void* handle) : handle_(handle) {}
  [[nodiscard]] void* address_of(std::string_view name) const;

  std::unique_ptr<void, Unload> handle_;
};

}  // namespace sys
