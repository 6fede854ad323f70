/*
 * Builds a tiny NE library as a byte string for the tests to read. The two headers are made first,
 * as zeros, then each table is appended and its offset is patched back into the NE header. The put
 * functions overwrite bytes that must already exist, while the append function grows the string,
 * so an offset has to be taken before its table is added.
 */
#include "vxstat/tests/ne_image.h"

namespace test {
namespace {

// Low byte first: 0x1234 is stored as 34 12, and bits above the sixteenth are dropped.
void put_word(std::string& image, std::size_t at, std::size_t value) {
  image[at] = static_cast<char>(value & 0xFF);
  image[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}

void put_dword(std::string& image, std::size_t at, std::uint32_t value) {
  put_word(image, at, value & 0xFFFF);
  put_word(image, at + 2, value >> 16);
}

void append_word(std::string& image, std::uint16_t value) {
  image += static_cast<char>(value & 0xFF);
  image += static_cast<char>(value >> 8);
}

// One length byte comes before the text, so a text may have at most 255 characters.
std::string counted(std::string_view text) {
  return static_cast<char>(text.size()) + std::string(text);
}

}  // namespace

std::string ne_image(const NeImageOptions& options) {
  constexpr std::size_t ne = 0x80;
  std::string image(ne + 0x40, '\0');
  image[0] = 'M';
  image[1] = 'Z';
  put_word(image, 0x18, 0x40);
  put_dword(image, 0x3C, ne);
  image[ne] = 'N';
  image[ne + 1] = 'E';
  image[ne + 0x36] = 2;  // Windows
  // Table offsets count from the NE header, not from the file's start. The capture by reference
  // makes each call see the current size.
  const auto here = [&] { return static_cast<std::uint32_t>(image.size() - ne); };

  put_word(image, ne + 0x22, here());  // two segments
  put_word(image, ne + 0x1C, 2);
  image.append(16, '\x11');

  // Without resources nothing is appended here, so this offset equals that of the resident names,
  // which marks an empty table.
  const std::uint32_t resources = here();
  put_word(image, ne + 0x24, resources);
  if (options.resources) {
    // A numbered type with a numbered resource, and a named type with a named resource.
    const std::size_t table = image.size();
    append_word(image, 4);  // alignment shift
    append_word(image, 0x8002);
    append_word(image, 1);
    image.append(4, '\0');
    // The explicit length keeps the zero bytes, at the first of which a plain literal would end.
    image += std::string("\x01\x00\x02\x00\x30\x00\x01\x80\xAA\xBB\x00\x00", 12);
    // The names follow the table, so their offsets are filled in later at this position.
    const std::size_t named_type = image.size();
    image.append(8, '\0');
    image += std::string("\x03\x00\x04\x00\x30\x00\x00\x00\xAA\xBB\x00\x00", 12);
    append_word(image, 0);
    const std::size_t type_name = image.size() - table;
    image += counted("HELPTEXT");
    const std::size_t resource_name = image.size() - table;
    image += counted("INTRO");
    put_word(image, named_type, type_name);
    put_word(image, named_type + 2, 1);
    put_word(image, named_type + 8 + 6, resource_name);
  }

  put_word(image, ne + 0x26, here());  // resident names
  image += counted("DEMO") + std::string(2, '\0') + counted("INFO") + "\x05" + '\0' + '\0';

  put_word(image, ne + 0x28, here());  // one module reference
  put_word(image, ne + 0x1E, 1);
  // Offset 1 skips the empty name that opens the imported names and lands on KERNEL.
  append_word(image, 1);
  put_word(image, ne + 0x2A, here());
  image += '\0' + counted("KERNEL");

  put_word(image, ne + 0x04, here());  // the entry table
  put_word(image, ne + 0x06, 2);
  image += std::string(2, '\0');

  // Unlike the other tables, this one is found by its offset from the start of the file.
  put_dword(image, ne + 0x2C, static_cast<std::uint32_t>(image.size()));
  if (!options.description.empty()) image += counted(options.description) + std::string(2, '\0');
  image += '\0';
  return image;
}

}  // namespace test
