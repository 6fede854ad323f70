#pragma once

// The naming framework of a context: the adapters that booted, the naming path, and the adapter
// that the last lookup used.

#include <cstdint>
#include <optional>

#include "system/module.h"
#include "vxlink/naming.h"
#include "vxutil/context.h"
#include "vxutil/memory.h"

struct nnf_global {
  static constexpr std::uint16_t valid = 0x9696;

  std::uint16_t marker = 0;
  /// Room for every row of the table, reserved at start so that pointers into it stay valid.
  vxutil::Vector<nnf_adapter> adapters;
  /// The library of each adapter, by its place in `adapters`; freed with the framework.
  vxutil::Vector<std::optional<sys::Module>> libraries;
  /// Adapters whose library is in the home but not loaded yet, and those whose library then could
  /// not be loaded, one bit each by place in `adapters`. Loading a library costs more than a whole
  /// lookup, so it waits until a lookup reaches its adapter, the naming path names it, or a
  /// caller asks which adapters are installed.
  std::uint32_t unloaded = 0;
  std::uint32_t unusable = 0;
  nnf_adapter* current = nullptr;
  /// Installed by the first lookup.
  std::optional<vxutil::Vector<nnf_adapter*>> read_path;
  bool started = false;
  nnc_client* names_client = nullptr;
};

namespace nnf {

/// The framework of a context, started when it has none; 2 for a null context, else 0 or the
/// start's failure.
int get_global(vxutil_global_context* context, nnf_global** global);

/// Whether an adapter can be used: its library is loaded and booted now when it was not yet. A
/// library that cannot be loaded leaves its adapter out, as if it were not installed.
bool ready(vxutil_global_context& context, nnf_global& global, nnf_adapter& adapter);

/// The adapter of a booted row, by name without regard to case; a null or empty name gives the
/// first adapter. Records NNF 3 when there is none.
int find_adapter(vxutil_global_context& context, nnf_global& global, std::string_view name,
                 nnf_adapter** adapter);

/// The text of an adapter's name.
[[nodiscard]] inline std::string_view name_of(const nnf_adapter& adapter) {
  return {adapter.entry->name, adapter.name_length};
}

}  // namespace nnf
