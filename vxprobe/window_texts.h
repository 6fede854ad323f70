#pragma once

#include <cstdint>

namespace vxprobe {

/// The numbers of the window's texts.
namespace text {
inline constexpr std::int16_t about_title = 0;
inline constexpr std::int16_t about_first = 1;  // the About box's four lines follow
inline constexpr std::int16_t find_title = 14;
inline constexpr std::int16_t find_what = 15;
inline constexpr std::int16_t find_case = 16;
inline constexpr std::int16_t ok = 30;
inline constexpr std::int16_t cancel = 31;
inline constexpr std::int16_t menu_file = 100;
inline constexpr std::int16_t menu_edit = 101;
inline constexpr std::int16_t menu_search = 102;
inline constexpr std::int16_t menu_help = 104;
inline constexpr std::int16_t exit = 112;
inline constexpr std::int16_t copy = 118;
inline constexpr std::int16_t paste = 119;
inline constexpr std::int16_t more = 120;
inline constexpr std::int16_t find = 124;
inline constexpr std::int16_t find_next = 125;
inline constexpr std::int16_t about = 132;
inline constexpr std::int16_t nothing_clipped = 200;
inline constexpr std::int16_t not_found = 201;
}  // namespace text

/// The window's commands, which also name their menu items.
namespace command {
inline constexpr int exit = 110;
inline constexpr int copy = 200;
inline constexpr int paste = 201;
inline constexpr int more = 202;
inline constexpr int find = 300;
inline constexpr int find_next = 301;
inline constexpr int about = 504;
}  // namespace command

/// The controls of the dialogs, named by these numbers.
namespace control {
inline constexpr int find_label = 500;
inline constexpr int find_pattern = 501;
inline constexpr int find_case = 502;
inline constexpr int about_first_line = 700;
inline constexpr int ok = 800;
inline constexpr int cancel = 801;
}  // namespace control

}  // namespace vxprobe
