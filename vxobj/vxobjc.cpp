// vxobjc: the class table, the default methods and the class API that all classes share.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "vxbas35w/vxbas35w.h"
#include "vxobj/access.h"
#include "vxobj/classes/classes.h"
#include "vxobj/helpers.h"

namespace vxobj {

std::int16_t vxobjcnuv(void*, vxstore_handle, int32_t, int32_t, int16_t, int16_t* at_fault,
                       uint16_t) {
  if (at_fault != nullptr) *at_fault = -1;
  return 0;
}
// Answers 0 because it stores nothing; a method that did store a default answers 1.
std::int16_t vxobjcnud(void*, vxstore_handle, int32_t, int32_t, int16_t, uint16_t) { return 0; }
std::int16_t vxobjcnul(void*, vxstore_handle, int32_t, int16_t, char*** names, int32_t** ids,
                       uint16_t* count, uint16_t) {
  return list_nothing({names, ids, count});
}
std::int16_t vxobjcnuc(void*, vxstore_handle, int32_t) { return 1; }
// The other answer for slot c. A row picks between this and vxobjcnuc: the address and adapter
// rows take vxobjcnuc, the services, nodes and communities take this one.
std::int16_t vxobjc_own_object(void*, vxstore_handle, int32_t) { return 0; }
std::int16_t vxobjcnuf(void*, vxstore_handle, int32_t, const vxobj_filter_set*) { return 1; }
std::int16_t vxobjcnur(void*, vxstore_handle) { return 0; }
// Only the community row uses this; every other row has vxobjcnur, which answers 0.
std::int16_t vxobjcomr(void*, vxstore_handle) { return 1; }
void vxobjcnus(void*, vxstore_handle, int32_t, int16_t) {}
std::int16_t vxobjcnug(void*, vxstore_handle, int32_t, int32_t, int16_t, uint16_t, uint16_t) {
  return 0;
}
// Converts nothing. _VXOBJCHCN calls slot t of every row before the closing one, so a class
// without a conversion still needs a method here.
std::int16_t vxobjcnut(void*, vxstore_handle, uint32_t, int16_t, int32_t) { return 0; }

}  // namespace vxobj

using namespace vxobj;

namespace {

// A row whose every slot is a default, for the classes that have no method of their own there.
constexpr vxobj_class_entry defaults_for(int16_t class_id) {
  return {class_id,  vxobjcnuv, vxobjcnud, vxobjcnul, vxobjcnuc, vxobjcnuk,
          vxobjcnuf, vxobjcnur, vxobjcnus, vxobjcnug, vxobjcnut};
}

// A protocol address class with methods of its own in slots v, d, l and s (and the base's g).
constexpr vxobj_class_entry address_row(int16_t class_id, vxobj_validate_method v,
                                        vxobj_derive_method d, vxobj_list_method l,
                                        vxobj_current_method s) {
  // Slots c, k, f, r and t are the defaults for every address class, so a class that needs its own
  // method in one of them must have its row written out.
  return {class_id, v, d, l, vxobjcnuc, vxobjcnuk, vxobjcnuf, vxobjcnur, s, vxobjadg, vxobjcnut};
}

// An authentication adapter: slots v, l and, for some, d of the family's method.
constexpr vxobj_class_entry adapter_row(int16_t class_id, bool derives) {
  return {class_id,  vxobjauav, derives ? vxobjauad : vxobjcnud,
          vxobjaual, vxobjcnuc, vxobjcnuk,
          vxobjcnuf, vxobjcnur, vxobjcnus,
          vxobjcnug, vxobjcnut};
}

}  // namespace

