/*
 * Decodes a file image held in memory into a ModuleInfo. read_module_bytes picks the ELF or the
 * DOS/NE path by the first bytes, and one Cursor is passed down through the readers, which seek to
 * each table and take bytes from it. A read past the end throws ShortRead and a wrong format
 * throws a ModuleError; both are turned into return values in read_module_bytes, so no half-filled
 * module gets out. The NE path has to copy both headers before it reads tables, since the offsets
 * and counts come from them.
 */
#include "vxstat/core/module_info.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <span>

#include "system/files.h"

namespace vxstat {
namespace {

/// Thrown by the cursor when the file ends before what it is asked for.
struct ShortRead {};

/// Reads little-endian values from a file image; every read is checked against its end.
class Cursor {
 public:
  explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  void seek(std::uint64_t offset) {
    // The end itself is a valid position; the next read of at least one byte fails there.
    if (offset > bytes_.size()) throw ShortRead{};
    position_ = static_cast<std::size_t>(offset);
  }
  [[nodiscard]] std::size_t position() const { return position_; }

  std::span<const std::uint8_t> take(std::uint64_t count) {
    // position_ never passes the size, so this difference cannot wrap, while position_ + count
    // could with a 64-bit count from an ELF file.
    if (count > bytes_.size() - position_) throw ShortRead{};
    const auto piece = bytes_.subspan(position_, static_cast<std::size_t>(count));
    position_ += piece.size();
    return piece;
  }
  std::uint8_t byte() { return take(1)[0]; }
  std::uint16_t word() {
    const auto piece = take(2);
    // The bytes 4D 5A give 0x4D | 0x5A << 8 = 0x5A4D.
    return static_cast<std::uint16_t>(piece[0] | piece[1] << 8);
  }
  std::uint32_t dword() {
    // The low half is read in a statement of its own because the operands of | have no fixed order
    // of evaluation, and each read moves the position. qword does the same.
    const std::uint32_t low = word();
    return low | static_cast<std::uint32_t>(word()) << 16;
  }
  std::uint64_t qword() {
    const std::uint64_t low = dword();
    return low | static_cast<std::uint64_t>(dword()) << 32;
  }
  /// A name of one length byte and that many characters.
  std::string counted_name() {
    const auto piece = take(byte());
    return {piece.begin(), piece.end()};
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

template <std::size_t size>
void copy_header(Cursor& cursor, std::array<std::uint8_t, size>& header) {
  const auto piece = cursor.take(size);
  std::copy(piece.begin(), piece.end(), header.begin());
}

// Unlike the cursor this checks nothing: offset + 1 must lie within the header, which holds for
// the constants used here and has to be ensured for a raw image.
std::uint16_t word_at(std::span<const std::uint8_t> header, std::size_t offset) {
  return static_cast<std::uint16_t>(header[offset] | header[offset + 1] << 8);
}
std::uint32_t dword_at(std::span<const std::uint8_t> header, std::size_t offset) {
  return word_at(header, offset) | static_cast<std::uint32_t>(word_at(header, offset + 2)) << 16;
}

// Places in the DOS and NE headers, as the published format gives them.
namespace dos {
constexpr std::uint16_t signature = 0x5A4D;  // "MZ"
constexpr std::size_t relocation_offset = 0x18;
constexpr std::uint16_t first_new_relocation = 0x40;
constexpr std::size_t new_header_offset = 0x3C;
}  // namespace dos

namespace ne {
constexpr std::uint16_t signature = 0x454E;  // "NE"
constexpr std::size_t entry_table = 0x04;
constexpr std::size_t entry_length = 0x06;
constexpr std::size_t segment_count = 0x1C;
constexpr std::size_t module_reference_count = 0x1E;
constexpr std::size_t segment_table = 0x22;
constexpr std::size_t resource_table = 0x24;
constexpr std::size_t resident_names = 0x26;
constexpr std::size_t module_references = 0x28;
constexpr std::size_t imported_names = 0x2A;
constexpr std::size_t nonresident_names = 0x2C;  // a file offset, unlike the others
constexpr std::size_t target_system = 0x36;
constexpr std::uint8_t windows = 2;
constexpr std::size_t segment_record = 8;
constexpr std::size_t type_record = 8;
constexpr std::size_t resource_record = 12;
constexpr std::size_t resource_id = 6;      // within a resource record
constexpr std::size_t resource_handle = 8;  // replaced by the name here
constexpr std::uint16_t numbered = 0x8000;
}  // namespace ne

/// Names of length byte, text and ordinal, up to a length of 0.
std::vector<ModuleName> name_table(Cursor& cursor, std::uint64_t offset) {
  std::vector<ModuleName> names;
  cursor.seek(offset);
  // The bytes 03 41 42 43 01 00 00 give the name "ABC" with ordinal 1 and then end the table; the
  // closing 0 has no ordinal after it.
  while (true) {
    const std::uint8_t length = cursor.byte();
    if (length == 0) return names;
    const auto text = cursor.take(length);
    names.push_back({.ordinal = cursor.word(), .name = {text.begin(), text.end()}});
  }
}

// Works in two passes: the records lie one after another and are read in sequence first, then the
// names, because looking up a name moves the cursor away from the records.
void read_resources(Cursor& cursor, std::uint64_t table, ModuleInfo& module) {
  cursor.seek(table);
  module.resource_shift = cursor.word();
  while (true) {
    // The table ends with a type id of 0, which need not be followed by the rest of a record.
    const std::uint16_t type_id = cursor.word();
    if (type_id == 0) break;
    // The id has already been read, so 6 of the 8 bytes are left, and the count of resources is
    // their first word.
    const auto record = cursor.take(ne::type_record - 2);
    ModuleResourceType& type = module.resource_types.emplace_back();
    type.type_id = type_id;
    const std::uint16_t count = word_at(record, 0);
    // Taking all records in one go makes a count that runs past the file fail before any resource
    // of this type is added.
    const auto resources = cursor.take(std::uint64_t{count} * ne::resource_record);
    for (std::size_t index = 0; index < count; ++index) {
      ModuleResource& resource = type.resources.emplace_back();
      const auto bytes = resources.subspan(index * ne::resource_record, ne::resource_record);
      std::copy(bytes.begin(), bytes.end(), resource.record.begin());
    }
  }
  const auto name_at = [&](std::uint16_t id) {
    // An id with the top bit set is a number and gives an empty name; any other is an offset from
    // the start of the resource table, so 0x0040 is read at table + 64.
    if ((id & ne::numbered) != 0) return std::string();
    cursor.seek(table + id);
    return cursor.counted_name();
  };
  for (ModuleResourceType& type : module.resource_types) {
    type.name = name_at(type.type_id);
    for (ModuleResource& resource : type.resources) {
      resource.name = name_at(word_at(resource.record, ne::resource_id));
      // The handle word stands for the name, which is not in the file: clear it.
      resource.record[ne::resource_handle] = resource.record[ne::resource_handle + 1] = 0;
    }
  }
}

void read_new_executable(Cursor& cursor, ModuleInfo& module) {
  const std::uint32_t base = dword_at(module.dos_header, dos::new_header_offset);
  cursor.seek(base);
  copy_header(cursor, module.ne_header);
  const auto header = std::span<const std::uint8_t>(module.ne_header);
  if (word_at(header, 0) != ne::signature) throw ModuleError::not_executable;
  // Offsets in the NE header count from that header: with base 0x80 a field of 0x40 means file
  // offset 0xC0.
  const auto at = [&](std::size_t field) -> std::uint64_t { return base + word_at(header, field); };

  cursor.seek(at(ne::entry_table));
  const auto entries = cursor.take(word_at(header, ne::entry_length));
  module.entry_table.assign(entries.begin(), entries.end());

  // Without segments the table's offset is not looked at, so it may hold anything.
  if (const std::uint16_t segments = word_at(header, ne::segment_count)) {
    cursor.seek(at(ne::segment_table));
    const auto table = cursor.take(std::uint64_t{segments} * ne::segment_record);
    module.segment_table.assign(table.begin(), table.end());
  }

  // A resource table that starts where the resident names start is empty; reading it would take
  // names for records.
  if (header[ne::target_system] == ne::windows &&
      word_at(header, ne::resource_table) != word_at(header, ne::resident_names)) {
    read_resources(cursor, at(ne::resource_table), module);
  }
  module.resident_names = name_table(cursor, at(ne::resident_names));

  const std::uint16_t references = word_at(header, ne::module_reference_count);
  for (std::uint16_t index = 0; index < references; ++index) {
    // Each reference is a two-byte offset into the imported names, so every name takes two jumps:
    // to the reference, then to the name it points at.
    cursor.seek(at(ne::module_references) + std::uint64_t{index} * 2);
    const std::uint16_t offset = cursor.word();
    cursor.seek(at(ne::imported_names) + offset);
    module.imported_names.push_back({.ordinal = 0, .name = cursor.counted_name()});
  }
  module.nonresident_names = name_table(cursor, dword_at(header, ne::nonresident_names));
}

// The ELF file of one of our own libraries: its note of owner "Tarvix" and type 1.
namespace elf {
constexpr std::uint8_t magic[] = {0x7F, 'E', 'L', 'F'};
constexpr std::uint8_t class_32 = 1;
constexpr std::uint8_t class_64 = 2;
constexpr std::uint8_t little_endian = 1;
constexpr std::uint32_t note_segment = 4;
// The length is given because the closing NUL belongs to the owner's name in a note and would
// otherwise be cut off.
constexpr std::string_view owner{"Tarvix\0", 7};
constexpr std::uint32_t description_note = 1;
}  // namespace elf

bool is_elf(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= sizeof elf::magic &&
         std::equal(std::begin(elf::magic), std::end(elf::magic), bytes.begin());
}

// Rounds up to a multiple of 4, as note fields are padded: 7 gives 8, and 8 stays 8. The 64-bit
// type keeps a 32-bit size near its maximum from wrapping to 0.
std::uint64_t padded(std::uint64_t size) { return (size + 3) / 4 * 4; }

/// Looks through one note segment for the description.
void read_notes(Cursor& cursor, std::uint64_t offset, std::uint64_t size, ModuleInfo& module) {
  cursor.seek(offset);
  const auto notes = cursor.take(size);
  // A second cursor over the segment alone keeps a note with wrong sizes from reading on into the
  // rest of the file.
  Cursor note(notes);
  // A note starts with three 4-byte values; fewer than 12 bytes left over are ignored.
  while (notes.size() - note.position() >= 12) {
    const std::uint32_t name_size = note.dword();
    const std::uint32_t text_size = note.dword();
    const std::uint32_t type = note.dword();
    // The padding is consumed but not kept: a name of 7 bytes moves the cursor by 8 and is
    // compared as 7.
    const auto name = note.take(padded(name_size)).first(name_size);
    const auto text = note.take(padded(text_size)).first(text_size);
    if (type == elf::description_note &&
        std::string_view(reinterpret_cast<const char*>(name.data()), name.size()) == elf::owner) {
      // The text ends at its first NUL, or with the note when it has none.
      const auto end = std::find(text.begin(), text.end(), std::uint8_t{0});
      module.note.assign(text.begin(), end);
      // Also ends the loop in read_elf, so the first matching note wins.
      module.has_note = true;
      return;
    }
  }
}

void read_elf(Cursor& cursor, ModuleInfo& module) {
  const auto ident = cursor.take(16);
  // Byte 5 is the byte order and byte 4 the class; big-endian files are refused because Cursor
  // reads little-endian values only.
  if (ident[5] != elf::little_endian) throw ModuleError::not_executable;
  const bool wide = ident[4] == elf::class_64;
  if (!wide && ident[4] != elf::class_32) throw ModuleError::not_executable;

  // The class decides where each field lies and how wide it is: here the offset of the program
  // headers, then the size of one header with their count right behind it.
  cursor.seek(wide ? 0x20 : 0x1C);
  const std::uint64_t table = wide ? cursor.qword() : cursor.dword();
  cursor.seek(wide ? 0x36 : 0x2A);
  const std::uint16_t entry_size = cursor.word();
  const std::uint16_t count = cursor.word();
  for (std::uint16_t index = 0; index < count && !module.has_note; ++index) {
    cursor.seek(table + std::uint64_t{index} * entry_size);
    if (cursor.dword() != elf::note_segment) continue;
    // A 64-bit program header has its flags between type and offset; a 32-bit one has them further
    // back, past what is read here.
    if (wide) cursor.take(4);
    const std::uint64_t offset = wide ? cursor.qword() : cursor.dword();
    cursor.take(wide ? 16 : 8);  // addresses
    const std::uint64_t size = wide ? cursor.qword() : cursor.dword();
    read_notes(cursor, offset, size, module);
  }
}

}  // namespace

bool ModuleInfo::has_description() const {
  // ne_header stays zero until an NE header is copied into it, so its signature tells whether
  // there was one.
  return has_note || word_at(ne_header, 0) == ne::signature;
}

std::variant<ModuleInfo, ModuleError> read_module_bytes(std::string path,
                                                        const std::string& bytes) {
  try {
    ModuleInfo module;
    module.path = std::move(path);
    const std::span image(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    Cursor cursor(image);
    if (is_elf(image)) {
      read_elf(cursor, module);
      // An ELF file without the note is still a result, not an error; has_description is false for
      // it.
      return module;
    }
    // The size is tested first because word_at would read past a shorter image.
    if (image.size() < 2 || word_at(image, 0) != dos::signature) {
      return ModuleError::not_executable;
    }
    copy_header(cursor, module.dos_header);
    // A relocation table below 0x40 leaves no room for the new header's offset at 0x3C, so that
    // field is not read.
    if (word_at(module.dos_header, dos::relocation_offset) < dos::first_new_relocation) {
      return module;  // a plain DOS program
    }
    read_new_executable(cursor, module);
    return module;
  } catch (const ShortRead&) {
    return ModuleError::too_short;
  } catch (ModuleError error) {
    return error;
  } catch (const std::bad_alloc&) {
    return ModuleError::no_memory;
  }
}

std::variant<ModuleInfo, ModuleError> read_module_info(const std::string& path) {
  // Bigger than any library; what lies beyond cannot be reached by a 32-bit offset anyway.
  constexpr std::size_t limit = std::size_t{1} << 32;
  std::string bytes;
  try {
    // Whatever error reading gives becomes cannot_open. Memory is guarded here as well, since the
    // handlers in read_module_bytes do not cover this call.
    if (sys::read_file(path, limit, bytes)) return ModuleError::cannot_open;
  } catch (const std::bad_alloc&) {
    return ModuleError::no_memory;
  }
  return read_module_bytes(path, bytes);
}

std::string module_description(const ModuleInfo& module) {
  if (module.has_note) return module.note;
  // NE files keep their description as the first non-resident name; the names after it are not
  // used here.
  return module.nonresident_names.empty() ? std::string() : module.nonresident_names.front().name;
}

}  // namespace vxstat
