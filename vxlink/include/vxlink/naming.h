/* The naming framework: how a service name becomes a connect descriptor. The framework asks its
 * naming adapters in the order of the naming path (NAMES.DIRECTORY_PATH): the names file
 * (KTPNAMES), the names servers (ZNAMES), and adapters that live in libraries of their own
 * (NOVELL), each loaded from the home's lib/ only when a lookup comes to it, when the naming path
 * names it, or when a caller asks which adapters are installed; never at the framework's start.
 * This header is C as well as C++.
 *
 * The framework of a context starts with the first naming call on it and lives until _NNFSDEI.
 * Results are 0 or an error number: of facility 23 (NNF) for the framework's own failures, else of
 * facility 8 (NNC); the failure lies on the context's error stack. */
#pragma once

#include <stdint.h>

#include "vxutil/vxutil.h"

#ifdef __cplusplus
extern "C" {
#endif

/** A typed value of a names-server record; see the names client. */
struct nng_value;

/** Errors of facility 23. */
enum {
  NNF_FACILITY = 23,
  NNF_NOT_AN_ADDRESS = 1,  /**< the first answer of a name-to-address lookup is no address */
  NNF_NO_ADAPTER = 2,      /**< a callback was given no adapter */
  NNF_UNKNOWN_ADAPTER = 3, /**< the naming path names no loaded adapter of that name */
  NNF_UNSUPPORTED = 4      /**< the adapter does not offer the operation */
};

/** The data types of the values that answers carry, as _NNFCRAA and _NNFCAGMD give them. */
enum {
  NNF_DATA_TEXT = 1,
  NNF_DATA_OCTET = 2,
  NNF_DATA_ADDR = 4,
  NNF_DATA_META = 5,
  NNF_DATA_NVSTR = 6,
  NNF_DATA_DOMAIN = 7,
  NNF_DATA_CTEXT = 8
};

typedef struct nnf_adapter nnf_adapter;

/** One answer of a lookup. The type name and the value belong to the adapter that produced them:
 * whoever receives an array of answers frees only the array. */
typedef struct nnf_answer {
  const char* type; /**< record-type name, not necessarily NUL-terminated */
  uint16_t type_length;
  const struct nng_value* value;
} nnf_answer;

/** A change of one record, for the update method. */
typedef struct nnf_update {
  int16_t kind; /**< 0, 1 remove, 2 add, 3 replace, 4 insert-replace, 5 no-op */
  const char* type;
  uint16_t type_length;
  const struct nng_value* old_value; /**< or null */
  const struct nng_value* new_value; /**< or null */
} nnf_update;

/** Called once for each record of a section of the last answer set; returns 0 to go on. */
typedef int (*nnf_walk_function)(void* argument, uint16_t index, const char* name,
                                 uint16_t name_length, const nnf_answer* answers,
                                 uint16_t answer_count);

/** The operations of an adapter, in this order. A null member is an operation that the adapter does
 * not offer. Every method returns 0, or an error number that it has recorded. A query that succeeds
 * keeps its answers in the adapter, where `answers` fetches them. */
typedef struct nnf_method_vector {
  /* 0: looks a name up for the record types given. `response_flags` is always written. */
  int (*query)(vxutil_global_context* context, nnf_adapter* adapter, const char* name,
               uint16_t length, const char* const* types, uint16_t type_count, uint16_t flags,
               uint16_t* response_flags, uint16_t* answer_count, char* answered_name,
               uint16_t answered_size, uint16_t* answered_length);
  /* 1 */
  int (*remove)(vxutil_global_context* context, nnf_adapter* adapter, const char* name,
                uint16_t length, uint16_t flags, uint16_t* response_flags);
  /* 2 */
  int (*rename)(vxutil_global_context* context, nnf_adapter* adapter, const char* old_name,
                uint16_t old_length, const char* new_name, uint16_t new_length, uint16_t flags,
                uint16_t* response_flags);
  /* 3 */
  int (*update)(vxutil_global_context* context, nnf_adapter* adapter, const char* name,
                uint16_t length, const nnf_update* change, uint16_t flags, uint16_t* response_flags,
                char* answered_name, uint16_t answered_size, uint16_t* answered_length);
  /* 4: copies up to `maximum` answers of the last query, going on where the last fetch stopped. */
  int (*answers)(vxutil_global_context* context, nnf_adapter* adapter, nnf_answer* answers,
                 uint16_t maximum, uint16_t* count);
  /* 5: section 1 to 4 of the last answer set. */
  int (*walk)(vxutil_global_context* context, nnf_adapter* adapter, uint16_t section,
              nnf_walk_function function, void* argument);
  /* 6: qualifies the name in `buffer` in place. With a non-zero flag the default domain is always
   * appended. */
  int (*qualify)(vxutil_global_context* context, nnf_adapter* adapter, char* buffer, uint16_t size,
                 uint16_t* length, uint16_t flag);
  /* 7 */
  int (*validate_domain)(vxutil_global_context* context, nnf_adapter* adapter, const char* name,
                         uint16_t length);
  /* 8: a null name restores the configured default domain. */
  int (*set_default_domain)(vxutil_global_context* context, nnf_adapter* adapter, const char* name,
                            uint16_t length);
  /* 9 */
  int (*get_default_domain)(vxutil_global_context* context, nnf_adapter* adapter, char* buffer,
                            uint16_t size, uint16_t* length);
  /* 10: releases the adapter's private state at the framework's teardown. */
  int (*deinit)(vxutil_global_context* context, nnf_adapter* adapter);
} nnf_method_vector;

/** The number of methods of a vector. */
enum { NNF_METHOD_COUNT = 11 };

/** Fills an adapter's `methods` and clears its `private_state`. Its result is not used. */
typedef int (*nnf_boot_function)(vxutil_global_context* context, nnf_adapter* adapter);

/** Creates an adapter's private state and stores it in the adapter; see _NNFCIAUTO. */
typedef int (*nnf_init_function)(vxutil_global_context* context, nnf_adapter* adapter);

/** A row of the adapter table. */
typedef struct nnf_table_row {
  const char* name;         /**< the keyword of the naming path */
  nnf_boot_function boot;   /**< linked into this library, or null for one that is loaded */
  const char* boot_symbol;  /**< the library's boot export, found without regard to case */
  const char* library_base; /**< libBASE.so in the home's lib/ */
} nnf_table_row;

/** The adapter table, followed by a row of nulls, and its count of rows (3). Every walk over the
 * table is bounded by the count. */
extern const nnf_table_row _NNFGTABLE[];
extern const uint16_t _NNFGTENT;

/** An adapter that booted, in a started framework. */
struct nnf_adapter {
  const nnf_table_row* entry;
  uint16_t name_length;
  nnf_boot_function boot;
  const nnf_method_vector* methods; /**< set by the boot function; static data of the adapter */
  void* private_state;              /**< the adapter's own, freed by its deinit method */
  struct nnc_client* names_client;  /**< the names client of the context */
  void* library;                    /**< the loaded library, or null for a linked adapter */
};

/** Memory blocks that an adapter keeps for the texts of its answers. */
typedef struct nnf_msg_memory {
  void** blocks;
  uint16_t count;
  uint16_t capacity;
} nnf_msg_memory;

/** The answers of an adapter's last query. */
typedef struct nnf_answer_list {
  uint16_t capacity;
  uint16_t count;
  uint16_t cursor; /**< the next answer to hand out */
  nnf_answer* answers;
} nnf_answer_list;

/** A name as _NNFSGIS_GET_INSTALLED_SERVICE gives it; it points into the adapter table. */
typedef struct nnf_service_name {
  const char* name;
  uint16_t length;
} nnf_service_name;

/* The naming API. None of these raises. */

/** Resolves a name into a connect descriptor. On success `name` holds the name as the answering
 * adapter qualified it (its length in `*name_length`, which on entry is the length of the name),
 * `address` the descriptor and `answered` the name that the answer was for. A name that begins with
 * "(" already is a descriptor and is handed back as it is. All texts are NUL-terminated. */
int _NNFSN2A(vxutil_global_context* context, char* name, uint16_t name_size, uint16_t* name_length,
             char* address, uint16_t address_size, uint16_t* address_length, char* answered,
             uint16_t answered_size, uint16_t* answered_length);

/** The number of adapters that booted; 2 when the framework cannot be started. */
int _NNFSGAN_GET_ADAPTER_NO(vxutil_global_context* context, uint16_t* count);

/** The adapter that answered the last lookup, or else the last one tried, or before any lookup the
 * first. Either out pointer may be null. */
int _NNFSGSRV_GET_SERVICE(vxutil_global_context* context, const char** name, uint16_t* length);

/** The names of the adapters that booted, in table order; `services` has room for _NNFGTENT. */
int _NNFSGIS_GET_INSTALLED_SERVICE(vxutil_global_context* context, nnf_service_name* services);

/** Tears the framework of a context down and frees the libraries that it loaded; 403 when there is
 * none. */
int _NNFSDEI(vxutil_global_context* context);

/* Callbacks for adapters. Those that say "raises" report their failures by raising, so an adapter
 * calls them inside a protected region of its own (vxutil_err_protect). */

/** The syntax (data type) of a record type. For a type that is not predefined the callback, when
 * given, is asked to store it; without one this raises NNC 426. */
typedef int (*nnf_syntax_callback)(vxutil_global_context* context, void* argument, const char* type,
                                   uint16_t length, uint32_t* syntax);
void _NNFCAGMD(vxutil_global_context* context, const char* type, uint16_t length, uint32_t* syntax,
               void* argument, nnf_syntax_callback callback);

/** A new block of the list's memory, not zeroed; raises NNC 400. */
void* _NNFCMMAL(vxutil_global_context* context, nnf_msg_memory* memory, uint16_t size);
/** Makes an empty list with room for `capacity` blocks; raises NNC 400. */
void _NNFCMMIN(vxutil_global_context* context, nnf_msg_memory* memory, uint16_t capacity);
/** Frees the blocks and the list itself. */
void _NNFCMMDE(vxutil_global_context* context, nnf_msg_memory* memory);
/** Frees the blocks and keeps the list. */
void _NNFCMMCL(vxutil_global_context* context, nnf_msg_memory* memory);

/** Copies up to `maximum` answers from the cursor on and moves the cursor past them. The values
 * are shared, not copied. `copied` may be null. */
void _NNFCRAN(vxutil_global_context* context, nnf_answer_list* list, nnf_answer* answers,
              uint16_t maximum, uint16_t* copied);
/** Makes an empty list with room for `capacity` answers; raises NNC 400. */
void _NNFCRIN(vxutil_global_context* context, nnf_answer_list* list, uint16_t capacity);

/** Creates the adapter's private state with `init` unless it has one, and stores it through
 * `state` (which may be null). 0, 2 for a null context or adapter, or what `init` returns. */
int _NNFCIAUTO(vxutil_global_context* context, nnf_adapter* adapter, void** state,
               nnf_init_function init);

/** Empties the list without freeing the values, which the next use of each slot frees. */
void _NNFCRCL(vxutil_global_context* context, nnf_answer_list* list);

/** Appends an answer whose value is built from `data` as `data_type` says; a `data_length` of 0
 * means a text that ends with its NUL, except for OCTET. The type name must live as long as the
 * answer. A list that holds 65,535 answers, all that its count can say, takes no more and stays as
 * it is. Raises NNC 400, 423 (no such data type), 428 (a META text that is not "type flags") or the
 * value's own error: 424 (ADDR), 414 (NVSTR) or 412 (DOMAIN). */
void _NNFCRAA(vxutil_global_context* context, nnf_answer_list* list, const char* type,
              uint16_t type_length, uint16_t data_type, const void* data, uint16_t data_length);

/** Frees the values and the list itself. */
void _NNFCRDE(vxutil_global_context* context, nnf_answer_list* list);

/** The names client's own name-to-address entry: asks the names servers alone, without the naming
 * path. Its arguments are those of _NNFSN2A; a name length of 0 means a NUL-terminated name. */
int NNCIN2A(vxutil_global_context* context, char* name, uint16_t name_size, uint16_t* name_length,
            char* address, uint16_t address_size, uint16_t* address_length, char* qualified,
            uint16_t qualified_size, uint16_t* qualified_length);

#ifdef __cplusplus
}
#endif