// The initialisers are positional, in the order class id, v, d, l, c, k, f, r, s, g, t, so two
// swapped methods of the same signature would compile unnoticed. The row of defaults must stay
// last: both loops over the table stop at it, and a row placed behind it would not be found. The
// size is fixed at 46, so a new row needs a new count. Several classes share methods, as the
// database classes do with vxobjzdbg.
extern "C" const vxobj_class_entry vxobjcs[46] = {
    {cls::community, vxobjcomv, vxobjcomd, vxobjcoml, vxobjc_own_object, vxobjcnuk, vxobjcomf,
     vxobjcomr, vxobjcoms, vxobjcomg, vxobjcomt},
    {cls::interchange, vxobjintv, vxobjintd, vxobjintl, vxobjc_own_object, vxobjcsrk, vxobjintf,
     vxobjcnur, vxobjints, vxobjintg, vxobjcnut},
    {cls::node, vxobjlocv, vxobjlocd, vxobjlocl, vxobjc_own_object, vxobjcnuk, vxobjlocf, vxobjcnur,
     vxobjlocs, vxobjlocg, vxobjcnut},
    {cls::profile, vxobjprov, vxobjprod, vxobjprol, vxobjc_own_object, vxobjcnuk, vxobjprof,
     vxobjcnur, vxobjpros, vxobjprog, vxobjprot},
    {cls::address, vxobjadv, vxobjadd, vxobjadl, vxobjcnuc, vxobjcnuk, vxobjcnuf, vxobjcnur,
     vxobjads, vxobjadg, vxobjcnut},
    address_row(cls::tcp_address, vxobjtadv, vxobjtadd, vxobjtadl, vxobjtads),
    address_row(cls::spx_address, vxobjsadv, vxobjsadd, vxobjsadl, vxobjsads),
    address_row(cls::decnet_address, vxobjdadv, vxobjdadd, vxobjdadl, vxobjdads),
    address_row(cls::osi_address, vxobjoadv, vxobjoadd, vxobjoadl, vxobjoads),
    address_row(cls::general_address, vxobjadv, vxobjadd, vxobjadl, vxobjcnus),
    {cls::vms_database, vxobjssiv, vxobjssid, vxobjzdbl, vxobjc_own_object, vxobjcnuk, vxobjzdbf,
     vxobjcnur, vxobjzdbs, vxobjzdbg, vxobjzdbt},
    {cls::zelkor_database, vxobjssiv, vxobjssid, vxobjzdbl, vxobjc_own_object, vxobjcnuk, vxobjzdbf,
     vxobjcnur, vxobjzdbs, vxobjzdbg, vxobjzdbt},
    {cls::unix_database, vxobjssiv, vxobjssid, vxobjzdbl, vxobjc_own_object, vxobjcnuk, vxobjzdbf,
     vxobjcnur, vxobjzdbs, vxobjzdbg, vxobjzdbt},
    {cls::nt_database, vxobjssiv, vxobjssid, vxobjzdbl, vxobjc_own_object, vxobjcnuk, vxobjzdbf,
     vxobjcnur, vxobjzdbs, vxobjzdbg, vxobjzdbt},
    {cls::generic_database, vxobjzdbv, vxobjzdbd, vxobjzdbl, vxobjcnuc, vxobjcnuk, vxobjcnuf,
     vxobjcnur, vxobjcnus, vxobjzdbg, vxobjzdbt},
    {cls::listener, vxobjlisv, vxobjlisd, vxobjlisl, vxobjc_own_object, vxobjcsrk, vxobjlisf,
     vxobjcnur, vxobjliss, vxobjlisg, vxobjlist},
    {cls::names_server, vxobjsrvv, vxobjsrvd, vxobjsrvl, vxobjc_own_object, vxobjcsrk, vxobjsrvf,
     vxobjcnur, vxobjsrvs, vxobjsrvg, vxobjsrvt},
    {cls::zone, vxobjznev, vxobjzned, vxobjznel, vxobjc_own_object, vxobjcnuk, vxobjcnuf, vxobjcnur,
     vxobjznes, vxobjzneg, vxobjznet},
    {cls::region, vxobjregv, vxobjregd, vxobjregl, vxobjc_own_object, vxobjregk, vxobjcnuf,
     vxobjcnur, vxobjregs, vxobjregg, vxobjcnut},
    {cls::foreign_region, vxobjsubv, vxobjsubd, vxobjsubl, vxobjc_own_object, vxobjcnuk, vxobjcnuf,
     vxobjcnur, vxobjsubs, vxobjsubg, vxobjcnut},
    {cls::database, vxobjzdbv, vxobjzdbd, vxobjzdbl, vxobjc_own_object, vxobjcnuk, vxobjzdbf,
     vxobjcnur, vxobjzdbs, vxobjzdbg, vxobjzdbt},
    {cls::alias, vxobjaliv, vxobjalid, vxobjalil, vxobjc_own_object, vxobjcnuk, vxobjcnuf,
     vxobjcnur, vxobjalis, vxobjalig, vxobjalit},
    {cls::link, vxobjlnkv, vxobjcnud, vxobjcnul, vxobjc_own_object, vxobjcnuk, vxobjcnuf, vxobjcnur,
     vxobjlnks, vxobjlnkg, vxobjlnkt},
    {cls::v1_connect_entry, vxobjv1cv, vxobjv1cd, vxobjv1cl, vxobjcnuc, vxobjcnuk, vxobjcnuf,
     vxobjcnur, vxobjcnus, vxobjv1cg, vxobjcnut},
    address_row(cls::netbios_address, vxobjbadv, vxobjbadd, vxobjbadl, vxobjbads),
    address_row(cls::lu62_address, vxobjladv, vxobjladd, vxobjladl, vxobjlads),
    address_row(cls::async_address, vxobjaadv, vxobjaadd, vxobjaadl, vxobjaads),
    address_row(cls::pipe_address, vxobjpadv, vxobjpadd, vxobjpadl, vxobjpads),
    {cls::community_entry, vxobjsdwv, vxobjsdwd, vxobjsdwl, vxobjcnuc, vxobjcnuk, vxobjcnuf,
     vxobjcnur, vxobjsdws, vxobjsdwg, vxobjcnut},
    {cls::mvs_database, vxobjssiv, vxobjssid, vxobjzdbl, vxobjc_own_object, vxobjcnuk, vxobjzdbf,
     vxobjcnur, vxobjzdbs, vxobjzdbg, vxobjzdbt},
    address_row(cls::appletalk_address, vxobjkadv, vxobjkadd, vxobjkadl, vxobjkads),
    address_row(cls::vines_address, vxobjvadv, vxobjvadd, vxobjvadl, vxobjvads),
    address_row(cls::dce_address, vxobjeadv, vxobjeadd, vxobjeadl, vxobjeads),
    {cls::gateway, vxobjzgwv, vxobjzgwd, vxobjzgwl, vxobjc_own_object, vxobjcnuk, vxobjzgwf,
     vxobjcnur, vxobjzgws, vxobjzgwg, vxobjcnut},
    adapter_row(cls::adapter, true),
    adapter_row(66, true),
    adapter_row(68, false),
    adapter_row(69, false),
    adapter_row(70, false),
    adapter_row(71, false),
    adapter_row(72, false),
    adapter_row(67, false),
    {cls::query_service, vxobjqsvv, vxobjqsvd, vxobjqsvl, vxobjc_own_object, vxobjcnuk, vxobjcnuf,
     vxobjcnur, vxobjcnus, vxobjqsvg, vxobjcnut},
    {cls::agent, vxobjemav, vxobjemad, vxobjemal, vxobjc_own_object, vxobjcnuk, vxobjcnuf,
     vxobjcnur, vxobjcnus, vxobjemag, vxobjcnut},
    {cls::trace_agent, vxobjztav, vxobjztad, vxobjztal, vxobjc_own_object, vxobjcnuk, vxobjcnuf,
     vxobjcnur, vxobjcnus, vxobjemag, vxobjcnut},
    defaults_for(cls::defaults),
};

