/* name_and_call SERVICE...: resolves each service name through the naming path and tells which
 * method answered, then connects to it, exchanges a text, sends a break and resets the line, and
 * disconnects, telling each step. The far end must echo what it is sent. */
#include <stdio.h>
#include <string.h>

#include "vxlink/connect.h"
#include "vxlink/naming.h"
#include "vxutil/vxutil.h"

/* main makes one utility context, kept in a file-level pointer that resolving and failure printing
   both use, and takes the services in argument order. For each one the resolving step only prints
   the address it finds; the connecting step is given the service name again, not that address.
   Each step gives zero for success, so the first failure ends the loop and becomes the exit
   status. Failure numbers mean something only together with their facility, and both facilities
   are registered before the first service is handled. */
enum { NAME_ROOM = 256, ADDRESS_ROOM = 4096, SUBSTRATE_FACILITY = 4, NAMES_FACILITY = 8 };

static vxutil_global_context* context;

/* Prints a failure with its text, and gives the exit status. */
static int fail(const char* step, int facility, unsigned number) {
  /* Starts empty because the lookup's own result is ignored: if it writes nothing, the fallback
     wording below is printed. */
  char text[512] = "";
  (void)vxutil_msg_text(context, facility, (int)number, VXUTIL_MSG_NUMBERED, text, sizeof text,
                        NULL);
  printf("%s failed: %s\n", step, text[0] != '\0' ? text : "no text for that number");
  return 1;
}

static int resolve(const char* service) {
  char name[NAME_ROOM] = "";
  char address[ADDRESS_ROOM] = "";
  char answered[NAME_ROOM] = "";
  uint16_t name_length = (uint16_t)strlen(service);
  uint16_t address_length = 0;
  uint16_t answered_length = 0;
  const char* method = "";
  uint16_t method_length = 0;
  int result;

  /* Stops one byte short of the room, so the last zero of the cleared array still ends the name. */
  strncpy(name, service, NAME_ROOM - 1);
  result = _NNFSN2A(context, name, NAME_ROOM, &name_length, address, ADDRESS_ROOM, &address_length,
                    answered, NAME_ROOM, &answered_length);
  if (result == 0) result = _NNFSGSRV_GET_SERVICE(context, &method, &method_length);
  if (result != 0) {
    (void)_NNFSDEI(context);
    /* The number was saved in result before the naming state was ended, so it can still be
       reported. */
    return fail("Resolving", NAMES_FACILITY, (unsigned)result);
  }
  /* The method comes as a pointer and a length, so the precision bounds the print and no
     terminator is relied on. */
  printf("Resolved %s as %s through %.*s: %s\n", service, name, (int)method_length, method,
         address);
  (void)_NNFSDEI(context);
  return 0;
}

/* Sends a text and reads it back. */
static uint16_t exchange(const ztv_op_vector* operations, ztv_handle* handle, const char* text) {
  uint8_t area[64];
  uint16_t length = (uint16_t)strlen(text);
  uint16_t result;
  memcpy(area, text, length);
  result = operations->send.call(handle, 0, area, length);
  if (result == 0) {
    /* Wipes the sent text, so that what is printed below can only come from the receive. */
    memset(area, 0, sizeof area);
    result = operations->receive.call(handle, 0, area, length);
  }
  if (result == 0) printf("Sent \"%s\" and read back \"%.*s\"\n", text, (int)length, (char*)area);
  return result;
}

static int call(const char* service) {
  ztv_connect_out out = {0};
  ztv_handle handle = {0};
  uint16_t unit = 0;
  uint16_t result = ZTVKTP(service, (uint16_t)strlen(service), NULL, ZTV_CONNECT_CLIENT, &out,
                           &handle, &unit, NULL, NULL, NULL);
  /* Taken before the result is checked but not used until after it, since a failed connect need
     not have set it. */
  const ztv_op_vector* operations = out.operations;
  if (result != 0) return fail("Connecting", SUBSTRATE_FACILITY, result);
  printf("Connected to %s\n", service);

  result = exchange(operations, &handle, "hello");
  if (result == 0) result = operations->interrupt.call(&handle, 0);
  if (result == 0) result = operations->reset.call(&handle, 0);
  if (result == 0) printf("Sent a break and reset the line\n");
  /* This second exchange shows that the line carries data again once the break has been cleared. */
  if (result == 0) result = exchange(operations, &handle, "after the reset");
  /* Any failed step skips those after it and lands here. The disconnect's own result is dropped,
     so the number reported is that of the step that failed. */
  if (result != 0) {
    (void)operations->disconnect.call(&handle, 0);
    return fail("The exchange", SUBSTRATE_FACILITY, result);
  }
  result = operations->disconnect.call(&handle, 0);
  if (result != 0) return fail("Disconnecting", SUBSTRATE_FACILITY, result);
  printf("Disconnected from %s\n", service);
  return 0;
}

int main(int argc, char** argv) {
  vxutil_program_record record = {0};
  int status = 0;
  int index;
  if (argc < 2) {
    fprintf(stderr, "usage: name_and_call SERVICE...\n");
    return 2;
  }
  record.flags = VXUTIL_SYSTEM_PARAMETERS | VXUTIL_LOCAL_PARAMETERS;
  if (vxutil_init(&context, &record, NULL, 0) != 0) {
    fprintf(stderr, "name_and_call: the utility layer does not start\n");
    return 1;
  }
  (void)vxutil_msg_register(context, SUBSTRATE_FACILITY, "NETWORK", "ktp");
  (void)vxutil_msg_register(context, NAMES_FACILITY, "NETWORK", "nnc");
  for (index = 1; index < argc && status == 0; ++index) {
    status = resolve(argv[index]);
    if (status == 0) status = call(argv[index]);
  }
  /* Reached after a failed service too, because a failure ends the loop instead of returning from
     main. */
  vxutil_term(context);
  return status;
}
