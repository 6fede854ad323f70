/* The routing call: every session connect of the network interface goes through it. It finds the
 * next hop towards the destination of a connect descriptor (the destination itself, a hop of a
 * source route, a connection manager, or the gateway that a navigator names) as the routing files
 * ktpnav.zlk and intchg.zlk ask, places the call, and tries the next route while one is left. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
#include "vxsess/connection.h"
#include "vxsess/vxsess.h"

extern "C" {
#else
typedef struct vxsess_context vxsess_context;
typedef struct vxsess_connection vxsess_connection;
typedef struct vxsess_connect_info vxsess_connect_info;

/** The numbers of a failed call, as 16-bit words in this order. */
typedef struct vxsess_error {
  uint16_t lead;
  uint16_t routing_error; /**< 12196 to 12285, or 0 */
  uint16_t session_error; /**< 12531 to 12699, or 0 */
  uint16_t session_secondary;
  uint16_t transport_error;
  uint16_t transport_secondary;
  uint16_t system_error;
  uint16_t trail;
} vxsess_error;

/** A text area: `length` bytes in use, without a closing NUL, of `size`. */
typedef struct nri_buffer {
  uint16_t length;
  uint16_t size;
  char* text;
} nri_buffer;
#endif

/** Places a call on `connection` to the connect descriptor in `descriptor`, routed as the routing
 * files say; the descriptor, with what routing adds to it, travels as the connect data. `reply`,
 * when given, receives what the far end answered, accepting or refusing; a reply that does not fit
 * fails the call with 12201 and ends the connection. `info`, when given, is handed to the session
 * connect. The numbers of a failure go into `error`, or into the connection's own record when that
 * is null: its routing word holds 12196 to 12285 or 0, its session word the session layer's number.
 * A descriptor that carries a failed-address list (FADRL) gets the current one back in its place,
 * within its size. Gives 0 when the call is made, -1 otherwise. */
int16_t _NRICALL(vxsess_context* session, vxsess_connection* connection, nri_buffer* descriptor,
                 nri_buffer* reply, vxsess_connect_info* info, vxsess_error* error);

#ifdef __cplusplus
}
#endif
