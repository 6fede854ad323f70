#pragma once

#include "peers/listener/options.h"
#include "peers/listener/peer_line.h"

namespace listener {

/// Answers one call and, when it accepts, serves it until the client hangs up.
void serve(PeerLine& line, const Options& options);

/// The data phase: echoes data and takes part in break and reset, or misbehaves as told.
void echo(PeerLine& line, std::size_t frame_size, Fault fault);

}  // namespace listener
