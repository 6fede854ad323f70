#pragma once

#include <string_view>

#include "peers/listener/options.h"
#include "peers/listener/peer_line.h"

namespace listener {

/// Answers a call that carries a control command, as a listener does: settings are read and
/// changed, and a password that the listener has is asked of every request. False, with nothing
/// sent, for a call that is no control request.
bool answer_control(PeerLine& line, std::string_view connect_data, const Options& options);

}  // namespace listener
