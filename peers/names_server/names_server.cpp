// A names server for tests and the sample run. It holds names given on its command line or in a
// names file, answers queries, updates, renames and deletes in version 4 or 5 of the protocol,
// prints the ADDRESS that it listens on as its first line, and then a line for each call and each
// request. On request it misbehaves, so that the client's handling of a bad server can be shown.
//
//   names_server [--version N] [--no-version] [--fault FAULT] [--names FILE]
//                [--name NAME=DESCRIPTOR]... [--record NAME TYPE VALUE]...
//
// FAULT is one of: silent (never answers), stall (stops in the middle of each answer), marker
// (sends a break marker in the middle of each answer), foreign-id
// (answers first with another request id), malformed (answers octets that are no message), close
// (closes each line at once), once (closes each line after its first answer), trickle (sends the
// start of each answer one octet at a time, half a second apart), replay (answers each request
// only with responses to another one, half a second apart).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "peers/connection_manager/peer_wire.h"
#include "peers/names_server/names.h"
#include "peers/names_server/snmp_agent.h"
#include "vxlink/names/message_wire.h"
#include "vxutil/context.h"
#include "vxutil/parameters.h"

namespace names_server {
namespace {

enum class Fault {
  none,
  silent,
  stall,
  marker,
  foreign_id,
  malformed,
  close,
  once,
  trickle,
  replay
};

/// How long a slow fault waits between two octets or two responses: well inside a client's
/// shortest time-out, so that no single wait of the client runs out.
constexpr auto hostile_pause = std::chrono::milliseconds(500);

struct Options {
  std::string version = "5";  ///< the reply text of an accept; empty for none
  Fault fault = Fault::none;
  std::string password;  ///< asked of every SNMP request, unless empty
};

Options options;
Names names;

/// The server's end of one line, as the message layer reads and writes it.
class Line final : public nngt_stream {
 public:
  Line(vxutil_global_context& context, int descriptor, std::uint8_t version)
      : descriptor_(descriptor), version_(version) {
    (void)npl_create(context, read, write, flush, this, codec_);
  }

  [[nodiscard]] bool established() const override { return open_ && codec_ != nullptr; }
  [[nodiscard]] npl_context& codec() override { return *codec_; }
  [[nodiscard]] std::uint8_t protocol_version() const override { return version_; }
  void set_protocol_version(std::uint8_t /*version*/) override {}  // the server's own stays
  [[nodiscard]] std::string_view address() const override { return {}; }
  void close() override { open_ = false; }

  /// Sends octets as they stand, in data frames.
  bool send(std::string_view octets) const {
    while (!octets.empty()) {
      const std::string_view piece = octets.substr(0, frame_size);
      if (!peer::write_frame(descriptor_, vxsess::FrameType::data, piece)) return false;
      octets.remove_prefix(piece.size());
    }
    return true;
  }

  /// Sends the first octets of an answer each in a frame of its own, a pause apart, then the rest.
  bool trickle(std::string_view octets) const {
    constexpr std::size_t trickled = 40;
    for (std::size_t at = 0; at < std::min(trickled, octets.size()); ++at) {
      std::this_thread::sleep_for(hostile_pause);
      if (!peer::write_frame(descriptor_, vxsess::FrameType::data, octets.substr(at, 1))) {
        return false;
      }
    }
    return octets.size() <= trickled || send(octets.substr(trickled));
  }

  /// Whether the next request has begun to arrive, within `time`.
  [[nodiscard]] int descriptor() const { return descriptor_; }

 private:
  static constexpr std::size_t frame_size = 2048;
  static constexpr int end_of_file = 12537;

  static int read(void* user, std::uint8_t* buffer, std::uint16_t count) {
    auto& line = *static_cast<Line*>(user);
    while (line.incoming_.size() < count) {
      const auto frame = peer::read_frame(line.descriptor_);
      if (!frame) return end_of_file;
      if (frame->type == vxsess::FrameType::data) line.incoming_ += frame->payload;
    }
    std::memcpy(buffer, line.incoming_.data(), count);
    line.incoming_.erase(0, count);
    return 0;
  }
  static int write(void* user, const std::uint8_t* buffer, std::uint16_t count) {
    static_cast<Line*>(user)->outgoing_.append(reinterpret_cast<const char*>(buffer), count);
    return 0;
  }
  static int flush(void* user) {
    auto& line = *static_cast<Line*>(user);
    std::string octets = std::move(line.outgoing_);
    line.outgoing_.clear();
    if (options.fault == Fault::stall) {
      // Half of the answer, and then nothing more: the line stays open.
      (void)line.send(octets.substr(0, octets.size() / 2));
      for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }
    if (options.fault == Fault::marker) {
      // Half of the answer, then a break in the middle of it.
      return line.send(octets.substr(0, octets.size() / 2)) &&
                     peer::write_frame(line.descriptor_, vxsess::FrameType::marker, "\x01")
                 ? 0
                 : end_of_file;
    }
    if (options.fault == Fault::trickle) return line.trickle(octets) ? 0 : end_of_file;
    return line.send(octets) ? 0 : end_of_file;
  }

