/* A host written in C: the header compiles, and a raise crosses its frames. */
#include "vxutil/vxutil.h"

struct call {
  void (*library_function)(vxutil_global_context*);
  vxutil_global_context* context;
};

static int call_library(void* argument) {
  const struct call* call = argument;
  call->library_function(call->context);
  return 0;
}

int c_host_run(void (*library_function)(vxutil_global_context*), char* errors, size_t size) {
  struct call call = {library_function, NULL};
  int result = vxutil_init(&call.context, NULL, errors, size);
  if (result != 0) return result;
  result = vxutil_err_protect(call.context, call_library, &call);
  vxutil_err_format(call.context, errors, size);
  vxutil_term(call.context);
  return result;
}
