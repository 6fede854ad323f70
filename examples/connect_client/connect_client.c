/* connect_client SERVICE: sends its standard input to SERVICE, a name or a connect descriptor,
 * piece by piece, reads as many bytes back after each piece and writes them to standard output. */
#include <stdio.h>
#include <string.h>

#include "vxlink/connect.h"
#include "vxutil/vxutil.h"

enum { PIECE = 4096, SUBSTRATE_FACILITY = 4 };

/* Prints a failure as its number and text, and gives the exit status. */
static int fail(uint16_t number) {
  vxutil_global_context* context = NULL;
  char text[512] = "";
  if (vxutil_init(&context, NULL, NULL, 0) == 0 &&
      vxutil_msg_register(context, SUBSTRATE_FACILITY, "NETWORK", "KTP") == 0) {
    (void)vxutil_msg_text(context, SUBSTRATE_FACILITY, number, VXUTIL_MSG_PLAIN, text, sizeof text,
                          NULL);
  }
  vxutil_term(context);
  fprintf(stderr, "%u %s\n", (unsigned)number, text);
  return 1;
}

/* Repeats a transfer that was only partly done, as the interface asks. */
static uint16_t transfer(ztv_transfer_op operation, ztv_handle* handle, uint8_t* data,
                         uint16_t length) {
  uint16_t result;
  do {
    result = operation(handle, 0, data, length);
  } while (result == ZTV_PARTLY_DONE);
  return result;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: connect_client SERVICE\n");
    return 2;
  }
  ztv_connect_out out = {0};
  ztv_handle handle = {0};
  uint16_t unit = 0;
  uint16_t result = ZTVKTP(argv[1], (uint16_t)strlen(argv[1]), NULL, ZTV_CONNECT_CLIENT, &out,
                           &handle, &unit, NULL, NULL, NULL);
  if (result != 0) return fail(result);

  const ztv_op_vector* operations = out.operations;
  uint8_t piece[PIECE];
  size_t length;
  while (result == 0 && (length = fread(piece, 1, sizeof piece, stdin)) > 0) {
    result = transfer(operations->send.call, &handle, piece, (uint16_t)length);
    if (result == 0) result = transfer(operations->receive.call, &handle, piece, (uint16_t)length);
    if (result == 0 && fwrite(piece, 1, length, stdout) != length) break;
  }
  fflush(stdout);
  (void)operations->disconnect.call(&handle, 0);
  return result == 0 ? 0 : fail(result);
}
