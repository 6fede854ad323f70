/* The security services that the client offers: crypto checksums, encryption and authentication.
 * The library is never linked: the status reporter loads it by name, reads these tables and frees
 * it. This header is C as well as C++. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/** A checksum or encryption method. */
typedef struct vxsec_method {
  const char* name; /**< the keyword of the parameter file, such as "MD5" */
  uint16_t number;  /**< the method's number on the wire */
} vxsec_method;

/** An authentication service, which lives in a library of its own. */
typedef struct vxsec_authentication {
  const char* name;    /**< the keyword of TARVIX.AUTHENTICATION_SERVICES */
  uint16_t number;     /**< the service's number on the wire */
  const char* library; /**< base name of its library, found as lib/libNAME.so */
} vxsec_authentication;

/** The tables, each followed by a row whose name is null, and their counts of rows. */
extern const vxsec_method _naectn[]; /* crypto checksums */
extern const uint16_t _naectc;
extern const vxsec_method _naeetn[]; /* encryption */
extern const uint16_t _naeetc;
extern const vxsec_authentication _nautab[];
extern const uint16_t _nautabnum;

#ifdef __cplusplus
}
#endif
