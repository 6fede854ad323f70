// The connect: attach to the thread's context, build the descriptor, and call its descriptions
// until one answers.

#include <array>
#include <optional>
#include <string>

#include "vxbas35w/vxbas35w.h"
#include "vxlink/connect/call_placement.h"
#include "vxlink/connect/connection.h"
#include "vxlink/connect/descriptor.h"
#include "vxlink/connect/errors.h"
#include "vxlink/connect/markers.h"
#include "vxlink/connect/numbers.h"
#include "vxutil/memory.h"
#include "vxutil/trace.h"

namespace ztv {
namespace {

using vxutil::Binding;
using vxutil::Level;
using vxutil::TraceScope;

constexpr std::size_t max_descriptions = 10;
constexpr std::uint16_t reply_size = 512;
constexpr int routing_ignored = 12206;  ///< a routing number that leaves the session's to report

/// The operations as every connection starts with them. A failed connect hands this vector back:
/// with the caller's handle cleared, each of its operations gives 12153.
constexpr ztv_op_vector master_operations = {
    .send = {ZTVCBKQSN, 0},
    .receive = {ZTVCBKQRC, 0},
    .wait = {ZTVCBKQWA, 0},
    .interrupt = {ZTVCBKQBR, 0},
    .test = {ZTVCBKQTS, 0},
    .reset = {ZTVCBKQRS, 0},
    .disconnect = {ZTVCBKQDS, 0},
    .none = {nullptr, 0},
};

/// The descriptions of a DESCRIPTION_LIST, taken in random order, each once.
class DescriptionChoice {
 public:
  explicit DescriptionChoice(std::size_t count) : count_(count) {}

  /// Whether a failed description leaves another one to try.
  [[nodiscard]] bool has_others() const { return count_ > 1; }

  /// The index of an untried description, counted from 1, or nothing when all were tried.
  [[nodiscard]] std::optional<std::size_t> next(std::uint16_t random) {
    std::size_t index = random % count_ + 1;
    for (std::size_t steps = 0; tried_[index] && steps < count_; ++steps) {
      index = index == count_ ? 1 : index + 1;
    }
    if (tried_[index]) return std::nullopt;
    tried_[index] = true;
    return index;
  }

 private:
  std::size_t count_;
  std::array<bool, max_descriptions + 1> tried_{};
};

class Connect {
 public:
  Connect(const ConnectCall& call, ztv_connection& connection)
      : call_(call), connection_(connection) {}

  /// The connect's result; on failure everything that it made is undone again.
  [[nodiscard]] int run() {
    int result = attach_context(&connection_.context, call_.flags);
    if (connection_.context == nullptr) return result;
    connection_.area = connection_.context->interface_area.get();
    {
      const TraceScope trace(connection_.context, "ztvktp");
      if (result == 0) result = guarded([&] { return connect(trace); });
      if (result != 0) unwind(result, trace);
    }
    if (result != 0) {
      end_session(connection_.area, connection_.session_context);
      detach_context(&connection_.context);
    }
    return result;
  }

 private:
  template <class Body>
  static int guarded(Body body) {
    try {
      return body();
    } catch (const std::bad_alloc&) {
      return result::no_memory;
    }
  }

  bool client() const { return (call_.flags & connect_flag::client) != 0; }

  int connect(const TraceScope& trace) {
    auto built = build_descriptor(*connection_.context, call_.flags, call_.name);
    if (built.result != 0) return built.result;
    descriptor_ = std::move(built.text);
    hand_back_operations(trace);

    connection_.session_context = vxsess_init(*connection_.context);
    if (connection_.session_context == nullptr) {
      trace(Level::failure, "ztvktp failed to create VXSESS ctx, error code %d\n",
            result::no_session_context);
      return result::no_session_context;
    }
    connection_.area->session = connection_.session_context;

    auto tree = vxutil_nv_parse(descriptor_);
    if (!tree) return result::connect_failed;
    std::optional<DescriptionChoice> choice;
    if (tree->is("DESCRIPTION_LIST")) {
      const std::size_t count = tree->children().size();
      if (count > max_descriptions) {
        trace(Level::notable, "Cannot support more than %d DESCRIPTIONS\n",
              static_cast<int>(max_descriptions));
        return result::connect_failed;
      }
      // A list without descriptions has nothing to call.
      if (count == 0) return result::connect_failed;
      choice.emplace(count);
    }

    set_up_connect_info(trace);
    if (!client()) return result::connect_failed;
    trace(Level::notable, "Calling address: %s\n", descriptor_.c_str());
    if (const int result = call_descriptions(*tree, choice, trace)) return result;
    return complete(trace);
  }

  void hand_back_operations(const TraceScope& trace) {
    connection_.error_word =
        call_.error_word != nullptr ? call_.error_word : &connection_.own_error_word;
    connection_.operations = master_operations;
    if (call_.out != nullptr) call_.out->operations = &connection_.operations;
    if ((call_.flags & connect_flag::break_handler) != 0) {
      connection_.break_handler = call_.on_break;
      connection_.break_argument = call_.break_argument;
    }
    if (client() && connection_.is(connection_flag::interrupts)) {
      trace(Level::detail, "ztvktp: setting up interrupt handler...\n");
    }
    if (call_.transfer_unit != nullptr) *call_.transfer_unit = ZTV_TRANSFER_UNIT;
  }

  void set_up_connect_info(const TraceScope& trace) {
    info_ = {};
    if (client()) {
      const std::uint16_t minutes = vxsess_dcd_interval(*connection_.session_context);
      if (minutes != 0) {
        trace(Level::notable, "Enabling dead connection detection (%d min)\n", minutes);
        info_.dead_connection_minutes = minutes;
        info_.dead_connection_enabled = 1;
      } else {
        trace(Level::notable, "Not enabling dead connection detection.\n");
      }
    } else {
      trace(Level::notable, "Not trying to enable dead connection detection.\n");
    }
    info_.call_flags |= vxsess::call::client;
  }

