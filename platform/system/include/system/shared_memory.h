#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "system/descriptor.h"

namespace sys {

/// A mapping of memory that other processes of the user can map by its name. It lies as a file in
/// the memory/ folder of the runtime directory.
class SharedMemory {
 public:
  /// Maps the named memory, made with `size` zero bytes when it does not exist yet.
  [[nodiscard]] static std::optional<SharedMemory> create(std::string_view name, std::size_t size);
  /// Maps the named memory only when it exists, with the size that it has.
  [[nodiscard]] static std::optional<SharedMemory> open(std::string_view name);

  /// What create_entry does with an entry that is there already.
  enum class Found { shared, replaced };
  /// As create, for the entry `entry` of the runtime directory's `folder`, where the layer's other
  /// objects keep their state. With `replaced`, an entry that is there is taken for one that a
  /// process left behind: it is removed first, and the call fails when another one comes between.
  /// `file`, when given, receives the open file, so that the caller can lock it.
  [[nodiscard]] static std::optional<SharedMemory> create_entry(std::string_view folder,
                                                                std::string_view entry,
                                                                std::size_t size,
                                                                Found found = Found::shared,
                                                                Descriptor* file = nullptr);
  /// As open, for the entry `entry` of the runtime directory's `folder`.
  [[nodiscard]] static std::optional<SharedMemory> open_entry(std::string_view folder,
                                                              std::string_view entry,
                                                              Descriptor* file = nullptr);

  SharedMemory(SharedMemory&& other) noexcept;
  SharedMemory& operator=(SharedMemory other) noexcept;
  ~SharedMemory();

  [[nodiscard]] std::span<std::byte> bytes() const { return {data_, size_}; }
  /// Whether this call made it, rather than finding it.
  [[nodiscard]] bool made() const { return made_; }

  /// Removes the name; the mappings stay. Its maker removes it anyway when it unmaps.
  void forget_name();

 private:
  SharedMemory() = default;
  void swap(SharedMemory& other) noexcept;

  std::byte* data_ = nullptr;
  std::size_t size_ = 0;
  std::string path_;         ///< empty when this side did not make it, or removed the name
  std::uint64_t inode_ = 0;  ///< of what this side made, so that a name made since then stays
  bool made_ = false;
};

}  // namespace sys
