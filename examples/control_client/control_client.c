/* control_client listener|names|interchange NAME KEYWORD [VALUE]: runs a command of a service,
 * reads one of its parameters, or sets it to VALUE, and prints what the service answered. The
 * password comes from CONTROL_PASSWORD. On failure it prints the errors and exits with 1. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vxctl/vxctl.h"
#include "vxutil/vxutil.h"

/* The commands and parameters that a host knows of each kind of service. */
typedef struct known_keyword {
  uint16_t service;
  const char* keyword;
  uint16_t id;
  uint16_t value_type; /* VXCTL_NO_VALUE for a command */
} known_keyword;

static const known_keyword keywords[] = {
    {VXCTL_LISTENER, "version", 1, VXCTL_NO_VALUE},
    {VXCTL_LISTENER, "status", 2, VXCTL_NO_VALUE},
    {VXCTL_LISTENER, "reload", 3, VXCTL_NO_VALUE},
    {VXCTL_LISTENER, "services", 4, VXCTL_NO_VALUE},
    {VXCTL_LISTENER, "trc_file", 5, VXCTL_TEXT},
    {VXCTL_LISTENER, "trc_directory", 6, VXCTL_TEXT},
    {VXCTL_LISTENER, "trc_level", 7, VXCTL_TEXT},
    {VXCTL_LISTENER, "log_file", 8, VXCTL_TEXT},
    {VXCTL_LISTENER, "log_directory", 9, VXCTL_TEXT},
    {VXCTL_LISTENER, "log_status", 10, VXCTL_BYTE},
    {VXCTL_LISTENER, "change_password", 11, VXCTL_NO_VALUE},
    {VXCTL_LISTENER, "connect_timeout", 12, VXCTL_NUMBER},
    {VXCTL_LISTENER, "startup_waittime", 13, VXCTL_NUMBER},
    {VXCTL_LISTENER, "snmp_visible", 14, VXCTL_BYTE},
    {VXCTL_NAMES_SERVER, "version", 21, VXCTL_NO_VALUE},
    {VXCTL_NAMES_SERVER, "status", 22, VXCTL_NO_VALUE},
    {VXCTL_NAMES_SERVER, "ping", 23, VXCTL_NO_VALUE},
    {VXCTL_NAMES_SERVER, "trace_level", 24, VXCTL_TEXT},
    {VXCTL_NAMES_SERVER, "cache_checkpoint_interval", 25, VXCTL_NUMBER},
    {VXCTL_NAMES_SERVER, "reset_stats_interval", 26, VXCTL_NUMBER},
    {VXCTL_NAMES_SERVER, "log_stats_interval", 27, VXCTL_NUMBER},
    {VXCTL_NAMES_SERVER, "password", 28, VXCTL_TEXT},
    {VXCTL_NAMES_SERVER, "trace_file_name", 29, VXCTL_TEXT},
    {VXCTL_NAMES_SERVER, "log_file_name", 30, VXCTL_TEXT},
    {VXCTL_INTERCHANGE, "version", 41, VXCTL_NO_VALUE},
    {VXCTL_INTERCHANGE, "status", 42, VXCTL_NO_VALUE},
};

typedef struct request {
  vxutil_global_context* context;
  vxctl_state state;
  uint16_t service;
  const char* name;
  const char* password;
  const known_keyword* keyword;
  const char* value;
  int initialised;
} request;

static void print_output(const char* text, uint16_t length) {
  if (text == NULL || length == 0) return;
  fwrite(text, 1, length, stdout);
  if (text[length - 1] != '\n') putchar('\n');
}

static int command(request* run) {
  const char* text = NULL;
  uint16_t length = 0;
  const int result =
      _VXCTLSRE_SEND_REQUEST(&run->state, NULL, 0, run->keyword->id, run->value, &text, &length);
  print_output(text, length);
  return result;
}

