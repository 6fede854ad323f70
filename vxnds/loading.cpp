// Loading the directory client: three libraries of the home's lib/ and their 18 entry points.

#include "vxnds/state.h"
#include "vxutil/trace.h"

namespace vxnds {
namespace {

using vxutil::Level;
using vxutil::TraceScope;

constexpr std::array<const char*, library_count> library_names = {"nwnet", "nwcalls", "nwlocale"};

struct Import {
  Library library;
  const char* name;
  void (*store)(NetwareCalls& calls, void* address);
};

template <auto member>
void store(NetwareCalls& calls, void* address) {
  using Pointer = std::remove_reference_t<decltype(calls.*member)>;
  calls.*member = reinterpret_cast<Pointer>(address);
}

// The entry points of each library, in the order of the state's fields.
constexpr Import imports[] = {
    {Library::net, "NWDSCREATECONTEXT", store<&NetwareCalls::create_context>},
    {Library::net, "NWDSSETCONTEXT", store<&NetwareCalls::set_context>},
    {Library::net, "NWDSGETCONTEXT", store<&NetwareCalls::get_context>},
    {Library::net, "NWDSFREECONTEXT", store<&NetwareCalls::free_context>},
    {Library::net, "NWDSSEARCH", store<&NetwareCalls::search>},
    {Library::net, "NWDSREAD", store<&NetwareCalls::read>},
    {Library::net, "NWDSALLOCBUF", store<&NetwareCalls::alloc_buf>},
    {Library::net, "NWDSFREEBUF", store<&NetwareCalls::free_buf>},
    {Library::net, "NWDSINITBUF", store<&NetwareCalls::init_buf>},
    {Library::net, "NWDSPUTATTRNAME", store<&NetwareCalls::put_attr_name>},
    {Library::net, "NWDSGETATTRCOUNT", store<&NetwareCalls::get_attr_count>},
    {Library::net, "NWDSGETATTRNAME", store<&NetwareCalls::get_attr_name>},
    {Library::net, "NWDSGETATTRVAL", store<&NetwareCalls::get_attr_val>},
    {Library::net, "NWDSCANONICALIZENAME", store<&NetwareCalls::canonicalize_name>},
    {Library::calls, "NWCALLSINIT", store<&NetwareCalls::calls_init>},
    {Library::locale, "NWLLOCALECONV", store<&NetwareCalls::locale_conv>},
    {Library::locale, "NWINITUNICODETABLES", store<&NetwareCalls::init_unicode_tables>},
    {Library::locale, "NWFREEUNICODETABLES", store<&NetwareCalls::free_unicode_tables>},
};

// Finds every entry point, within each library from the last of its list to the first; false at
// the first that is missing.
bool vxndsimport(vxutil_global_context& context, vxnds_state& state) {
  const TraceScope trace(context, "vxndsimport");
  for (std::size_t library = 0; library < library_count; ++library) {
    for (auto import = std::rbegin(imports); import != std::rend(imports); ++import) {
      if (static_cast<std::size_t>(import->library) != library) continue;
      void* address = state.libraries[library]->find<void>(import->name);
      if (address == nullptr) {
        trace(Level::failure, "Cannot find NW function %s\n", import->name);
        return false;
      }
      import->store(state.calls, address);
    }
  }
  return true;
}

}  // namespace

void vxnds_load_libraries(vxutil_global_context& context, vxnds_state& state) {
  for (std::size_t library = 0; library < library_count; ++library) {
    state.libraries[library] = sys::Module::load(sys::module_path(library_names[library]));
    if (!state.libraries[library]) return;
  }
  state.loaded = vxndsimport(context, state);
}

}  // namespace vxnds