namespace vxobj {

const vxobj_class_entry& methods_of(Class class_id) {
  // There is no bound on the index; the loop ends because the table closes with the row of
  // defaults. For an unknown class the returned row therefore carries cls::defaults as its class
  // id and not the one asked for.
  const auto* row = std::begin(vxobjcs);
  while (row->class_id != class_id && row->class_id != cls::defaults) ++row;
  return *row;
}

}  // namespace vxobj

// 16-bit Windows calls an export of this name when it unloads a DLL, and 1 reports success.
extern "C" int16_t WEP(int16_t /*unused*/) { return 1; }

extern "C" const vxobj_class_entry* _VXOBJCGMI(const void* /*unused*/, int16_t class_id) {
  // The pointer leads into the constant table, is not null and must not be freed.
  return &methods_of(class_id);
}

// Answers 1 when the value is unset or empty and 0 when it holds something. Types without a case
// of their own, integers among them, count as filled, so a number 0 is a value and not a gap.
extern "C" int16_t _VXOBJCUFN(const vxstore_value* value) {
  if (value == nullptr) return 1;
  switch (value->type) {
    case VXSTORE_TEXT: {
      const auto* text = static_cast<const char*>(value->value.pointer);
      // A length of 0xFFFF marks text without a value, whatever the pointer holds.
      if (text == nullptr || value->length == 0xFFFF) return 1;
      const std::string_view view(text, strnlen(text, value->length));
      // Text of blanks alone is empty: two spaces give 1, a space followed by a letter gives 0.
      // Zero-length text finds no such character either and gives 1.
      return view.find_first_not_of(' ') == std::string_view::npos ? 1 : 0;
    }
    case VXSTORE_OBJECT: return value->value.number == none ? 1 : 0;
    case VXSTORE_LIST:  // a list without ids names nothing
      // The length counts bytes, so anything under 4 cannot hold even one id.
      return value->value.pointer == nullptr || value->length < sizeof(int32_t) ? 1 : 0;
    case VXSTORE_ENUMERATION:
    case VXSTORE_ENUMERATION_2:
      // Only the low 16 bits count: 0x0000FFFF and 0xFFFFFFFF both read as -1, which means unset.
      return static_cast<int16_t>(value->value.number & 0xFFFF) == -1 ? 1 : 0;
    default: return 0;
  }
}

