// Name to address: the lookup that a connect, the ping program and the status reporter make.

#include <cstring>
#include <string>

#include "vxlink/names/values.h"
#include "vxlink/naming.h"
#include "vxlink/naming/buffers.h"
#include "vxlink/naming/naming_errors.h"
#include "vxlink/naming/naming_path.h"
#include "vxutil/trace.h"

namespace nnf {

using vxutil::Level;
using vxutil::TraceScope;

namespace {

// The descriptor of the answers that the adapter which answered delivers.
int descriptor_of_answers(vxutil_global_context& context, nnf_global& global, std::string_view name,
                          std::uint16_t announced, std::string& address) {
  nnf_adapter& adapter = *global.current;
  if (adapter.methods->answers == nullptr) {
    return vxutil_err_push(context, unsupported, {std::string(name_of(adapter))});
  }
  // The adapter is given room for no more than it announced, and never more than can be used.
  const std::uint16_t room = std::min(announced, max_answers);
  vxutil::Vector<nnf_answer> answers(room);
  std::uint16_t delivered = 0;
  if (const int failed =
          adapter.methods->answers(&context, &adapter, answers.data(), room, &delivered)) {
    return failed;
  }
  delivered = std::min(delivered, room);
  if (delivered == 0) return vxutil_err_push(context, nnc_error::not_found, {name});

  for (std::uint16_t index = 0; index < delivered; ++index) {
    if (answers[index].value == nullptr || answers[index].value->type != nng_addr) {
      return vxutil_err_push(context, not_an_address);
    }
  }
  if (delivered == 1) {
    const TraceScope translation(context, "nnfotrv1", vxutil::Marks::entry);
    return translate_address(context, answers[0].value->data, name, "nnfotrv1", "", address)
               ? 0
               : nnc_error::not_found;
  }
  address = "(DESCRIPTION_LIST=";
  for (std::uint16_t index = 0; index < delivered; ++index) address += answers[index].value->data;
  address += ')';
  return 0;
}

int name_to_address(vxutil_global_context* context, char* name, std::uint16_t name_size,
                    std::uint16_t* name_length, char* address, std::uint16_t address_size,
                    std::uint16_t* address_length, char* answered, std::uint16_t answered_size,
                    std::uint16_t* answered_length) {
  const TraceScope trace(context, "nnfun2a", vxutil::Marks::entry);
  nnf_global* global = nullptr;
  if (const int failed = get_global(context, &global)) return failed;

  const std::string_view given(name, *name_length);
  if (given.starts_with('(')) {
    trace(Level::detail, "resolving address, no lookup required\n");
    *answered_length = *name_length;
    (void)copy_to_buffer(*context, answered, answered_size, given);
    *address_length = *name_length;
    return copy_to_buffer(*context, address, address_size, given);
  }

  std::uint16_t response_flags = 0;
  std::uint16_t announced = 0;
  const Query query{address_types, address_type_count, 0, &response_flags, &announced, answered,
                    answered_size, answered_length};
  const std::string original(given);
  if (const int failed = walk_read_path(*context, name, name_size, name_length, query)) {
    trace(Level::notable, "address for name \"%s\" not found\n", original.c_str());
    return failed;
  }
  const std::string_view qualified(name, *name_length);
  trace(Level::dump, "Obtaining answer records for %s\n", name);

  std::string descriptor;
  if (const int failed =
          descriptor_of_answers(*context, *global, qualified, announced, descriptor)) {
    return failed;
  }
  *address_length = static_cast<std::uint16_t>(std::min<std::size_t>(descriptor.size(), 0xFFFF));
  return copy_to_buffer(*context, address, address_size, descriptor);
}

}  // namespace
}  // namespace nnf

extern "C" int _NNFSN2A(vxutil_global_context* context, char* name, std::uint16_t name_size,
                        std::uint16_t* name_length, char* address, std::uint16_t address_size,
                        std::uint16_t* address_length, char* answered, std::uint16_t answered_size,
                        std::uint16_t* answered_length) {
  if (context == nullptr) return nnf::no_context_result;
  return vxutil::protect(*context, nnf::nnc_error::no_memory, [&] {
    return nnf::name_to_address(context, name, name_size, name_length, address, address_size,
                                address_length, answered, answered_size, answered_length);
  });
}
