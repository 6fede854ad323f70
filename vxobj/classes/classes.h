#pragma once

#include <cstdint>

#include "vxobj/vxobj.h"

// The methods of the classes, one module each, named after the module and the slot. The class
// table puts them in its rows.
namespace vxobj {

// The defaults, for every slot that a class leaves alone.
std::int16_t vxobjcnuv(void*, vxstore_handle, int32_t, int32_t, int16_t, int16_t*, uint16_t);
std::int16_t vxobjcnud(void*, vxstore_handle, int32_t, int32_t, int16_t, uint16_t);
std::int16_t vxobjcnul(void*, vxstore_handle, int32_t, int16_t, char***, int32_t**, uint16_t*,
                       uint16_t);
std::int16_t vxobjcnuc(void*, vxstore_handle, int32_t);
std::int16_t vxobjcnuf(void*, vxstore_handle, int32_t, const vxobj_filter_set*);
std::int16_t vxobjcnur(void*, vxstore_handle);
void vxobjcnus(void*, vxstore_handle, int32_t, int16_t);
std::int16_t vxobjcnug(void*, vxstore_handle, int32_t, int32_t, int16_t, uint16_t, uint16_t);
std::int16_t vxobjcnut(void*, vxstore_handle, uint32_t, int16_t, int32_t);
/// Slot c of the classes that have a method of their own: 0.
std::int16_t vxobjc_own_object(void*, vxstore_handle, int32_t);
/// Slot r of the community: 1.
std::int16_t vxobjcomr(void*, vxstore_handle);

#define VXOBJ_DECLARE_SLOTS(module)                                                              \
  std::int16_t module##v(void*, vxstore_handle, int32_t, int32_t, int16_t, int16_t*, uint16_t);  \
  std::int16_t module##d(void*, vxstore_handle, int32_t, int32_t, int16_t, uint16_t);            \
  std::int16_t module##l(void*, vxstore_handle, int32_t, int16_t, char***, int32_t**, uint16_t*, \
                         uint16_t);                                                              \
  std::int16_t module##f(void*, vxstore_handle, int32_t, const vxobj_filter_set*);               \
  void module##s(void*, vxstore_handle, int32_t, int16_t);                                       \
  std::int16_t module##g(void*, vxstore_handle, int32_t, int32_t, int16_t, uint16_t, uint16_t);  \
  std::int16_t module##t(void*, vxstore_handle, uint32_t, int16_t, int32_t)

VXOBJ_DECLARE_SLOTS(vxobjcom);  // community
VXOBJ_DECLARE_SLOTS(vxobjloc);  // node
VXOBJ_DECLARE_SLOTS(vxobjzne);  // zone
VXOBJ_DECLARE_SLOTS(vxobjpro);  // profile
VXOBJ_DECLARE_SLOTS(vxobjad);   // protocol address, the base of the address classes
VXOBJ_DECLARE_SLOTS(vxobjdad);  // DECnet address
VXOBJ_DECLARE_SLOTS(vxobjsad);  // SPX address
VXOBJ_DECLARE_SLOTS(vxobjtad);  // TCP/IP address
VXOBJ_DECLARE_SLOTS(vxobjoad);  // OSI address
VXOBJ_DECLARE_SLOTS(vxobjaad);  // ASYNC address
VXOBJ_DECLARE_SLOTS(vxobjlad);  // LU6.2 address
VXOBJ_DECLARE_SLOTS(vxobjpad);  // named-pipes address
VXOBJ_DECLARE_SLOTS(vxobjbad);  // NetBIOS address
VXOBJ_DECLARE_SLOTS(vxobjkad);  // AppleTalk address
VXOBJ_DECLARE_SLOTS(vxobjvad);  // VINES address
VXOBJ_DECLARE_SLOTS(vxobjead);  // DCE address
VXOBJ_DECLARE_SLOTS(vxobjlis);  // listener
VXOBJ_DECLARE_SLOTS(vxobjsrv);  // names server
VXOBJ_DECLARE_SLOTS(vxobjint);  // interchange
VXOBJ_DECLARE_SLOTS(vxobjzdb);  // database
VXOBJ_DECLARE_SLOTS(vxobjreg);  // region
VXOBJ_DECLARE_SLOTS(vxobjsub);  // foreign region
VXOBJ_DECLARE_SLOTS(vxobjzgw);  // gateway
VXOBJ_DECLARE_SLOTS(vxobjqsv);  // query service
VXOBJ_DECLARE_SLOTS(vxobjema);  // agent
VXOBJ_DECLARE_SLOTS(vxobjzta);  // trace agent
VXOBJ_DECLARE_SLOTS(vxobjali);  // alias
VXOBJ_DECLARE_SLOTS(vxobjlnk);  // link
VXOBJ_DECLARE_SLOTS(vxobjv1c);  // version-1 connect entry
VXOBJ_DECLARE_SLOTS(vxobjsdw);  // community entry
VXOBJ_DECLARE_SLOTS(vxobjaua);  // authentication adapters, one method for the whole family
#undef VXOBJ_DECLARE_SLOTS

// The database variants: validation and defaults of their own, the rest of the database's.
std::int16_t vxobjssiv(void*, vxstore_handle, int32_t, int32_t, int16_t, int16_t*, uint16_t);
std::int16_t vxobjssid(void*, vxstore_handle, int32_t, int32_t, int16_t, uint16_t);

std::int16_t vxobjregk(void*, vxstore_handle, int32_t);

// Used beyond their own modules.
/// Copies the node's communities into a profile's community list.
void vxobjloc_Add_comms(vxstore_handle store, int32_t node, int32_t profile);
/// Rebuilds a profile's list of interchanges or names servers from its candidates.
void vxobjpro_Add_To_list(void* host, vxstore_handle store, int32_t profile, int16_t class_id);

}  // namespace vxobj
