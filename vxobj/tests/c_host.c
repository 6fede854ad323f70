/* A host written in C: the headers of the classes and the store compile as C, and a class is found
 * and asked for its defaults through them. */
#include "vxobj/vxobj.h"

int c_host_default_port(vxstore_handle store, int32_t address, int32_t service) {
  const vxobj_class_entry* methods = _VXOBJCGMI(NULL, 10);
  vxstore_value port = {0};
  (void)methods->d(NULL, store, address, service, 1076, 0);
  (void)methods->d(NULL, store, address, service, 1101, 0);
  if (_NMOGIVN(store, 10, 1101, address, &port) != 0) return -1;
  return port.value.number;
}
