/* The connect interface: how a database client opens a connection to a server, moves its data,
 * interrupts it and closes it. This header is C as well as C++.
 *
 * Every operation returns 0 or a number whose text is in the message file of facility 4. Callers
 * normally reach the operations through the vector that ZTVKTP hands back, whose entries may go
 * through a call dispatcher of the caller's own (ZTVCBKREG). */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** A connection. Only the library reads it; a caller holds its address in a ztv_handle. */
typedef struct ztv_connection ztv_connection;
struct vxsess_connection;

/** The caller's view of a connection, passed by address to every operation.
 *
 * In send mode `cursor` is the next free byte of the send buffer, `mark` its end and `bound` its
 * start. In receive mode `cursor` is the next unread byte of the receive buffer, `mark` its start
 * and `bound` the end of the data received. A new connection starts in receive mode, empty. */
typedef struct ztv_handle {
  ztv_connection* connection; /**< null while no connection is open */
  uint16_t reserved;          /**< the interface never touches it */
  uint8_t* cursor;
  uint8_t* mark;
  uint8_t* bound;
} ztv_handle;

/** Called once a break has gone out, or an interrupt came in, with the argument given with it. */
typedef void (*ztv_break_handler)(void* argument);

/** Called by ZTVQWA until it returns 0. Its third argument is always 0. */
typedef uint16_t (*ztv_poll)(uint16_t first, uint16_t second, uint16_t zero);

typedef uint16_t (*ztv_transfer_op)(ztv_handle* handle, uint16_t unused, uint8_t* data,
                                    uint16_t length);
typedef uint16_t (*ztv_wait_op)(ztv_handle* handle, uint16_t unused, ztv_poll poll, uint16_t first,
                                uint16_t second, uint16_t* error_word, uint16_t unused_too);
typedef uint16_t (*ztv_control_op)(ztv_handle* handle, uint16_t unused);

/** A call dispatcher: it is handed the operation, the kind of its argument list (see
 * ztv_argument_kind) and then the operation's own arguments, and is expected to call the
 * operation with them and return its result. Arguments of 16 bits arrive as int. */
typedef uint16_t (*ztv_dispatcher)(void* data, void (*operation)(void), uint16_t argument_kind,
                                   ...);

/** The argument lists that a dispatcher can be handed, by the size that they have always had. */
enum ztv_argument_kind {
  ZTV_ARGUMENTS_CONTROL = 6,   /**< handle, unused word */
  ZTV_ARGUMENTS_TRANSFER = 12, /**< handle, unused word, data, length */
  ZTV_ARGUMENTS_WAIT = 20      /**< handle, unused word, poll, first, second, error word, unused */
};

/** The operations of one connection, in this order. Each word is 0. */
typedef struct ztv_op_vector {
  struct {
    ztv_transfer_op call;
    uint16_t word;
  } send, receive;
  struct {
    ztv_wait_op call;
    uint16_t word;
  } wait;
  struct {
    ztv_control_op call;
    uint16_t word;
  } interrupt, test, reset, disconnect, none;
} ztv_op_vector;

/** What a connect hands back beside the handle. */
typedef struct ztv_connect_out {
  /** The connection's own copy; after a failed connect, one whose operations each give 12153. */
  const ztv_op_vector* operations;
  /* Only with ZTV_CONNECT_HAND_OUT: */
  struct vxsess_connection* session;
  const char* client_descriptor;
} ztv_connect_out;

/** Connect flags. Other bits are ignored. */
enum {
  ZTV_CONNECT_CLIENT = 0x0001, /**< a client: complete the descriptor and place the call */
  ZTV_CONNECT_INTERRUPTS = 0x0002,
  ZTV_CONNECT_BREAK_HANDLER = 0x0008, /**< keep the break handler and its argument */
  ZTV_CONNECT_QUERY = 0x0010,         /**< make no connection; see ztv_info_words */
  ZTV_CONNECT_HAND_OUT = 0x0800       /**< fill the rest of ztv_connect_out */
};

