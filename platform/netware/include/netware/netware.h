/* The directory client: three libraries that the directory adapter loads by name at its first
 * lookup and whose entry points it finds by name. libnwcalls starts the client, libnwlocale sets up
 * the character tables, and libnwnet reads the directory. Behind them stands an LDAP server, which
 * the client finds through libldap's usual settings (ldap.conf, LDAPURI) and reads anonymously.
 *
 * Names are written in dot notation, leaf first: "sales.eng.acme", or typed
 * "CN=sales.OU=eng.O=acme". A typeless part is CN when it comes first (or alone), O when it comes
 * last, and OU in between. A name is relative to the name context of the directory context, unless
 * it begins with a dot. A backslash takes the next character as it is, so "a\.b" is one part.
 * Attribute names lose their colons on the way to LDAP: "ZELKOR:KTPAddress" is the attribute
 * zelkorKTPAddress.
 *
 * Every call gives 0 or one of the negative codes below. This header is C as well as C++. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** What the calls give. */
enum {
  NW_SUCCESS = 0,
  NW_SERVER_SILENT = -30649,   /**< the server cannot be reached, or did not answer in time */
  NW_NOT_SIGNED_IN = -30631,   /**< the server refuses anonymous reads of the entry */
  NW_NO_SUCH_ATTRIBUTE = -603, /**< the entry has none of the attributes asked for */
  NW_NO_SUCH_OBJECT = -601,    /**< there is no such entry */
  NW_NAME_NOT_TYPED = -309,    /**< a part of a name has no type, and typeless names are off */
  NW_BAD_ARGUMENT = -20001,    /**< a null pointer, an unknown key, handle or operation */
  NW_NO_MEMORY = -20002,
  NW_BUFFER_TOO_SMALL = -20003,  /**< a result does not fit; nothing is cut */
  NW_BAD_NAME = -20004,          /**< a name that breaks the rules of dot notation, or too long */
  NW_DIRECTORY_FAILURE = -20005, /**< any other failure that the server or libldap reports */
  NW_BUFFER_EMPTY = -20006,      /**< a result buffer has nothing more to read */
  NW_BAD_CODE_PAGE = -20007      /**< the character tables exist for UTF-8 only */
};

/** The longest name, with its NUL: a name context or a canonical name. */
enum { NW_MAX_NAME_BYTES = 257 };
/** The longest attribute name, with its NUL. */
enum { NW_MAX_ATTRIBUTE_BYTES = 256 };

/** The keys of a directory context. */
enum {
  NW_CONTEXT_FLAGS = 1,  /**< uint32_t: NW_FLAG_... */
  NW_CONTEXT_NAME = 3,   /**< text: the name context, "[Root]" for the root */
  NW_CONTEXT_TIMEOUT = 9 /**< uint32_t: milliseconds that each exchange with the server may take;
                              0 means the time is up, so the exchange fails at once */
};

/** The flags of a directory context. */
enum {
  NW_FLAG_DEREFERENCE_ALIASES = 0x01,
  NW_FLAG_TRANSLATE_STRINGS = 0x02, /**< texts are UTF-8 in any case */
  NW_FLAG_TYPELESS_NAMES = 0x04,    /**< parts of a name may leave their type out */
  NW_FLAG_DEREFERENCE_BASE_CLASS = 0x40
};

/** The one operation that a request buffer is made for. */
enum { NW_OPERATION_READ = 6 };
/** What a read gives. */
enum { NW_INFO_VALUES = 1 };
/** The syntax of every value that a read gives: a text. */
enum { NW_SYNTAX_TEXT = 3 };
/** The iteration handle that starts a read, and that a finished read gives back. */
enum { NW_NO_ITERATION = -1 };

/** What the locale supplies to the character tables. */
typedef struct nw_locale {
  int32_t country_code;
  int32_t code_page; /**< 65001: UTF-8 */
} nw_locale;

enum { NW_CODE_PAGE_UTF8 = 65001 };

/** A buffer of a request or of a result; made and freed by the client. */
typedef struct nw_buffer nw_buffer;

/* libnwcalls */
typedef int32_t nw_calls_init(void* reserved, void* reserved_too);

/* libnwlocale */
typedef nw_locale* nw_locale_conv(nw_locale* locale); /**< null on failure */
typedef int32_t nw_init_unicode_tables(int32_t country_code, int32_t code_page);
typedef int32_t nw_free_unicode_tables(void);

/* libnwnet */
/** A directory context: a handle above 0, or a negative code. */
typedef int32_t nw_create_context(void);
typedef int32_t nw_free_context(int32_t context);
typedef int32_t nw_get_context(int32_t context, int32_t key, void* value);
typedef int32_t nw_set_context(int32_t context, int32_t key, const void* value);
/** Unused by the adapter; present so that the library offers the whole interface. A base-level
 * read of `object` that fills `result` as a read does. */
typedef int32_t nw_search(int32_t context, const char* object, int32_t info_type,
                          const nw_buffer* names, int32_t* iteration, nw_buffer* result);
/** Reads attribute values of `object` for the names in `names` into `result`. Start with
 * NW_NO_ITERATION; while the iteration is not NW_NO_ITERATION afterwards, more is to come. */
typedef int32_t nw_read(int32_t context, const char* object, int32_t info_type, int32_t all,
                        const nw_buffer* names, int32_t* iteration, nw_buffer* result);
typedef int32_t nw_alloc_buf(size_t size, nw_buffer** buffer);
typedef int32_t nw_free_buf(nw_buffer* buffer);
typedef int32_t nw_init_buf(int32_t context, int32_t operation, nw_buffer* buffer);
typedef int32_t nw_put_attr_name(int32_t context, nw_buffer* buffer, const char* name);
typedef int32_t nw_get_attr_count(int32_t context, nw_buffer* buffer, uint32_t* count);
/** Moves to the next attribute of a result. `name` has room for NW_MAX_ATTRIBUTE_BYTES. */
typedef int32_t nw_get_attr_name(int32_t context, nw_buffer* buffer, char* name,
                                 uint32_t* value_count, uint32_t* syntax);
/** The next value of the current attribute, as a text with its NUL; `length` (may be null)
 * receives its length. A value that does not fit `size` is NW_BUFFER_TOO_SMALL. */
typedef int32_t nw_get_attr_val(int32_t context, nw_buffer* buffer, uint32_t syntax, char* value,
                                size_t size, size_t* length);
/** The name from the root, without a leading dot, in the form it was given. `canonical` has room
 * for `size` bytes. */
typedef int32_t nw_canonicalize_name(int32_t context, const char* name, char* canonical,
                                     size_t size);

#ifdef __cplusplus
}
#endif
