/* The utility layer as a caller of the product's libraries needs it. This header is C as well as
 * C++; the other headers of this folder are the C++ face that the product itself uses.
 * Results are 0 or an error number unless stated. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** The state of one task, that is, of one thread. Only that thread may work in it. */
typedef struct vxutil_global_context vxutil_global_context;

/** How to name a file. The directory is the first of these that is set: `directory`; the value of
 * the variable `environment`; product/subdirectory in the product home. A base name may bring its
 * own extension, and one that begins with a slash its own directory. Unused members are null. */
typedef struct vxutil_file_spec {
  const char* product;
  const char* subdirectory;
  const char* environment;
  const char* directory;
  const char* base;
  const char* extension;
} vxutil_file_spec;

/** Flags of a program record. Other bits are ignored. */
enum {
  VXUTIL_LOCAL_PARAMETERS = 0x0001,  /**< read the user's parameter file, except on a server */
  VXUTIL_SYSTEM_PARAMETERS = 0x0008, /**< read the system's parameter file */
  VXUTIL_TRACE = 0x0020,
  VXUTIL_LOG = 0x0040
};

/** What a program tells the utility layer about itself. Start from zeros; texts are copied. */
typedef struct vxutil_program_record {
  uint16_t flags;
  int server_side;

  /* The banner at the head of a trace. */
  uint32_t version;
  const char* banner_product;

  /* The keys of the parameter file that steer tracing and logging; null for none. */
  const char* trace_file_key;
  const char* trace_directory_key;
  const char* trace_unique_key;
  const char* trace_level_key;
  const char* trace_mask_key;
  const char* trace_functions_key;
  const char* log_file_key;
  const char* log_directory_key;

  /* What a member leaves null takes its usual value: tarvix.zlk in network/admin (or KTP_ADMIN)
   * and in HOME; .trc and .log in the current directory. The base name "tty" is the console. */
  vxutil_file_spec system_parameters;
  vxutil_file_spec local_parameters;
  vxutil_file_spec trace_file;
  vxutil_file_spec log_file;
} vxutil_program_record;

/** Makes the calling thread's context, or counts one more user of the one it has, and stores it in
 * `*context`. The first record that a context is given sets it up; with a null record that is left
 * to a later call, such as the one inside a connect. Every call picks up changes of the parameter
 * files. On failure `text`, which may be null, says why. */
int vxutil_init(vxutil_global_context** context, const vxutil_program_record* record, char* text,
                size_t text_size);

/** The partner of vxutil_init; the last user ends the context. Accepts null. */
void vxutil_term(vxutil_global_context* context);

/** Runs `body` as a protected region. Gives what the body returns, or the number of an error that
 * was raised inside it; the error then lies on the context's error stack. */
int vxutil_err_protect(vxutil_global_context* context, int (*body)(void* argument), void* argument);

/** An entry of the error stack, counted from 0 for the latest; 0 when there is none. */
int vxutil_err_code_at(const vxutil_global_context* context, size_t index);
int vxutil_err_facility_at(const vxutil_global_context* context, size_t index);

/** Writes the error stack, a line for each entry and the latest first. Gives the length, which is
 * cut to fit with its NUL. */
size_t vxutil_err_format(vxutil_global_context* context, char* buffer, size_t size);

void vxutil_err_clear(vxutil_global_context* context);

/** Makes the texts of a facility available: the file name.msg in the home's product/mesg. */
int vxutil_msg_register(vxutil_global_context* context, int facility, const char* product,
                        const char* name);

/** Options of vxutil_msg_text. */
enum { VXUTIL_MSG_PLAIN = 0, VXUTIL_MSG_NUMBERED = 1 /**< "KTP 12541: " goes in front */ };

/** Copies the text of a message, cut to fit with its NUL. `length` may be null. */
int vxutil_msg_text(vxutil_global_context* context, int facility, int number, int option,
                    char* buffer, size_t size, size_t* length);

/** The allocator of everything that a library hands to its caller. Null when memory runs out. */
void* vxutil_malloc(size_t size);
void* vxutil_calloc(size_t count, size_t size);
void* vxutil_realloc(void* block, size_t size);
void vxutil_free(void* block);

#ifdef __cplusplus
}
#endif
