// What the codec writes into the trace at the detail level: each header it reads, and the tree of
// each outermost element before it is written.
#include <algorithm>
#include <string>

#include "vxlink/names/ber_internal.h"
#include "vxutil/context.h"
#include "vxutil/format.h"

namespace {

const char* universal_name(std::uint16_t tag) {
  switch (tag) {
    case npl_boolean: return "bool";
    case npl_integer: return "num";
    case npl_bit_string: return "bitstr";
    case npl_octet_string: return "octetstr";
    case npl_null: return "null";
    case npl_sequence: return "seq";
    case npl_ia5_string: return "IA5str";
    case npl_generalized_time: return "gentime";
    case npl_general_string: return "genstr";
    default: return nullptr;
  }
}

const char* class_name(std::uint16_t element_class) {
  switch (element_class) {
    case npl_application: return "APP";
    case npl_context_specific: return "CTX";
    default: return "PRV";
  }
}

std::string header_line(const npl_element& header, std::span<const std::uint8_t> octets) {
  std::string line = header.form == npl_constructed ? "CONS " : "PRIM ";
  if (header.element_class == npl_universal) {
    const char* name = universal_name(header.tag);
    line += name != nullptr ? vxutil::format("UNIV(%s), ", {name})
                            : vxutil::format("UNIV(%u), ", {header.tag});
  } else {
    line += vxutil::format("%s(%u), ", {class_name(header.element_class), header.tag});
  }
  if (header.content_length != 0) {
    line += vxutil::format("enc len %u, ", {header.content_length});
  }
  line += "encoded header (hex) [ ";
  for (const std::uint8_t octet : octets) line += vxutil::format("%02x ", {octet});
  line += "]\n";
  return line;
}

std::string hex_octets(std::span<const std::uint8_t> octets, const std::string& wrap) {
  std::string text;
  for (std::size_t index = 0; index < octets.size(); ++index) {
    text += vxutil::format("%02x ", {octets[index]});
    if (index % 10 == 9) text += wrap;
  }
  return text;
}

void dump(const npl_node& node, int depth, std::string& text) {
  // As printf's "%*s" pads one blank to a width: never less than that blank.
  const auto pad = [width = 4 * depth](int more) {
    return std::string(std::max(width + more, 1), ' ');
  };
  const std::string indentation = pad(0);
  const std::string inner = pad(2);
  const std::string deeper = pad(4);
  text +=
      indentation + header_line(node.header, std::span(node.encoded).first(node.encoded_length));
  switch (node.kind) {
    case npl_node::buffered:
      text += vxutil::format("%sVarOctet, %u octets (hex):\n%s",
                             {inner, node.header.content_length, deeper});
      text += hex_octets(std::span(node.content.data).first(node.content.length), "\n" + deeper);
      text += "\n\n";
      break;
    case npl_node::constructed:
      text +=
          vxutil::format("%sElist, #elts %d/%d, %u octets\n",
                         {inner, node.child_count, node.child_room, node.header.content_length});
      for (std::uint16_t index = 0; index < node.child_count; ++index) {
        dump(node.children[index], depth + 1, text);
      }
      text += inner + "CONSTRUCTED ELT ENDS\n";
      break;
    case npl_node::inline_octets:
      text +=
          vxutil::format("%sFixedOctet, %u octets (hex): ", {inner, node.header.content_length});
      text += hex_octets(std::span(node.octets).first(node.header.content_length), {});
      text += "\n\n";
      break;
    case npl_node::none: break;
  }
}

}  // namespace

void npl_trace_header(npl_context& context, const npl_element& header,
                      std::span<const std::uint8_t> octets) {
  try {
    context.owner->trace.stream.write(header_line(header, octets));
  } catch (const std::bad_alloc&) {
    // A lost trace line must not change what the codec does.
  }
}

void npl_dump_node(npl_context& context, const npl_node& node, int depth) {
  try {
    std::string text;
    dump(node, depth, text);
    context.owner->trace.stream.write(text);
  } catch (const std::bad_alloc&) {
    // As above.
  }
}
