// SNMP messages from a names server: reading never crashes or leaks, and a message that reads is
// written back as octets that read and write back to the same octets, while the trace dump runs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "vxctl/snmp/snmp.h"
#include "vxlink/names/tests/wire.h"
#include "vxutil/context.h"
#include "vxutil/errors.h"

namespace {

// What the octets read as, written back; empty when they do not read as a request or reply.
std::vector<std::uint8_t> read_and_write(vxutil_global_context& context,
                                         const std::vector<std::uint8_t>& octets) {
  names_test::Wire from;
  vxutil::Owned<npl_context> reader = from.codec(context);
  names_test::require_setup(reader != nullptr, context, "the codec cannot be made");
  from.incoming = octets;
  vxutil::Owned<nmp_message> message;
  const int read = vxutil::protect(context, vxutil::error::no_memory,
                                   [&] { return nmpigms_get_message(context, *reader, message); });
  if (message == nullptr) std::abort();  // the caller always gets what was read
  // A reply's error status is the result of a message that decoded; an I/O failure of the same
  // number cannot be told apart, and is left out.
  const bool decoded =
      read == 0 || (read == message->error_status && read != nmp::error::io_failure);
  if (!decoded || message->pdu_type == nmp_trap) return {};

  names_test::Wire to;
  vxutil::Owned<npl_context> writer = to.codec(context);
  names_test::require_setup(writer != nullptr, context, "the codec cannot be made");
  const int written = vxutil::protect(context, vxutil::error::no_memory, [&] {
    return nmpipmsg_put_message(context, *writer, *message);
  });
  if (written != 0) std::abort();  // what was read can be written
  nmpifmsg_free_message(context, message);
  return to.written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vxutil_global_context context;
  context.trace.level = 9;  // the dump runs, into a stream that is not open
  const std::vector<std::uint8_t> written =
      read_and_write(context, std::vector<std::uint8_t>(data, data + size));
  if (written.empty()) return 0;
  if (read_and_write(context, written) != written) std::abort();
  return 0;
}
