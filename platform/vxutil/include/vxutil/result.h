#pragma once

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace vxutil {

/// An error of a message facility. It reads as its number, which is what C callers are given.
struct ErrorCode {
  int facility = 0;
  int number = 0;

  constexpr operator int() const { return number; }
  /// Unlike ==, which compares numbers, this also asks for the same facility.
  [[nodiscard]] constexpr bool is(ErrorCode other) const {
    return facility == other.facility && number == other.number;
  }
};

/// The utility layer's own errors; their texts are in messages/vxutil.msg.
namespace error {
inline constexpr int facility = 1;
inline constexpr ErrorCode no_memory{facility, 3};
inline constexpr ErrorCode bad_file_name{facility, 201};
inline constexpr ErrorCode element_not_found{facility, 305};
inline constexpr ErrorCode no_opening_parenthesis{facility, 351};
inline constexpr ErrorCode no_key{facility, 352};
inline constexpr ErrorCode no_equals_sign{facility, 353};
inline constexpr ErrorCode no_closing_parenthesis{facility, 354};
inline constexpr ErrorCode no_closing_quote{facility, 355};
inline constexpr ErrorCode trailing_text{facility, 356};
inline constexpr ErrorCode nested_too_deeply{facility, 357};
inline constexpr ErrorCode file_missing{facility, 405};
inline constexpr ErrorCode file_unreadable{facility, 406};
inline constexpr ErrorCode key_absent{facility, 408};
inline constexpr ErrorCode no_such_element{facility, 409};
inline constexpr ErrorCode not_a_boolean{facility, 410};
inline constexpr ErrorCode not_a_number{facility, 411};
inline constexpr ErrorCode not_a_trace_level{facility, 412};
inline constexpr ErrorCode line_is_no_entry{facility, 421};
inline constexpr ErrorCode line_unbalanced{facility, 422};
inline constexpr ErrorCode line_quote_open{facility, 423};
inline constexpr ErrorCode line_not_text{facility, 424};
inline constexpr ErrorCode not_a_list{facility, 427};
inline constexpr ErrorCode bad_trace_file{facility, 511};
inline constexpr ErrorCode bad_log_file{facility, 512};
inline constexpr ErrorCode bad_parameter_file{facility, 513};
inline constexpr ErrorCode no_message_file{facility, 605};
inline constexpr ErrorCode no_message_text{facility, 606};
inline constexpr ErrorCode bad_password{facility, 1001};
}  // namespace error

}  // namespace vxutil

/// The failure of one call: its number and the arguments of that number's text.
struct vxutil_error_record {
  vxutil::ErrorCode code;
  std::vector<std::string> arguments;
};

namespace vxutil {

/// A value, or the reason why there is none.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(vxutil_error_record failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  explicit operator bool() const { return state_.index() == 0; }

  T& operator*() & { return std::get<0>(state_); }
  const T& operator*() const& { return std::get<0>(state_); }
  T operator*() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &**this; }
  const T* operator->() const { return &**this; }
  [[nodiscard]] T value_or(T fallback) const { return *this ? **this : std::move(fallback); }

  /// The number of the failure; 0 when there is a value.
  [[nodiscard]] int error() const { return *this ? 0 : failure().code.number; }
  [[nodiscard]] const vxutil_error_record& failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, vxutil_error_record> state_;
};

}  // namespace vxutil
