/* A caller written in C: the header compiles, and a call without a session is refused. */
#include <stddef.h>

#include "vxlink/routing.h"

int c_caller_route(uint16_t* routing_error) {
  char text[] = "(ADDRESS=(PROTOCOL=tcp)(HOST=127.0.0.1)(PORT=1))";
  nri_buffer descriptor = {sizeof text - 1, sizeof text, text};
  vxsess_error error = {0};
  vxsess_connection* no_connection = NULL;
  int result = _NRICALL(NULL, no_connection, &descriptor, NULL, NULL, &error);
  *routing_error = error.routing_error;
  return result;
}