static int parameter(request* run) {
  vxctl_parm_record record;
  const char* text = NULL;
  uint16_t length = 0;
  int result;
  memset(&record, 0, sizeof record);
  record.command_id = run->keyword->id;
  record.value_type = run->keyword->value_type;
  if (run->value == NULL) {
    result = _VXCTLGPV_GET_PARM_VALUE(&run->state, NULL, 0, &record, &text, &length);
    if (result == 0 && record.value_type == VXCTL_TEXT) {
      print_output(record.value.text, record.value_length);
    } else if (result == 0) {
      printf("%ld\n",
             record.value_type == VXCTL_BYTE ? (long)record.value.byte : (long)record.value.number);
    }
    return result;
  }
  /* The value goes as it was typed, whatever the parameter's type: the library reads its words
   * (on or off, an interval as now or 1:30:00) as the service takes them. */
  record.value_type = VXCTL_TEXT;
  record.value.text = run->value;
  record.value_length = (uint16_t)strlen(run->value);
  result = _VXCTLSPV_SET_PARM_VALUE(&run->state, NULL, 0, &record, &text, &length);
  print_output(text, length);
  return result;
}

/* Runs inside the protected region of the context. */
static int body(void* argument) {
  request* run = (request*)argument;
  const char* text = NULL;
  int result = _VXCTLINI_INIT(run->context, run->service, &run->state, run->name, run->password,
                              NULL, &text);
  run->initialised = 1;
  if (result != 0) return result;
  /* The version is what init asked for. */
  if (run->keyword->value_type == VXCTL_NO_VALUE && run->keyword->id % 20 == 1 &&
      run->value == NULL) {
    print_output(text, text != NULL ? (uint16_t)strlen(text) : 0);
    return 0;
  }
  return run->keyword->value_type == VXCTL_NO_VALUE ? command(run) : parameter(run);
}

static int usage(void) {
  fprintf(stderr, "usage: control_client listener|names|interchange NAME KEYWORD [VALUE]\n");
  return 2;
}

int main(int argc, char** argv) {
  request run;
  vxutil_program_record record;
  char errors[4096] = "";
  size_t index;
  int result;
  if (argc != 4 && argc != 5) return usage();
  memset(&run, 0, sizeof run);
  if (strcmp(argv[1], "listener") == 0) {
    run.service = VXCTL_LISTENER;
  } else if (strcmp(argv[1], "names") == 0) {
    run.service = VXCTL_NAMES_SERVER;
  } else if (strcmp(argv[1], "interchange") == 0) {
    run.service = VXCTL_INTERCHANGE;
  } else {
    return usage();
  }
  for (index = 0; index < sizeof keywords / sizeof keywords[0]; ++index) {
    if (keywords[index].service == run.service && strcmp(keywords[index].keyword, argv[3]) == 0) {
      run.keyword = &keywords[index];
    }
  }
  if (run.keyword == NULL) {
    fprintf(stderr, "control_client: %s is no keyword of a %s\n", argv[3], argv[1]);
    return 2;
  }
  run.name = argv[2];
  run.value = argc == 5 ? argv[4] : NULL;
  run.password = getenv("CONTROL_PASSWORD");

  memset(&record, 0, sizeof record);
  record.flags = VXUTIL_SYSTEM_PARAMETERS | VXUTIL_LOCAL_PARAMETERS;
  record.system_parameters.base = "tarvix";
  record.system_parameters.extension = "zlk";
  record.local_parameters.base = "tarvix";
  record.local_parameters.extension = "zlk";
  if (vxutil_init(&run.context, &record, errors, sizeof errors) != 0) {
    fprintf(stderr, "control_client: %s\n", errors);
    return 1;
  }
  result = vxutil_err_protect(run.context, body, &run);
  if (result != 0) {
    (void)vxutil_err_format(run.context, errors, sizeof errors);
    fprintf(stderr, "%s", errors);
  }
  if (run.initialised) (void)_VXCTLDEI_DEINIT(&run.state);
  vxutil_term(run.context);
  return result == 0 ? 0 : 1;
}
