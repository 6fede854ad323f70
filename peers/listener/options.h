#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace listener {

/// What a test can make the listener do wrong, each on every call.
enum class Fault {
  none,
  silent,     ///< never answers a call
  hangup,     ///< closes the line when a call arrives
  garbage,    ///< answers a call with a data frame
  cut,        ///< answers data with a frame that ends early, then closes
  die,        ///< the same, but the process ends in the middle of the frame
  oversized,  ///< answers data with a data frame longer than the size agreed
  unknown,    ///< answers data with a frame of a type that the wire does not have
  stream,     ///< accepts a control request and streams 32 MB without a record separator
  trickle,    ///< accepts a control request and sends an empty record every 100 ms for a minute
  refuse_control,  ///< refuses control requests too, with the reply of --refuse
  stall,  ///< accepts a control request, sends two description records and then waits, line open
};

struct Options {
  std::string address;  ///< the ADDRESS to listen at; a tcp PORT of 0 lets the kernel choose
  std::optional<std::string> refusal;  ///< refuse every call with this reply
  std::string reply;                   ///< the reply text of an accept
  std::uint16_t buffer_size = 32767;   ///< the most that an accept agrees
  Fault fault = Fault::none;
  std::string password;  ///< asked of every control request, unless empty
};

/// Nothing, after a line on standard error, for a command line that makes no sense.
[[nodiscard]] std::optional<Options> parse_options(int count, char** arguments);

}  // namespace listener
