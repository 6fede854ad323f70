// The request engine: one request to the names servers of the list, server after server and round
// after round, until one gives a usable response.

#include <algorithm>
#include <cstring>

#include "vxbas35w/vxbas35w.h"
#include "vxlink/names/client.h"
#include "vxlink/names/names_errors.h"
#include "vxlink/naming/naming_errors.h"
#include "vxutil/trace.h"

namespace {

using namespace nnf::nnc_error;
using vxutil::Level;
using vxutil::TraceScope;

constexpr int no_usable_response = 405;
constexpr int alias_loop = 407;
constexpr int name_exists = 417;
constexpr int not_a_leaf = 418;
constexpr int not_authority = 419;
constexpr int not_allowed = 420;
constexpr int metadata_violation = 425;
constexpr int version_skew = 427;
/// A response to another request: the wait goes on.
constexpr int foreign_response = 500;
/// The stream and write failures, after which the next server is asked.
constexpr int last_transport_failure = 49;

/// The result of each return code of a response, from 1 on.
constexpr int return_code_results[] = {
    not_found,           // No Such Name
    names_file_failure,  // Content Error
    alias_loop,          // CNAME Loop
    no_server_answered,  // Server Failure
    name_exists,         // Name Exists
    not_authority,       // Not Authority
    not_a_leaf,          // Not A Leaf
    not_allowed,         // Not Allowed
    unknown_type,        // Unknown Type
    metadata_violation,  // Metadata Violation
    version_skew,        // Version Skew
};
static_assert(std::size(return_code_results) == nngt_last_return_code);

bool same_type(const nncp_type_ref& record, const nncp_type_ref& desired) {
  if (record.code != desired.code) return false;
  return record.code != nncp_named_type ||
         vxbas35w::equal_nocase(record.name.text, desired.name.text);
}

/// Whether an answer holds a record of a desired type that the server did not refuse.
bool nncp_match_types(const nngt_objarr& answers, const nngt_array<nncp_type_ref>& desired) {
  for (const nngt_object& object : answers) {
    for (const nngt_record& record : object.records) {
      if ((record.flags & nngt_record_nack) != 0) continue;
      if (std::any_of(desired.begin(), desired.end(),
                      [&](const nncp_type_ref& type) { return same_type(record.type, type); })) {
        return true;
      }
    }
  }
  return false;
}

void nncp_copy_answer_name(const nngt_msg& response, char* buffer, std::uint16_t size,
                           std::uint16_t* length) {
  const bool answered = response.has_query_part() && !response.query.answers.empty();
  const std::string& name =
      answered ? response.query.answers.begin()->name.text : response.object_name.text;
  const std::size_t copied = size > 0 ? std::min<std::size_t>(name.size(), size - 1U) : 0;
  if (size > 0) {
    std::memcpy(buffer, name.data(), copied);
    buffer[copied] = '\0';
  }
  if (length != nullptr) *length = static_cast<std::uint16_t>(copied);
}

/// Reads the response to `request` and gives what it means: 0, 405, 408, 500 or the result of its
/// return code. It stays as the client's last response.
int nncprsp_read_rsp(nnc_client& client, nngs_stream& stream, const nngt_msg& request,
                     char* answered_name, std::uint16_t answered_size,
                     std::uint16_t* answered_length, std::uint16_t* response_flags) {
  vxutil_global_context& context = *client.context;
  nnc_config& config = *client.config;
  if (config.last_response != nullptr) {
    nngtrms_release_msg(context, *client.pool, *config.last_response);
    config.last_response = nullptr;
  }
  const nngt_received received = nngtgma_get_msg_asn(context, *client.pool, stream);
  if (received.message == nullptr) return no_usable_response;
  nngt_msg& response = *received.message;
  config.last_response = &response;

  if (response.request_id != config.last_request_id) {
    const TraceScope trace(context, "nncprsp_read_rsp", vxutil::Marks::none);
    trace(Level::user, "received name server response ID %u, wanted ID %u, ignored response\n",
          unsigned{response.request_id}, unsigned{config.last_request_id});
    nngtrms_release_msg(context, *client.pool, response);
    config.last_response = nullptr;
    return foreign_response;
  }

  auto set = [&](std::uint16_t bit, bool on) {
    *response_flags =
        static_cast<std::uint16_t>(on ? *response_flags | bit : *response_flags & ~bit);
  };
  set(nnc_authoritative, (response.flags & nngt_authoritative_answer) != 0);
  set(nnc_alias_dereferenced, !response.alias_dereference.empty());

  const bool query = request.has_query_part();
  if (request.type == nngt_query && response.has_query_part() && !response.query.answers.empty()) {
    config.answer_ttl = response.query.answers.begin()->ttl;
  }
  if (answered_name != nullptr && (request.type == nngt_query || request.type == nngt_update)) {
    nncp_copy_answer_name(response, answered_name, answered_size, answered_length);
  }
  if (response.return_code != nngt_ok) {
    // The reader refuses codes beyond the table; a code that came through anyway is unusable.
    if (response.return_code > nngt_last_return_code) return no_usable_response;
    return return_code_results[response.return_code - 1];
  }
  if (!query) return 0;
  if (!response.has_query_part() || response.query.answers.empty()) return no_record_of_type;
  for (const nngt_object& object : response.query.answers) {
    for (const nngt_record& record : object.records) {
      if ((record.flags & nngt_record_nack) == 0) ++config.answer_count;
    }
  }
  const auto& desired = request.query.desired;
  if (desired.empty()) return 0;
  if (desired.begin()->code == nncp_any_type && config.answer_count > 0) return 0;
  if (nncp_match_types(response.query.answers, desired)) return 0;
  const TraceScope trace(context, "nncprsp_read_rsp", vxutil::Marks::none);
  trace(Level::detail, "name server answer had no RRs of desired type\n");
  return no_record_of_type;
}

struct Request {
  nnc_client& client;
  nngt_msg& message;
  char* answered_name;
  std::uint16_t answered_size;
  std::uint16_t* answered_length;
  std::uint16_t* response_flags;
};

/// Bounds every read of a stream by an answer's deadline while it lives.
class AnswerTimeUse {
 public:
  AnswerTimeUse(nngs_stream& stream, nngs_answer_time& time) : stream_(stream) {
    stream.answer_time = &time;
  }
  AnswerTimeUse(const AnswerTimeUse&) = delete;
  AnswerTimeUse& operator=(const AnswerTimeUse&) = delete;
  ~AnswerTimeUse() { stream_.answer_time = nullptr; }

