#pragma once

// The typed values of name-server records, and the domain names that messages carry.

#include <cstdint>
#include <string>
#include <string_view>

#include "vxutil/bytes.h"
#include "vxutil/stream.h"
#include "vxutil/vxutil.h"

/// The data types of a value.
enum : std::uint8_t {
  nng_null = 0,
  nng_text = 1,
  nng_octet = 2,
  nng_unused1 = 3,  ///< reserved: nothing reads, writes or shows it
  nng_addr = 4,     ///< a connect address, with its round-trip time and cost
  nng_meta = 5,     ///< the data type and flags that a record type has
  nng_nvstr = 6,    ///< name-value text
  nng_domain = 7,
  nng_ctext = 8,
};
inline constexpr std::uint8_t nng_last_data_type = nng_ctext;

/// Texts, octets and names of a value are held in 16-bit lengths.
inline constexpr std::size_t nng_max_payload = 0xFFFF;

/// A domain name as messages carry it. Empty is the root.
struct nng_counted_name {
  std::string text;
};

/// The typed value of a record. A value holds as much as its payload needs.
struct nng_value {
  std::uint8_t type = nng_null;
  /// The characters of TEXT, NVSTR, CTEXT and DOMAIN, the octets of OCTET, the address of ADDR.
  std::string data;
  std::uint32_t srtt = 0;      ///< ADDR: round-trip time in centiseconds
  std::uint32_t cost = 0;      ///< ADDR: cost metric
  std::uint8_t meta_type = 0;  ///< META: a data type from 1 to 8
  std::uint16_t meta_flags = 0;

  friend bool operator==(const nng_value&, const nng_value&) = default;
};

// The constructors replace the value and give true, or refuse the input with false and leave the
// value as it was. Running out of memory raises.
void nng_make_null_value(vxutil_global_context& context, nng_value& value);
/// TEXT, NVSTR or CTEXT; the text of NVSTR must parse as name-value text.
[[nodiscard]] bool nng_make_text_value(vxutil_global_context& context, std::uint8_t type,
                                       std::string_view text, nng_value& value);
[[nodiscard]] bool nng_make_octet_value(vxutil_global_context& context, vxutil::Bytes octets,
                                        nng_value& value);
/// From "0x" and pairs of hexadecimal digits.
[[nodiscard]] bool nng_make_octet_from_hex(vxutil_global_context& context, std::string_view text,
                                           nng_value& value);
/// An address of name-value text, with round-trip time and cost 0.
[[nodiscard]] bool nng_make_addr_value(vxutil_global_context& context, std::string_view text,
                                       nng_value& value);
[[nodiscard]] bool nng_make_meta_value(vxutil_global_context& context, std::uint8_t type_code,
                                       std::uint16_t flags, nng_value& value);
[[nodiscard]] bool nng_make_domain_value(vxutil_global_context& context, std::string_view text,
                                         nng_value& value);
void nng_copy_value(vxutil_global_context& context, nng_value& destination,
                    const nng_value& source);

[[nodiscard]] bool nng_nv_syntax_ok(std::string_view text);
[[nodiscard]] bool nng_domain_syntax_ok(std::string_view text);

/// Stores a valid name, or refuses it with false and leaves the name as it was.
[[nodiscard]] bool nng_set_domain_name(vxutil_global_context& context, std::string_view text,
                                       nng_counted_name& name);

// Texts of traces.
[[nodiscard]] const char* nng_data_type_name(std::uint8_t type);
/// "[root]" for the root and for no name.
[[nodiscard]] const char* nng_domain_text(const nng_counted_name* name);
[[nodiscard]] inline const char* nng_domain_text(const nng_counted_name& name) {
  return nng_domain_text(&name);
}
/// Raises for a value of a data type that has no text.
void nng_trace_value(vxutil_global_context& context, const nng_value& value, std::string& out);
void nng_trace_ttl(std::uint32_t seconds, std::string& out);
