// What the directory client's codes mean to the callers of a naming adapter.

#include "vxlink/naming/naming_errors.h"
#include "vxnds/state.h"
#include "vxutil/trace.h"

namespace vxnds {
namespace {

using vxutil::Level;
using vxutil::TraceScope;
namespace nnc_error = nnf::nnc_error;

enum class Argument { none, name, sizes };

struct Mapping {
  std::int32_t code;
  const char* trace;
  vxutil::ErrorCode number;
  Argument argument;
};

constexpr Mapping mappings[] = {
    {NW_SERVER_SILENT, "NDS server not responding to connect request",
     nnc_error::no_server_answered, Argument::none},
    {NW_NOT_SIGNED_IN, "Not logged into NDS or no preferred tree specified", nnc_error::no_context,
     Argument::none},
    {NW_NO_SUCH_ATTRIBUTE, "No such attribute", nnc_error::unknown_type, Argument::name},
    {NW_NO_SUCH_OBJECT, "Object not found", nnc_error::not_found, Argument::name},
    {NW_NAME_NOT_TYPED, "The name being parsed is not typed", nnc_error::bad_name, Argument::name},
    {NW_BAD_NAME, "The name breaks the rules of the directory", nnc_error::bad_name,
     Argument::name},
    {NW_BUFFER_TOO_SMALL, "The result does not fit its buffer", nnc_error::buffer_too_small,
     Argument::sizes},
    {NW_NO_MEMORY, "Out of memory in the directory client", nnc_error::no_memory, Argument::none},
};

}  // namespace

int vxndserr(vxutil_global_context& context, std::int32_t code, const Subject& subject) {
  if (code == 0) return 0;
  const TraceScope trace(context, "vxndserr");
  trace(Level::user, "Received NDS error 0x%x or %d\n", static_cast<unsigned>(code), code);
  for (const Mapping& mapping : mappings) {
    if (mapping.code != code) continue;
    trace(Level::user, "%s\n", mapping.trace);
    switch (mapping.argument) {
      case Argument::none: return vxutil_err_push(context, mapping.number);
      case Argument::name: return vxutil_err_push(context, mapping.number, {subject.name});
      case Argument::sizes:
        // The directory client does not say how much more it needed.
        return vxutil_err_push(context, mapping.number,
                               {subject.buffer_size, subject.buffer_size + 1});
    }
  }
  return vxutil_err_push(context, nnc_error::names_file_failure);
}

int too_small(vxutil_global_context& context, std::size_t size, std::size_t needed) {
  return vxutil_err_push(context, nnc_error::buffer_too_small, {size, needed});
}

}  // namespace vxnds
