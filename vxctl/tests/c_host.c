/* The public header as a C host sees it. */
#include "vxctl/vxctl.h"

/* Lists the commands of a state, as a host written in C would. */
int vxctl_c_host_count_commands(vxctl_state* state) {
  const vxctl_list_entry* list = 0;
  uint16_t count = 0;
  if (_VXCTLLCM_LIST_COMMANDS(state, &list, &count) != 0) return -1;
  return count;
}