extern "C" int16_t _VXOBJCLIN(void*, vxstore_handle, int32_t, void*) { return 1; }
extern "C" int16_t _VXOBJCLMN(void*, vxstore_handle, int32_t, void*) { return 1; }

// Fills the caller's buffer and returns it. Given a buffer of at least one byte, the result is
// terminated on every path; a null context or a failed lookup leaves empty text and a length of 0.
extern "C" char* _VXOBJCETER(vxutil_global_context* context, int16_t message, char* buffer,
                             uint16_t size, uint16_t* length, int16_t numbered) {
  if (length != nullptr) *length = 0;
  if (buffer == nullptr || size == 0) return buffer;
  size_t found = 0;
  if (context == nullptr ||
      vxutil_msg_text(context, 21, message, numbered != 0 ? VXUTIL_MSG_NUMBERED : VXUTIL_MSG_PLAIN,
                      buffer, size, &found) != 0) {
    buffer[0] = '\0';
    return buffer;
  }
  // Keeps a place for the terminator: with a buffer of 256 and a found length of 300 the text ends
  // at 255. The reported length is the cut one and does not count the terminator.
  found = std::min<size_t>(found, size - 1u);
  buffer[found] = '\0';
  if (length != nullptr) *length = static_cast<uint16_t>(found);
  return buffer;
}

