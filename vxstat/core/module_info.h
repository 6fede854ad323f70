#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// What a library's file says about itself, read without loading it: the headers and name tables
// of a 16-bit Windows module (NE), or the description note that each of our own libraries carries.
namespace vxstat {

/// Why a module could not be read.
enum class ModuleError {
  cannot_open = -1,     ///< the file cannot be opened
  not_executable = -2,  ///< no DOS executable, its new header is not "NE", and no ELF library
  too_short = -3,       ///< the file ends before a table or name that it points at
  no_memory = -4,
};

/// A name of the resident, imported or non-resident name table.
struct ModuleName {
  std::uint16_t ordinal = 0;  ///< 0 for imported names
  std::string name;
};

/// One resource as the resource table has it, with its name when its id is no number.
struct ModuleResource {
  std::array<std::uint8_t, 12> record{};
  std::string name;
};

/// A resource type with its resources.
struct ModuleResourceType {
  std::uint16_t type_id = 0;
  std::string name;  ///< empty when the id is a number (its top bit set)
  std::vector<ModuleResource> resources;
};

/// Everything that was read of one module file.
struct ModuleInfo {
  static constexpr std::size_t header_size = 64;

  std::string path;
  std::array<std::uint8_t, header_size> dos_header{};
  std::array<std::uint8_t, header_size> ne_header{};  ///< all zero without an NE part
  std::vector<std::uint8_t> entry_table;
  std::vector<std::uint8_t> segment_table;
  std::uint16_t resource_shift = 0;
  std::vector<ModuleResourceType> resource_types;
  std::vector<ModuleName> resident_names;     ///< the first is the module name
  std::vector<ModuleName> imported_names;     ///< one for each module reference
  std::vector<ModuleName> nonresident_names;  ///< the first is the module description
  bool has_note = false;                      ///< an ELF library with our description note
  std::string note;

  /// A segmented Windows module, or one of our own libraries with its note.
  [[nodiscard]] bool has_description() const;
};

/// Reads a module. Every count and offset of the file is checked against its size.
[[nodiscard]] std::variant<ModuleInfo, ModuleError> read_module_info(const std::string& path);

/// Reads a module from bytes that are already in memory; `path` is only kept.
[[nodiscard]] std::variant<ModuleInfo, ModuleError> read_module_bytes(std::string path,
                                                                      const std::string& bytes);

/// The first non-resident name, or the note; empty when there is none.
[[nodiscard]] std::string module_description(const ModuleInfo& module);

}  // namespace vxstat
