/* The management control library: a network-management host controls and queries listeners,
 * names servers and interchanges through it. The host allocates one zero-filled vxctl_state for
 * each service that it controls, calls _VXCTLINI_INIT on it, then any number of requests, and
 * _VXCTLDEI_DEINIT. Every text that the library hands out stays the state's, valid until the next
 * request on the same state. Failures that are not results are raised in the host's context: a C
 * host calls the library inside vxutil_err_protect. */
#pragma once

#include <stdint.h>

#include "vxutil/vxutil.h"

#ifdef __cplusplus
extern "C" {
#endif

/** The kinds of service. */
enum {
  VXCTL_INTERCHANGE = 16,
  VXCTL_LISTENER = 22,
  VXCTL_NAMES_SERVER = 23,
};

/** Value types of a command or parameter. */
enum {
  VXCTL_NO_VALUE = 0,
  VXCTL_BYTE = 1,
  VXCTL_NUMBER = 2,
  VXCTL_TEXT = 4,
};

/** Request flags. */
enum {
  VXCTL_MODE_1 = 0x01,
  VXCTL_GET = 0x02,
  VXCTL_SET = 0x04,
  VXCTL_KEEP = 0x100, /**< a set that the service keeps beyond its restart */
};

/** The most entries of a command or parameter list. */
enum { VXCTL_MAX_LIST = 19 };

/** One command or parameter of a service, as _VXCTLLCM_LIST_COMMANDS lists it. */
typedef struct vxctl_list_entry {
  const char* keyword;
  uint16_t max_arguments; /**< always 3 */
  const char* help;       /**< zero-terminated */
  uint16_t help_length;
  uint16_t command_id;
  uint16_t value_type; /**< parameters only */
  uint16_t service_type;
} vxctl_list_entry;

/** One parameter to set or read. */
typedef struct vxctl_parm_record {
  uint16_t command_id;
  const char* help; /**< filled by a get */
  uint16_t help_length;
  uint16_t value_type;
  uint16_t reserved;
  uint16_t persist; /**< non-zero: a set is kept beyond the service's restart */
  union {
    uint8_t byte;
    int32_t number;
    const char* text;
  } value;
  uint16_t value_length; /**< texts only */
} vxctl_parm_record;

struct vxctl_control;

/** The control of one service. The host allocates it zero-filled and reads or writes the fields
 * that are documented; the rest is the library's. */
typedef struct vxctl_state {
  vxutil_global_context* context;
  uint16_t service_type;
  /** -1 after a failed request; the library writes no other value. A 1 from the host makes the
   * next requests run in mode 1. */
  int16_t status;
  uint16_t request_flags;
  uint16_t command_id; /**< of the current or last request */
  uint16_t interchange_failed;
  uint16_t interchange_result; /**< the number of the last failed interchange request */
  struct vxctl_control* control;
} vxctl_state;

/** Sets up the state and asks the service for its version: 0 when it answered, 1 when not, else
 * the utility layer's number when the library's messages cannot be registered. `output` receives
 * the answer. */
int _VXCTLINI_INIT(vxutil_global_context* context, uint16_t service_type, vxctl_state* state,
                   const char* name, const char* password, const char* extra, const char** output);
/** Frees all that the state holds; 0. */
int _VXCTLDEI_DEINIT(vxctl_state* state);
/** Runs one command, with the password of this request when one is given: 0, or 1 when the
 * request failed, when the state's status is -1 and the output tells why. */
int _VXCTLSRE_SEND_REQUEST(vxctl_state* state, const char* password, uint16_t password_length,
                           uint16_t command_id, const char* value, const char** output,
                           uint16_t* output_length);
/** Sets the parameter of the record to its value: the result of the request. */
int _VXCTLSPV_SET_PARM_VALUE(vxctl_state* state, const char* password, uint16_t password_length,
                             vxctl_parm_record* record, const char** output,
                             uint16_t* output_length);
/** Reads the parameter of the record into it: 0, or 1 when the request failed. */
int _VXCTLGPV_GET_PARM_VALUE(vxctl_state* state, const char* password, uint16_t password_length,
                             vxctl_parm_record* record, const char** output,
                             uint16_t* output_length);
/** Reads every parameter into a block of records that the host frees with vxutil_free. */
int _VXCTLGAP_GET_ALL_PARMS(vxctl_state* state, const char* password, uint16_t password_length,
                            vxctl_parm_record** records, uint16_t* count, const char** output,
                            uint16_t* output_length);
/** The commands of the service; 0. */
int _VXCTLLCM_LIST_COMMANDS(vxctl_state* state, const vxctl_list_entry** list, uint16_t* count);

#ifdef __cplusplus
}
#endif