/** After a query the handle's connection field points at these five words. */
enum { ZTV_INFO_FIRST_WORD = 10002 };

/** The word that a connect sets in its seventh argument. */
enum { ZTV_TRANSFER_UNIT = 32767 };

/* Results that a caller acts on. */
enum {
  ZTV_BREAK = 3111,             /**< a break was handled, or a marker arrived */
  ZTV_END_OF_FILE = 3113,       /**< the far end is gone */
  ZTV_NOT_ENHANCED_MODE = 3121, /**< the system does not run in enhanced mode */
  ZTV_WOULD_BLOCK = 3123,
  ZTV_NO_MEMORY = 6403,
  ZTV_CONNECT_FAILED = 6413,
  ZTV_QUERY_ANSWERED = 6418,
  ZTV_NOT_CONNECTED = 12153,
  ZTV_PARTLY_DONE = 12161 /**< call again with the same arguments */
};

/** Opens a connection to a service name or a connect descriptor, `length` bytes that need no NUL.
 * `unused` is passed through. The word of `error_word`, when given, receives the transport's
 * secondary number of each failure. */
uint16_t ZTVKTP(const char* name, uint16_t length, void* unused, uint16_t flags,
                ztv_connect_out* out, ztv_handle* handle, uint16_t* transfer_unit,
                uint16_t* error_word, ztv_break_handler on_break, void* break_argument);
uint16_t ZTVCBKKTP(const char* name, uint16_t length, void* unused, uint16_t flags,
                   ztv_connect_out* out, ztv_handle* handle, uint16_t* transfer_unit,
                   uint16_t* error_word, ztv_break_handler on_break, void* break_argument);

/** Sends `length` bytes; small sends wait in the send buffer until it is full or a receive. */
uint16_t ZTVQSN(ztv_handle* handle, uint16_t unused, uint8_t* data, uint16_t length);
/** Receives exactly `length` bytes, sending first what waits in the send buffer. */
uint16_t ZTVQRC(ztv_handle* handle, uint16_t unused, uint8_t* buffer, uint16_t length);
/** Calls `poll` until it returns 0. A given `error_word` replaces the connection's. */
uint16_t ZTVQWA(ztv_handle* handle, uint16_t unused, ztv_poll poll, uint16_t first, uint16_t second,
                uint16_t* error_word, uint16_t unused_too);
/** Sends a break to the far end. */
uint16_t ZTVQBR(ztv_handle* handle, uint16_t unused);
/** After a break: both ends exchange resets, and normal traffic resumes. */
uint16_t ZTVQRS(ztv_handle* handle, uint16_t unused);
/** Always 0. */
uint16_t ZTVQTS(ztv_handle* handle, uint16_t unused);
/** Closes the connection and frees all that belongs to it. */
uint16_t ZTVQDS(ztv_handle* handle, uint16_t unused);

/* The entries of the operation vector: each calls its operation, through the connection's
 * dispatcher when it has one. */
uint16_t ZTVCBKQSN(ztv_handle* handle, uint16_t unused, uint8_t* data, uint16_t length);
uint16_t ZTVCBKQRC(ztv_handle* handle, uint16_t unused, uint8_t* buffer, uint16_t length);
uint16_t ZTVCBKQWA(ztv_handle* handle, uint16_t unused, ztv_poll poll, uint16_t first,
                   uint16_t second, uint16_t* error_word, uint16_t unused_too);
uint16_t ZTVCBKQBR(ztv_handle* handle, uint16_t unused);
uint16_t ZTVCBKQRS(ztv_handle* handle, uint16_t unused);
uint16_t ZTVCBKQTS(ztv_handle* handle, uint16_t unused);
uint16_t ZTVCBKQDS(ztv_handle* handle, uint16_t unused);

/** Registers a dispatcher for the next connection that ZTVCBKZTVC is given, by any thread. */
void ZTVCBKREG(ztv_dispatcher dispatcher, void* data);
/** Gives the connection the registered dispatcher, and clears the registration. */
void ZTVCBKZTVC(ztv_connection* connection);

#ifdef __cplusplus
}
#endif
