// Encoding and decoding a name-server query, as every request to a names server does, against
// the BER library of a directory client doing the same on the same octets.

#include <lber.h>

#include <cstring>
#include <vector>

#include "bench/figure.h"
#include "vxlink/names/message_wire.h"
#include "vxutil/context.h"

namespace {

constexpr std::uint16_t request_id = 300;

/// A stream that keeps what is written and reads it back: no more than the codec needs.
class LoopStream final : public nngt_stream {
 public:
  explicit LoopStream(vxutil_global_context& context) {
    static_cast<void>(npl_create(context, read, write, flush, this, codec_));
  }

  [[nodiscard]] bool established() const override { return codec_ != nullptr; }
  [[nodiscard]] npl_context& codec() override { return *codec_; }
  [[nodiscard]] std::uint8_t protocol_version() const override { return version_; }
  void set_protocol_version(std::uint8_t version) override { version_ = version; }
  [[nodiscard]] std::string_view address() const override { return {}; }
  void close() override { codec_.reset(); }

  std::vector<std::uint8_t> octets;
  std::size_t position = 0;

 private:
  static int read(void* user, std::uint8_t* buffer, std::uint16_t count) {
    auto& stream = *static_cast<LoopStream*>(user);
    if (stream.octets.size() - stream.position < count) return 12537;
    if (count == 1) {
      *buffer = stream.octets[stream.position];  // a header, octet by octet
    } else {
      std::memcpy(buffer, stream.octets.data() + stream.position, count);
    }
    stream.position += count;
    return 0;
  }
  static int write(void* user, const std::uint8_t* buffer, std::uint16_t count) {
    auto& stream = *static_cast<LoopStream*>(user);
    stream.octets.insert(stream.octets.end(), buffer, buffer + count);
    return 0;
  }
  static int flush(void* /*user*/) { return 0; }

  vxutil::Owned<npl_context> codec_;
  std::uint8_t version_ = nngt_high_version;
};

/// A query for one record type of the name x.y, as the names client sends it.
struct Query {
  Query() {
    nngtini_init_msg(context, pool, 4);
    nngt_msg& message = nngtnms_new_msg(context, *pool, request_id, nngt_query, 0,
                                        nngt_request | nngt_forwarding_desired);
    static_cast<void>(nng_set_domain_name(context, "x.y", message.object_name));
    nngt_add_array_slot(context, message.query.desired).code = nncp_a_type;
    query = &message;
  }

  /// Writes the query and reads it back; gives the request id read.
  std::uint16_t exchange() {
    stream.octets.clear();
    stream.position = 0;
    nngtpma_put_msg_asn(context, stream, *query);
    const nngt_received received = nngtgma_get_msg_asn(context, *pool, stream);
    if (received.message == nullptr) return 0;
    nngtrms_release_msg(context, *pool, *received.message);
    return received.request_id;
  }

  vxutil_global_context context;
  vxutil::Owned<nngt_pool> pool;
  LoopStream stream{context};
  nngt_msg* query = nullptr;
};

/// The same query through the other library: its octets, and the request id read back from them.
std::uint16_t exchange_plainly(std::vector<std::uint8_t>* octets = nullptr) {
  BerElement* encoder = ber_alloc_t(LBER_USE_DER);
  const char name[] = "x.y";
  ber_printf(encoder, "t{titititititot{i}t{}t{}t{}t{}t{}N}", ber_tag_t{0x7F64}, ber_tag_t{0x80},
             ber_int_t{5}, ber_tag_t{0x81}, ber_int_t{4}, ber_tag_t{0x82}, ber_int_t{request_id},
             ber_tag_t{0x83}, ber_int_t{0}, ber_tag_t{0x84}, ber_int_t{5}, ber_tag_t{0x47}, name,
             ber_len_t{3}, ber_tag_t{0xA5}, ber_int_t{1}, ber_tag_t{0xA6}, ber_tag_t{0xA6},
             ber_tag_t{0xA6}, ber_tag_t{0xA6}, ber_tag_t{0xA6});
  berval flat{};
  ber_flatten2(encoder, &flat, 0);
  if (octets != nullptr) octets->assign(flat.bv_val, flat.bv_val + flat.bv_len);

  BerElement* decoder = ber_init(&flat);
  ber_int_t my_version = 0;
  ber_int_t low_version = 0;
  ber_int_t id = 0;
  ber_int_t return_code = 0;
  ber_int_t flags = 0;
  ber_int_t type = 0;
  berval object_name{};
  ber_scanf(decoder, "{iiiiim{i}{}{}{}{}{}}", &my_version, &low_version, &id, &return_code, &flags,
            &object_name, &type);
  ber_free(decoder, 1);
  ber_free(encoder, 1);
  return static_cast<std::uint16_t>(id);
}

void exchange_ours(benchmark::State& state) {
  Query query;
  bench::expect(query.stream.established(), "the codec's messages are in the home");
  std::vector<std::uint8_t> plain;
  bench::expect(exchange_plainly(&plain) == request_id, "the other library reads the query back");
  nngtpma_put_msg_asn(query.context, query.stream, *query.query);
  bench::expect(query.stream.octets == plain, "both write the same 39 octets");
  bench::expect(query.exchange() == request_id, "the query reads back");

  for (auto _ : state) benchmark::DoNotOptimize(query.exchange());
}

void exchange_baseline(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(exchange_plainly());
}

const bench::Figure ber_query("ber_query", exchange_ours, exchange_baseline);

}  // namespace
