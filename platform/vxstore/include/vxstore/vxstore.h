/* The network-model object store: every object of a network model, with its attributes, in memory
 * while a host works on it, and in one file between sessions. This header is C as well as C++.
 *
 * The functions in upper case are the store's interface to the model's class library. Their first
 * argument is always the open store. Statuses are 0 or one of the numbers below, which are numbers
 * of the network model's message facility (21). */
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "vxutil/vxutil.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct vxstore_store* vxstore_handle;

/** The id that stands for no object. Ids below 1000 are the store's predefined objects. */
enum { vxstore_none_id = 2000000000, vxstore_first_user_id = 1000 };

/** Value types. A list holds 32-bit object ids; its length is in bytes. */
enum {
  VXSTORE_ENUMERATION = 1,
  VXSTORE_ENUMERATION_2 = 2,
  VXSTORE_OBJECT = 3,
  VXSTORE_TEXT = 4,
  VXSTORE_INTEGER = 5,
  VXSTORE_BOOLEAN = 6,
  VXSTORE_LIST = 7,
  VXSTORE_TEXT_9 = 9
};

/** Statuses of the store. */
enum {
  VXSTORE_NO_OBJECT = 10101,     /**< there is no object of that id */
  VXSTORE_NOT_SET = 10102,       /**< the attribute has no value */
  VXSTORE_WRONG_TYPE = 10103,    /**< the value is not of the attribute's type */
  VXSTORE_TOO_LONG = 10104,      /**< a text or list does not fit its 16-bit length */
  VXSTORE_BAD_REFERENCE = 10105, /**< a reference names an object that does not exist */
  VXSTORE_READ_ONLY = 10106,     /**< the store keeps this list itself */
  VXSTORE_NO_MEMORY = 10107,
  VXSTORE_NO_CLASS = 10108,    /**< there is no class of that id */
  VXSTORE_NOT_A_STORE = 10110, /**< the file is not a network model */
  VXSTORE_FILE_FAILED = 10111, /**< the file cannot be read or written */
  VXSTORE_DAMAGED = 10112      /**< the file is a network model that does not hold together */
};

/** One value. Zero it before a read; a read that finds nothing leaves it so. What a read or
 * vxstore's own record points to belongs to the store until it is freed with _NMOFIVN/_NMOFIV. */
typedef struct vxstore_value {
  union {
    int32_t number; /**< enumeration, object id, integer, boolean */
    void* pointer;  /**< text (NUL-terminated), or list of int32_t ids */
  } value;
  uint32_t reserved;
  uint16_t length; /**< bytes of a text without its NUL, or of a list */
  uint16_t type;
} vxstore_value;

/** A filter of a listing: 1 keeps the object. The first argument is not used. */
typedef int16_t (*vxstore_filter)(void* unused, vxstore_handle store, int32_t object,
                                  void* argument);

/** The distinguished name of an object: its full name, the name's length and the object's class. */
typedef struct vxstore_name_record {
  char* name;
  uint16_t words[2];
} vxstore_name_record;

/** A record of the class list: a class and the classes whose changes concern its objects. */
typedef struct vxstore_class_record {
  int16_t class_id; /**< -1 ends the list */
  uint8_t reserved[6];
  int16_t dependencies[6];
  int16_t count;
} vxstore_class_record;

/** The objects that refer to one object, in groups by their class. */
typedef struct vxstore_backlink_group {
  uint8_t reserved[6];
  uint16_t count;
  int32_t* ids;
} vxstore_backlink_group;

typedef struct vxstore_backlinks {
  uint16_t count;
  vxstore_backlink_group* groups;
} vxstore_backlinks;

/** A record of the current-object list that the class library keeps through _NMOGCD and _NMOSCD.
 * The records are allocated with vxutil_malloc; the store frees the chain when it closes. */
typedef struct vxstore_current_record {
  int16_t class_id;
  int16_t depth;
  int32_t objects[4]; /**< bottom first */
  struct vxstore_current_record* next;
} vxstore_current_record;

/* Values. The class names the object's class or one of its superclasses. */
int16_t _NMOGIVN(vxstore_handle store, int16_t class_id, int16_t attribute, int32_t object,
                 vxstore_value* value);
int16_t _NMOSIVN(vxstore_handle store, int16_t class_id, int16_t attribute, int32_t object,
                 const vxstore_value* value);
vxstore_value* _NMOGIV(vxstore_handle store, int32_t object, int16_t attribute);
void _NMOFIV(vxstore_handle store, vxstore_value* value);
void _NMOFIVN(vxstore_handle store, vxstore_value* value);

/* Objects and classes. */
int16_t _NMOGIC(vxstore_handle store, int32_t object);
uint16_t _NMOLDN(vxstore_handle store, int16_t class_id, vxstore_filter filter, void* argument,
                 uint16_t sorted, char*** names, int32_t** ids);
void _NMOFRDN(vxstore_handle store, char** names, int32_t* ids, uint16_t count);
int32_t _NMOFDN(vxstore_handle store, int16_t class_id, const char* full_name);
char* _NMOCDNI(vxstore_handle store, int16_t class_id);
int32_t _NMOCTI(vxstore_handle store, int16_t class_id);
int32_t _NMONIN(vxstore_handle store, int16_t class_id);
int16_t _NMORIN(vxstore_handle store, int32_t object);
int16_t _NMOSIN(vxstore_handle store, int16_t class_id, void* work, int32_t** ids, uint16_t* count);
int16_t _NMOCIN(vxstore_handle store, const char* class_name);
int16_t _NMOCIC(vxstore_handle store, int16_t class_id, int32_t object, int16_t new_class);
vxstore_name_record* _NMOGDN(vxstore_handle store, int32_t object);
void _NMODDN(vxstore_handle store, vxstore_name_record* record);
vxstore_current_record* _NMOGCD(vxstore_handle store, int16_t* unused);
void _NMOSCD(vxstore_handle store, vxstore_current_record* head, int16_t unused);
vxutil_global_context* _NMOGNLC(vxstore_handle store);
const vxstore_class_record* _NMOGCL_GETCLASSLIST(vxstore_handle store);
int16_t _NMOCSPR_GETSUPERS(vxstore_handle store, int16_t class_id, int16_t supers[9]);
vxstore_backlinks* _NMOGBL_GETBACKLINKS(vxstore_handle store, int32_t object, int16_t class_id);
void _NMOFBL_FREEBACKLINKS(vxstore_handle store, vxstore_backlinks* links);
uint32_t _NMOGVN_GET_VERS_NUM(vxstore_handle store);

/* For a host. */

/** The version of the data that this store writes: 2.3.3.0.0. */
enum { vxstore_current_version = 0x02303000 };

/** Opens the model in `path`, or a new one with only the predefined objects when there is no such
 * file. A file that is no model is left alone. `context` is the host's and must outlive the store.
 * On failure `text`, which may be null, says why. */
int vxstore_open(vxutil_global_context* context, const char* path, vxstore_handle* store,
                 char* text, size_t text_size);

/** Writes the whole model to its file in one transaction, mode 0600: the file then holds either
 * the old model or the new one. */
int vxstore_save(vxstore_handle store, char* text, size_t text_size);

/** The version that the data is of; a new model has the current one. Set by a host that imports
 * older data; the class library's conversion sets the current one when it has converted the
 * model, so a save records that and the model is converted once. */
void vxstore_set_version(vxstore_handle store, uint32_t version);

/** Ends the store without saving. Accepts null. */
void vxstore_close(vxstore_handle store);

#ifdef __cplusplus
}
#endif
