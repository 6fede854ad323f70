#pragma once

#include <string>

#include "vxlink/names/message_wire.h"
#include "vxutil/vxutil.h"

namespace names_server {

/// Answers the next message on the line when it is an SNMP request, as a names server answers
/// for its statistics and settings; false, with the message left unread, for any other. A
/// community that is not empty must be the transformed form of `password`.
bool answer_snmp(vxutil_global_context& context, nngt_stream& line, const std::string& password);

/// From now on a GetNext is answered with the first variable of the statistics whatever it asks
/// for, as a names server that never moves on.
void stop_moving_on();

/// From now on every SNMP request is answered, every half second for half a minute, with a reply
/// that carries another request's id, and never with its own.
void answer_with_other_ids();

}  // namespace names_server
