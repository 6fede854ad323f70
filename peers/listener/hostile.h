#pragma once

#include "peers/listener/options.h"
#include "peers/listener/peer_line.h"

namespace listener {

/// Answers a control request as a hostile listener does, when the options ask for one: false,
/// with nothing sent, otherwise.
bool answer_hostile(PeerLine& line, const Options& options);

}  // namespace listener