  /// Calls the one description, or those of the list until one answers.
  int call_descriptions(const Binding& tree, std::optional<DescriptionChoice>& choice,
                        const TraceScope& trace) {
    int result = result::connect_failed;
    while (true) {
      std::string text = descriptor_;
      if (choice) {
        const auto index = choice->next(vxutil_random_next(*connection_.context));
        if (!index) {
          trace(Level::notable, "All descriptions exhausted\n");
          return result;
        }
        trace(Level::notable, "Trying %d DESCRIPTION in the list\n", static_cast<int>(*index));
        text = vxutil_nv_to_text(tree.children()[*index - 1]);
      }
      result = attempt(text, trace);
      // A list of one description ends with its first failure, as a single description does.
      if (result == 0 || !choice || !choice->has_others()) return result;
    }
  }

  int attempt(std::string& text, const TraceScope& trace) {
    reply_.assign(reply_size, '\0');
    nri_buffer address{.length = static_cast<std::uint16_t>(text.size()),
                       .size = static_cast<std::uint16_t>(text.size() + 1),
                       .text = text.data()};
    nri_buffer reply{.length = 0, .size = reply_size, .text = reply_.data()};
    vxsess_error& error = connection_.error();
    if (place_call(*connection_.session_context, connection_.session, address, reply, info_,
                   error) == 0) {
      connection_.flags |= connection_flag::connected;
      connection_.self = &connection_;
      return result::ok;
    }
    reply_.resize(std::min<std::size_t>(reply.length, reply_size));
    if (error.session_error == vxsess::error::interrupted) handle_interrupt(connection_);
    if (error.session_error == vxsess::error::refused && !reply_.empty()) {
      trace(Level::failure, "Call refused: %s\n", reply_.c_str());
    }
    trace_error(connection_, "nricall");
    if (error.routing_error != 0 && error.routing_error != routing_ignored) {
      return map_error(connection_, error.routing_error, ErrorSpace::routing);
    }
    return map_error(connection_, error.session_error, ErrorSpace::session);
  }

  int complete(const TraceScope& trace) {
    if ((call_.flags & connect_flag::hand_out) != 0) {
      trace(Level::detail, "ztvktp: passing vxsess handle back up...\n");
      if (call_.out != nullptr) {
        call_.out->session = &connection_.session;
        const auto& handed_over = connection_.area->client_descriptor;
        call_.out->client_descriptor = handed_over ? handed_over->c_str() : nullptr;
      }
    }
    vxsess_context& session = *connection_.session_context;
    if (vxsess_buffer_create(session, connection_.receive_buffer, info_.buffer_size) != 0 ||
        vxsess_buffer_create(session, connection_.send_buffer, info_.buffer_size) != 0) {
      return result::no_memory;
    }
    if ((info_.options & vxsess::option::asynchronous) != 0) {
      connection_.flags |= connection_flag::asynchronous;
    }
    ztv_handle& handle = *call_.handle;
    handle.cursor = handle.mark = handle.bound = connection_.receive_buffer.data;
    handle.connection = &connection_;
    return result::ok;
  }

  /// Takes a refusing listener's own number, when its reply gives one that a caller knows.
  int refusal_number(int result) {
    if (connection_.error().session_error != vxsess::error::refused) return result;
    const auto reply = vxutil_nv_parse(reply_);
    if (!reply) return result;
    const auto number = vxbas35w_text_to_long(vxutil_nv_get_text(*reply, "DESCRIPTION/ERR"));
    if (!number || *number == 0) return result;
    const int mapped = map_error(connection_, static_cast<int>(*number), ErrorSpace::refusal);
    return mapped != result::unmapped ? mapped : result;
  }

  /// Reports a failed connect and undoes what it made, but for the context.
  void unwind(int& result, const TraceScope& trace) noexcept {
    result = guarded([&] { return refusal_number(result); });
    trace(Level::failure, "Couldn't connect, returning %d\n", result);
    report_connect_failure(*connection_.context,
                           descriptor_.empty() ? nullptr : descriptor_.c_str(), connection_.error(),
                           result);
    push_call_failure(*connection_.context, connection_.error());
    connection_.flags &= ~connection_flag::connected;
    if (connection_.session.connected()) {
      const std::uint16_t flags = client() ? 0 : vxsess::disconnect_flag::force;
      if (vxsess_disconnect(connection_.session, flags) < 0) {
        (void)vxsess_disconnect(connection_.session, vxsess::disconnect_flag::force);
      }
    }
    if (connection_.session_context != nullptr) {
      vxsess_buffer_destroy(*connection_.session_context, connection_.receive_buffer);
      vxsess_buffer_destroy(*connection_.session_context, connection_.send_buffer);
    }
  }

  const ConnectCall& call_;
  ztv_connection& connection_;
  std::string descriptor_;
  std::string reply_;
  vxsess_connect_info info_;
};

}  // namespace

std::uint16_t run_connect(const ConnectCall& call, ztv_connection* given) noexcept {
  auto connection = vxutil::reclaim(given);
  const int result = Connect(call, *connection).run();
  if (result == 0) {
    (void)connection.release();
    return result::ok;
  }
  if (call.error_word != nullptr) *call.error_word = connection->error().transport_secondary;
  if (call.out != nullptr) call.out->operations = &master_operations;
  connection.reset();
  call.handle->connection = nullptr;
  return static_cast<std::uint16_t>(result);
}

}  // namespace ztv
