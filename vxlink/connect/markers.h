#pragma once

#include "vxsess/frames.h"

struct ztv_connection;

namespace ztv {

/// Sends a break, reset or interrupt marker (`ztvqsm`). `pending` asks the session layer to send it
/// with whatever waits. 0, 12623 for a reset that the line refused for now, or 12152.
[[nodiscard]] int send_marker(ztv_connection& connection, vxsess::Marker kind, bool pending);

/// Reacts to an interrupt that came in while a session operation waited (`ztv_handle_interrupt`):
/// posts it, sends an interrupt marker when it may, and calls the break handler.
void handle_interrupt(ztv_connection& connection);

/// What a send or receive returns when it finds an interrupt posted (`ztvqhp`): 3111, 3113, or
/// the number of a marker that could not be sent.
[[nodiscard]] int handle_posted(ztv_connection& connection);

}  // namespace ztv
