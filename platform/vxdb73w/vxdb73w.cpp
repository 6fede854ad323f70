/*
 * Passes on the names a client gives for itself, expands %NAME% in text and sleeps.
 */
#include "vxdb73w/vxdb73w.h"

#include <thread>

#include "system/identity.h"
#include "system/places.h"

std::string vxdb73w_program_name() { return sys::program_name(); }
std::string vxdb73w_user_name() { return sys::user_name(); }
std::string vxdb73w_host_name() { return sys::host_name(); }

std::optional<std::string> vxdb73w_expand_vars(std::string_view text) {
  std::string expanded;
  for (auto open = text.find('%'); open != std::string_view::npos; open = text.find('%')) {
    const auto close = text.find('%', open + 1);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string name(text.substr(open + 1, close - open - 1));
    const auto value = name == "ZELKOR_HOME" ? sys::product_home() : sys::environment(name.c_str());
    if (!value) return std::nullopt;
    expanded.append(text.substr(0, open)).append(*value);
    // Dropping what has been handled means that an inserted value is not searched again, so a
    // percent sign inside it stays as it is.
    text.remove_prefix(close + 1);
  }
  return expanded.append(text);
}

void vxdb73w_sleep(std::chrono::seconds time) {
  // sleep_for may return at once for a zero time, so the yield is what lets others run.
  std::this_thread::yield();
  std::this_thread::sleep_for(time);
}
