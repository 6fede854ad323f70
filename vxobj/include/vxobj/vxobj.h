/* The classes of the network model: what each class of object does when a host validates it,
 * derives its defaults, lists legal values, deletes it, filters it, makes it current, tells it of a
 * change to an object it depends on, or converts it from an older version. The objects live in the
 * object store; this library keeps nothing between calls. This header is C as well as C++.
 *
 * Results are message numbers of facility 21 unless stated otherwise; 0 is success. */
#pragma once

#include <stdint.h>

#include "vxstore/vxstore.h"
#include "vxutil/vxutil.h"

#ifdef __cplusplus
extern "C" {
#endif

/** Flags of a validation, as far as the classes share them. */
enum {
  VXOBJ_STRICT = 0x0001, /**< a complete check: what is required must be there */
  VXOBJ_CHECK_LINKS = 0x0002,
  VXOBJ_CHANGED = 0x0004,   /**< the host has just changed the attribute */
  VXOBJ_PROPAGATE = 0x0008, /**< copy a node-wide value to the node's other addresses */
  VXOBJ_REQUIRE = 0x0020    /**< require the references that a strict check requires */
};

/** Change flags of a dependency reaction and of the invalid-object lists. */
enum { VXOBJ_DELETED = 1, VXOBJ_MODIFIED = 2, VXOBJ_CREATED = 4 };

/** Option of a dependency reaction: carry the consequence out, not only report it. */
enum { VXOBJ_APPLY = 1 };

/** Answers of a dependency reaction besides 0 and a message number. */
enum { VXOBJ_DELETE_DEPENDENT = -1, VXOBJ_UPDATE_DEPENDENT = -2 };

/** Answers of a version conversion. */
enum { VXOBJ_CONVERTED = 0, VXOBJ_CONVERT_EACH = 10, VXOBJ_NOTHING_TO_CONVERT = 11 };

/** Operations of the current-object slot. */
enum { VXOBJ_SET_CURRENT = 1, VXOBJ_PUSH_CURRENT = 2, VXOBJ_POP_CURRENT = 3 };

/** The current object of a class, with up to three earlier ones below it. */
typedef vxstore_current_record vxobj_current_record;

/** The objects that a host's view shows, by class, for slot f. */
typedef struct vxobj_filter_entry {
  int16_t class_id;
  uint16_t count;
  const int32_t* ids;
} vxobj_filter_entry;

typedef struct vxobj_filter_set {
  uint16_t count;
  const vxobj_filter_entry* entries;
} vxobj_filter_set;

/* The ten methods of a class. `host` is the host's own context, passed on and never read. */
typedef int16_t (*vxobj_validate_method)(void* host, vxstore_handle store, int32_t object,
                                         int32_t related, int16_t attribute, int16_t* at_fault,
                                         uint16_t flags);
typedef int16_t (*vxobj_derive_method)(void* host, vxstore_handle store, int32_t object,
                                       int32_t related, int16_t attribute, uint16_t flags);
typedef int16_t (*vxobj_list_method)(void* host, vxstore_handle store, int32_t object,
                                     int16_t attribute, char*** names, int32_t** ids,
                                     uint16_t* count, uint16_t flags);
typedef int16_t (*vxobj_object_flag_method)(void* host, vxstore_handle store, int32_t object);
typedef int16_t (*vxobj_kill_method)(void* host, vxstore_handle store, int32_t object);
typedef int16_t (*vxobj_filter_method)(void* host, vxstore_handle store, int32_t object,
                                       const vxobj_filter_set* filter);
typedef int16_t (*vxobj_class_flag_method)(void* host, vxstore_handle store);
typedef void (*vxobj_current_method)(void* host, vxstore_handle store, int32_t object,
                                     int16_t operation);
typedef int16_t (*vxobj_react_method)(void* host, vxstore_handle store, int32_t dependent,
                                      int32_t changed, int16_t changed_class, uint16_t change,
                                      uint16_t options);
typedef int16_t (*vxobj_convert_method)(void* host, vxstore_handle store, uint32_t version,
                                        int16_t class_id, int32_t object);

/** A row of the class table. */
typedef struct vxobj_class_entry {
  int16_t class_id; /**< -1 in the last row, whose methods are the defaults */
  vxobj_validate_method v;
  vxobj_derive_method d;
  vxobj_list_method l;
  vxobj_object_flag_method c;
  vxobj_kill_method k;
  vxobj_filter_method f;
  vxobj_class_flag_method r;
  vxobj_current_method s;
  vxobj_react_method g;
  vxobj_convert_method t;
} vxobj_class_entry;

/** The class table, ended by the row of class -1. */
extern const vxobj_class_entry vxobjcs[46];

/** Which attribute of what a host shows: the class of the objects it names, the attribute, the
 * value's type. */
typedef struct vxobj_attribute {
  int16_t class_id;
  int16_t attribute;
  int16_t type;
} vxobj_attribute;

/** An entry of a list of names that _VXOBJCIIV builds. */
typedef struct vxobj_name_entry {
  char* name;
  uint16_t words[2];
} vxobj_name_entry;

/** A filter of _VXOBJCIIV: nonzero keeps the entry at `index`. */
typedef int16_t (*vxobj_entry_filter)(void* host, vxstore_handle store, uint16_t index,
                                      int32_t argument);

int16_t WEP(int16_t unused);
int16_t _VXOBJCUFN(const vxstore_value* value);
char* _VXOBJCETER(vxutil_global_context* context, int16_t message, char* buffer, uint16_t size,
                  uint16_t* length, int16_t numbered);
void _VXOBJCCC(int16_t unused1, int16_t unused2, vxstore_handle store);
void _VXOBJCCI(void);
void _VXOBJCCS(void* host, vxstore_handle store, int16_t class_id, int32_t object);
void _VXOBJCIIV(void* host, vxstore_handle store, vxobj_name_entry** entries, uint16_t* count,
                int32_t object, const vxobj_attribute* attribute, int16_t unused1, int16_t unused2,
                vxobj_entry_filter filter, int32_t argument, int16_t with_none);
int16_t _VXOBJCGIV(const char* text, const vxobj_attribute* attribute,
                   const vxobj_attribute* override_attribute, vxstore_value* value);
char* _VXOBJCGSV(void* host, vxstore_handle store, const vxstore_value* value, void* unused,
                 const vxobj_attribute* attribute, uint16_t* length);
int16_t _VXOBJCFII(const vxobj_name_entry* entries, uint16_t count, const char* text,
                   uint16_t length);
void _VXOBJCITF(int16_t unused1, int16_t unused2, vxobj_name_entry* entries, uint16_t count);
int32_t _VXOBJCGII(vxstore_handle store, const vxobj_name_entry* entries, int16_t unused1,
                   int16_t unused2, const vxobj_attribute* attribute,
                   const vxobj_attribute* override_attribute, uint16_t index);
const vxobj_class_entry* _VXOBJCGMI(const void* unused, int16_t class_id);
int16_t _VXOBJCLIN(void* unused, vxstore_handle store, int32_t object, void* argument);
int16_t _VXOBJCLMN(void* unused, vxstore_handle store, int32_t object, void* argument);
void _VXOBJCHCN(void* host, vxstore_handle store);
int16_t _VXOBJCFULL_NAME(vxstore_handle store, int16_t class_id, int32_t object);
int16_t _VXOBJCNAME_VALIDATE(void* host, vxstore_handle store, int16_t class_id, int32_t object,
                             char* name);

/* The invalid-object lists: what follows from deleting or changing one object. */

typedef struct nmuv_invlist_item {
  int32_t dependent; /**< the object to delete, update or mark invalid */
  int32_t changed;   /**< the object whose change reached it */
  int16_t changed_class;
  uint16_t change;
} nmuv_invlist_item;

typedef struct nmuv_invlist_class {
  int16_t class_id;
  uint16_t count;
  uint16_t processed; /**< how many items propagation has followed */
  uint16_t capacity;
  nmuv_invlist_item* items;
} nmuv_invlist_class;

/** One list of a change. The caller owns the record, the library what it points to. */
typedef struct nmuv_invlist {
  uint16_t total;
  uint16_t class_count;
  int32_t origin; /**< the changed object, which is never filed */
  nmuv_invlist_class* classes;
} nmuv_invlist;

uint16_t _NMUVINT_INVLISTINIT(void* host, vxutil_global_context* context, vxstore_handle store,
                              int32_t changed, int16_t changed_class, uint16_t change,
                              nmuv_invlist* deletions, nmuv_invlist* invalid, nmuv_invlist* updates,
                              const vxstore_backlinks* backlinks);
int16_t _NMUVFA_INVLISTFINDALL(vxutil_global_context* context, void* host, vxstore_handle store,
                               nmuv_invlist* deletions, nmuv_invlist* invalid,
                               nmuv_invlist* updates);
void _NMUVCARRY_CARRYOUT(void* host, vxstore_handle store, int16_t unused1, int16_t unused2,
                         int16_t unused3, int16_t unused4, nmuv_invlist* deletions,
                         nmuv_invlist* invalid, nmuv_invlist* updates);
void _NMUVF_FREEINVLIST(nmuv_invlist* list);
void _NMUVNTCR_NOTIFYCREATE(void* host, vxstore_handle store, int32_t object, int16_t class_id);
int16_t _NMUVFRC_FINDSUPERCLASS(vxstore_handle store, int16_t class_id);
int16_t _NMUVFINV_FINDINVALIDOBJECT(vxstore_handle store, int32_t object, int16_t class_id);
void _NMUVADV_ADDINVALIDOBJECT(vxstore_handle store, int32_t object, int16_t class_id);
void _NMUVDLV_DELETEINVALIDOBJECT(vxstore_handle store, int32_t object, int16_t class_id);
int16_t _NMUVGAI_GETALLINVALID(vxutil_global_context* context, vxstore_handle store,
                               nmuv_invlist* list);

#ifdef __cplusplus
}
#endif