  int descriptor_;
  std::uint8_t version_;
  bool open_ = true;
  std::string incoming_;
  std::string outgoing_;
  vxutil::Owned<npl_context> codec_;
};

void respond(vxutil_global_context& context, nngt_pool& pool, Line& line, const nngt_msg& request,
             std::uint16_t id) {
  nngt_msg& response =
      nngtnms_new_msg(context, pool, id, request.type, nngt_ok, nngt_authoritative_answer);
  response.return_code = names.answer(context, request, response);
  nngtpma_put_msg_asn(context, line, response);
  nngtrms_release_msg(context, pool, response);
}

/// Answers a request with responses to the request after it, a pause apart, and never with its own;
/// then falls silent.
void replay(vxutil_global_context& context, nngt_pool& pool, Line& line, const nngt_msg& request) {
  constexpr int replays = 30;
  const auto other_id = static_cast<std::uint16_t>(request.request_id + 1);
  for (int count = 0; count < replays && line.established(); ++count) {
    std::this_thread::sleep_for(hostile_pause);
    respond(context, pool, line, request, other_id);
  }
}

void serve(sys::Descriptor caller) {
  std::uint16_t offered = 0;
  std::string data;
  if (!peer::receive_call(caller.get(), offered, data)) return;
  if (!peer::write_frame(caller.get(), vxsess::FrameType::accept,
                         peer::accept_payload(offered, options.version))) {
    return;
  }
  if (options.fault == Fault::close) return;

  auto use = vxutil::attach();
  if (!use) return;
  vxutil_global_context& context = **use;
  vxutil::Owned<nngt_pool> pool;
  const std::uint8_t version = options.version.empty()
                                   ? nngt_high_version
                                   : static_cast<std::uint8_t>(std::stoi(options.version));
  Line line(context, caller.get(), version);
  (void)vxutil::protect(context, {}, [&] {
    nngtini_init_msg(context, pool, 4);
    while (line.established()) {
      if (answer_snmp(context, line, options.password)) continue;
      const nngt_received received = nngtgma_get_msg_asn(context, *pool, line);
      if (received.message == nullptr) break;
      const nngt_msg& request = *received.message;
      peer::report(std::string(nngt_type_text(request.type)) + " " + request.object_name.text);
      switch (options.fault) {
        case Fault::silent: break;
        case Fault::malformed: (void)line.send(std::string_view("\x30\x03\x02\x01\x00", 5)); break;
        case Fault::replay: replay(context, *pool, line, request); break;
        case Fault::foreign_id:
          respond(context, *pool, line, request,
                  static_cast<std::uint16_t>(request.request_id + 1));
          respond(context, *pool, line, request, request.request_id);
          break;
        default: respond(context, *pool, line, request, request.request_id);
      }
      nngtrms_release_msg(context, *pool, *received.message);
      if (options.fault == Fault::once) break;
    }
    return 0;
  });
  if (pool) nngtdei_deinit_msg(context, pool);
}

bool load_file(vxutil_global_context& context, const std::string& path) {
  vxutil::ParameterTable table;
  if (vxutil_param_load(table, path)) return false;
  for (const auto& entry : table.entries()) {
    if (!names.add(context, entry.key, "a.smd", entry.value())) return false;
  }
  return true;
}

Fault fault_of(std::string_view name) {
  if (name == "silent") return Fault::silent;
  if (name == "stall") return Fault::stall;
  if (name == "marker") return Fault::marker;
  if (name == "foreign-id") return Fault::foreign_id;
  if (name == "malformed") return Fault::malformed;
  if (name == "close") return Fault::close;
  if (name == "once") return Fault::once;
  if (name == "trickle") return Fault::trickle;
  if (name == "replay") return Fault::replay;
  return Fault::none;
}

int usage(const char* problem) {
  std::fprintf(stderr, "names_server: %s\n", problem);
  return 2;
}

}  // namespace
}  // namespace names_server

int main(int count, char** arguments) {
  using namespace names_server;
  auto use = vxutil::attach();
  if (!use) return usage("the utility layer does not start");
  vxutil_global_context& context = **use;
  const std::vector<std::string> words(arguments + 1, arguments + count);
  for (std::size_t at = 0; at < words.size(); ++at) {
    const std::string& word = words[at];
    const auto next = [&]() -> const std::string* {
      return at + 1 < words.size() ? &words[++at] : nullptr;
    };
    if (word == "--no-version") {
      options.version.clear();
    } else if (word == "--version" || word == "--fault" || word == "--names" || word == "--name") {
      const std::string* value = next();
      if (value == nullptr) return usage("an option lacks its value");
      if (word == "--version") options.version = *value;
      if (word == "--fault" && (options.fault = fault_of(*value)) == Fault::none) {
        return usage("no such fault");
      }
      if (word == "--names" && !load_file(context, *value)) return usage("bad names file");
      const std::size_t equals = value->find('=');
      if (word == "--name" &&
          (equals == std::string::npos ||
           !names.add(context, value->substr(0, equals), "a.smd", value->substr(equals + 1)))) {
        return usage("bad --name");
      }
    } else if (word == "--snmp-stuck") {
      stop_moving_on();
    } else if (word == "--snmp-other-ids") {
      answer_with_other_ids();
    } else if (word == "--password" && at + 1 < words.size()) {
      options.password = words[++at];
    } else if (word == "--record" && at + 3 < words.size()) {
      if (!names.add(context, words[at + 1], words[at + 2], words[at + 3])) {
        return usage("bad --record");
      }
      at += 3;
    } else {
      return usage("unknown argument");
    }
  }
  peer::serve(serve);
}
