// Name-server messages from outside: reading never crashes, refuses what breaks the rules, and a
// message that it accepts is written back as octets that read back to the same message, while
// its trace dump is made as well.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "vxlink/names/message_wire.h"
#include "vxlink/names/tests/wire.h"
#include "vxutil/context.h"
#include "vxutil/errors.h"

namespace {

// What a message reads as, and what it writes as on a stream of its own version.
std::vector<std::uint8_t> read_and_write(vxutil_global_context& context, nngt_pool& pool,
                                         const std::vector<std::uint8_t>& octets, bool& read) {
  names_test::MemoryStream from(context);
  names_test::require_setup(from.established(), context, "the stream's codec cannot be made");
  from.receive(octets);
  read = false;
  const nngt_received received = nngtgma_get_msg_asn(context, pool, from);
  if (received.message == nullptr) return {};
  read = true;
  names_test::MemoryStream to(context, received.message->my_version);
  const int written = vxutil::protect(context, vxutil::error::no_memory, [&] {
    nngtpma_put_msg_asn(context, to, *received.message);
    return 0;
  });
  nngtrms_release_msg(context, pool, *received.message);
  if (written != 0) std::abort();  // what was read can be written
  return to.wire.written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vxutil_global_context context;
  context.trace.level = 6;  // the dump runs, into a stream that is not open
  vxutil::Owned<nngt_pool> pool;
  nngtini_init_msg(context, pool, 2);

  bool read = false;
  const std::vector<std::uint8_t> written =
      read_and_write(context, *pool, std::vector<std::uint8_t>(data, data + size), read);
  if (!read) return 0;
  const std::vector<std::uint8_t> again = read_and_write(context, *pool, written, read);
  if (!read || again != written) std::abort();
  if (pool->taken != 0) std::abort();
  return 0;
}