namespace {

// An override whose class id is -1 counts as absent. In that case, or without an override,
// attribute is dereferenced and must not be null.
const vxobj_attribute& chosen(const vxobj_attribute* attribute,
                              const vxobj_attribute* override_attribute) {
  return override_attribute != nullptr && override_attribute->class_id != -1 ? *override_attribute
                                                                             : *attribute;
}

// The caller owns the copy and releases it with vxutil_free. If the allocation fails, the result
// is null and the length stays as it was. A length above 65535 is reported as 65535, though the
// copy holds the whole text.
char* copied(std::string_view text, uint16_t* length) {
  auto* copy = static_cast<char*>(vxutil_malloc(text.size() + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  if (length != nullptr) *length = static_cast<uint16_t>(std::min<size_t>(text.size(), 0xFFFF));
  return copy;
}

}  // namespace

// Gives a value as newly allocated text that the caller frees. Text and integers are converted;
// other types give null with a length of 0.
extern "C" char* _VXOBJCGSV(void* /*host*/, vxstore_handle store, const vxstore_value* value,
                            void* /*unused*/, const vxobj_attribute* attribute, uint16_t* length) {
  if (length != nullptr) *length = 0;
  if (value == nullptr) return nullptr;
  vxstore_value* fetched = nullptr;
  // An object is followed one step, to the given attribute of it. If that attribute is itself an
  // object, the result is null, as the step is not repeated.
  if (value->type == VXSTORE_OBJECT && attribute != nullptr) {
    fetched = _NMOGIV(store, value->value.number, attribute->attribute);
    if (fetched == nullptr) return nullptr;
    value = fetched;
  }
  char* text = nullptr;
  if (value->type == VXSTORE_TEXT || value->type == VXSTORE_TEXT_9) {
    const auto* stored = static_cast<const char*>(value->value.pointer);
    text = copied(stored == nullptr ? "" : std::string_view(stored, strnlen(stored, value->length)),
                  length);
  } else if (value->type == VXSTORE_INTEGER) {
    // The longest 32-bit number, -2147483648, takes 11 characters and a terminator, which fits.
    char number[16];
    std::snprintf(number, sizeof number, "%ld", static_cast<long>(value->value.number));
    text = copied(number, length);
  }
  // Released only now because value and stored point into the fetched value until the text is
  // copied.
  if (fetched != nullptr) _NMOFIV(store, fetched);
  return text;
}

// Turns entered text into a value of the descriptor's type. The type is set before the number is
// parsed, so on msg::not_a_number the value has its new type but keeps its former number.
extern "C" int16_t _VXOBJCGIV(const char* text, const vxobj_attribute* attribute,
                              const vxobj_attribute* override_attribute, vxstore_value* value) {
  const auto& descriptor = chosen(attribute, override_attribute);
  value->type = static_cast<uint16_t>(descriptor.type);
  if (descriptor.type == VXSTORE_INTEGER) {
    const auto number = vxbas35w_text_to_long(text == nullptr ? "" : text);
    if (!number) return msg::not_a_number;
    value->value.number = *number;
    return 0;
  }
  // The value borrows the caller's text without copying it, so the text must outlive the value and
  // must not be freed through it.
  value->value.pointer = const_cast<char*>(text);
  // The cap of 0xFFFE keeps long text clear of 0xFFFF, the length that _VXOBJCUFN reads as unset.
  value->length = text == nullptr ? 0 : static_cast<uint16_t>(strnlen(text, 0xFFFE));
  return 0;
}

// Looks up by name the object behind an entry of a list. The index is not compared with any count,
// so the caller must keep it inside the list; an entry without a name gives the none id.
extern "C" int32_t _VXOBJCGII(vxstore_handle store, const vxobj_name_entry* entries,
                              int16_t /*unused1*/, int16_t /*unused2*/,
                              const vxobj_attribute* attribute,
                              const vxobj_attribute* override_attribute, uint16_t index) {
  if (entries == nullptr || entries[index].name == nullptr) return none;
  return _NMOFDN(store, chosen(attribute, override_attribute).class_id, entries[index].name);
}

// Returns the position of the first matching entry, or -1. Entries without a name are compared as
// empty text, and text itself must not be null.
extern "C" int16_t _VXOBJCFII(const vxobj_name_entry* entries, uint16_t count, const char* text,
                              uint16_t length) {
  const std::string_view wanted(text, strnlen(text, length));
  for (uint16_t i = 0; i < count; ++i) {
    const std::string_view name(entries[i].name == nullptr ? "" : entries[i].name);
    if (vxbas35w_compare_counted(name, wanted, length) == 0) {
      return static_cast<int16_t>(i);
    }
  }
  return -1;
}

// Releases a list made by _VXOBJCIIV: first the name that each entry owns, then the array. A null
// list is accepted.
extern "C" void _VXOBJCITF(int16_t /*unused1*/, int16_t /*unused2*/, vxobj_name_entry* entries,
                           uint16_t count) {
  if (entries == nullptr) return;
  for (uint16_t i = 0; i < count; ++i) vxutil_free(entries[i].name);
  vxutil_free(entries);
}

// Lists the names of the objects that an attribute refers to, with an entry for none in front if
// asked. Both results are cleared at the start and set after the loop, so an early return leaves
// null and 0.
extern "C" void _VXOBJCIIV(void* host, vxstore_handle store, vxobj_name_entry** entries,
                           uint16_t* count, int32_t object, const vxobj_attribute* attribute,
                           int16_t /*unused1*/, int16_t /*unused2*/, vxobj_entry_filter filter,
                           int32_t argument, int16_t with_none) try {
  *count = 0;
  *entries = nullptr;
  const auto ids = get_ids(store, object, attribute->attribute);
  if (!ids) return;
  // An upper limit, since filtered and unreadable objects leave no entry. With no ids and no none
  // entry, room for one is still allocated, so an empty result is a non-null array with a count of
  // 0.
  const size_t room = ids.value.size() + (with_none != 0 ? 1 : 0);
  auto* array =
      static_cast<vxobj_name_entry*>(vxutil_calloc(room == 0 ? 1 : room, sizeof(vxobj_name_entry)));
  if (array == nullptr) return;
  uint16_t filled = 0;
  if (with_none != 0) {
    char text[256];
    uint16_t length = 0;
    (void)_VXOBJCETER(_NMOGNLC(store), msg::none_entry, text, sizeof text, &length, 0);
    array[filled].name = copied(text, nullptr);
    array[filled++].words[0] = length;
  }
  for (size_t i = 0; i < ids.value.size() && filled < 0xFFFF; ++i) {
    // The filter gets the position in the id list and not the id. Positions of dropped objects are
    // not reused, so they can run ahead of the entry index: if the first of three is dropped, the
    // second has position 1 but fills entry 0, when there is no none entry.
    if (filter != nullptr && filter(host, store, static_cast<uint16_t>(i), argument) == 0) continue;
    vxstore_name_record* record = _NMOGDN(store, ids.value[i]);
    if (record == nullptr) continue;
    // The name is copied because the record is given back a few lines below.
    array[filled].name = copied(record->name, nullptr);
    array[filled].words[0] = record->words[0];
    array[filled++].words[1] = record->words[1];
    _NMODDN(store, record);
  }
  *entries = array;
  *count = filled;
} catch (const std::bad_alloc&) {
  // *entries and *count hold what was filled before
}

// Conversion runs in two steps for each class. Slot t is first called with the none id for the
// class as a whole, and if it answers VXOBJ_CONVERT_EACH, the same method is called again for its
// instances. If memory runs out midway, the version stays old and the next run repeats everything,
// so a t method must cope with objects that it has already converted.
extern "C" void _VXOBJCHCN(void* host, vxstore_handle store) try {
  const uint32_t version = _NMOGVN_GET_VERS_NUM(store);
  for (const auto* row = std::begin(vxobjcs); row->class_id != cls::defaults; ++row) {
    // The class id goes along because rows share methods: the database classes all use vxobjzdbt,
    // which is called once for each of them.
    if (row->t(host, store, version, row->class_id, none) != VXOBJ_CONVERT_EACH) continue;
    for (auto id : instances(store, row->class_id)) {
      // Predefined objects are never converted, nor objects of a subclass with a row of its own.
      if (id < vxstore_first_user_id || class_of(store, id) != row->class_id) continue;
      (void)row->t(host, store, version, row->class_id, id);
    }
  }
  // The model now is of this version: a save keeps that, and the next start converts nothing.
  if (version < vxstore_current_version) vxstore_set_version(store, vxstore_current_version);
} catch (const std::bad_alloc&) {
  // converted as far as memory allowed, and still of the old version: the next start converts
  // again
}