 private:
  nngs_stream& stream_;
};

/// One attempt on one server: 0, or what its response or silence means. Raises when the stream
/// cannot be had or the request not written.
int attempt(const Request& request, nnc_server& server, unsigned round) {
  nnc_client& client = request.client;
  vxutil_global_context& context = *client.context;
  const TraceScope trace(context, "nncpsrq_send_request", vxutil::Marks::none);
  const bool was_open = nngs_find_stream_by_addr(client, server.address);
  server.flags = was_open ? nnc_server_was_open : 0;
  trace(Level::detail, "attempt %u, name server with metric %d at %s%s...\n", round,
        static_cast<int>(server.metric), server.address.text.c_str(),
        was_open ? " (connection was open)" : "");
  nngs_stream& stream = nngsget_get_stream(client, server.address);
  nngtpma_put_msg_asn(context, stream, request.message);
  // One deadline for the whole answer, however its octets come and whatever comes before it: a
  // response to another request is passed over within it, and does not start the wait again.
  const std::uint32_t wait = std::max<std::uint32_t>(server.timeout_base * 2, 1);
  nngs_answer_time time{nngs_clock::now() + std::chrono::seconds(nngs_wait_seconds(wait))};
  const AnswerTimeUse timed(stream, time);
  for (;;) {
    const bool arrived = nngs_wait_until(client, stream, time.deadline) != 0;
    const int result = arrived ? nncprsp_read_rsp(client, stream, request.message,
                                                  request.answered_name, request.answered_size,
                                                  request.answered_length, request.response_flags)
                               : no_server_answered;
    if (!arrived || (result == no_usable_response && time.ran_out)) {
      trace(Level::failure, "name server timeout, no response in %lu csecs\n",
            static_cast<unsigned long>(wait));
      return no_server_answered;
    }
    if (result != foreign_response) return result;
  }
}

/// The name that an error of the request names.
std::string_view name_of(const nngt_msg& request, int result) {
  if (result == name_exists && request.type == nngt_rename) return request.rename.new_name.text;
  return request.object_name.text;
}

}  // namespace

int nncpsrq_send_request(nnc_client& client, nngt_msg& request, char* answered_name,
                         std::uint16_t answered_size, std::uint16_t* answered_length,
                         std::uint16_t* response_flags) {
  vxutil_global_context& context = *client.context;
  const nnc_config& config = *client.config;
  if (config.server_count == 0) {
    return vxutil_err_push(context, not_found, {nng_domain_text(request.object_name)});
  }
  const Request call{client,        request,         answered_name,
                     answered_size, answered_length, response_flags};
  int last = no_server_answered;
  for (unsigned round = 1; round <= config.request_retries; ++round) {
    for (std::size_t index = 0; index < config.server_count; ++index) {
      nnc_server& server = client.config->servers[index];
      // A broken stream from the cache is worth one more try with a new one, and only one.
      for (int tries = 0; tries < 2; ++tries) {
        try {
          last = attempt(call, server, round);
        } catch (const vxutil::Raised&) {
          const vxutil::ErrorCode top = context.errors.top();
          if (top.facility != nnc::facility || top.number < 1 ||
              top.number > last_transport_failure) {
            return nncp_record_error(context, no_usable_response);
          }
          const TraceScope trace(context, "nncpsrq_send_request", vxutil::Marks::none);
          trace(Level::failure, "name server request failed, trying next server\n");
          context.errors.clear();
          last = no_server_answered;
        } catch (const std::bad_alloc&) {
          return nncp_record_error(context, no_memory);
        }
        if (last != no_usable_response || (server.flags & nnc_server_was_open) == 0) break;
      }
      switch (last) {
        case 0: return 0;
        case no_server_answered:
        case not_authority:
        case no_usable_response: continue;
        case not_found:
        case no_record_of_type:
        case not_a_leaf:
        case name_exists:
          return vxutil_err_push(context, {nnc::facility, last}, {name_of(request, last)});
        default: return nncp_record_error(context, last);
      }
    }
  }
  return nncp_record_error(context, last);
}
