/*
 * Finds the window's wording by number in a constant table. The search runs from the top, and the
 * row for unknown numbers answers for whatever matched nothing before it.
 */
#include "vxprobe/window_texts.h"

#include "vxprobe/stdio_window.h"

namespace vxprobe {
namespace {

struct TextRow {
  std::int16_t id;
  const char* text;
};

constexpr std::int16_t unknown_id = -1;

// The unknown_id row must stay last, since rows behind it could never be found. A tab sets off the
// shortcut, which the menu code cuts away.
constexpr TextRow texts[] = {
    {0, "About"},
    {1, "Standard I/O emulation for MS Windows"},
    {2, "Version 0.1.0"},
    {3, "Copyright (C) the Tarvix developers"},
    {4, "All rights reserved"},
    {14, "Find"},
    {15, "&Find What:"},
    {16, "&Case Sensitive"},
    {30, "OK"},
    {31, "Cancel"},
    {100, "&File"},
    {101, "&Edit"},
    {102, "&Search"},
    {104, "&Help"},
    {112, "E&xit"},
    {118, "&Copy\tCtrl+Ins"},
    {119, "&Paste\tShift+Ins"},
    {120, "&More"},
    {124, "&Find...\tCtrl+F"},
    {125, "Find &Next\tCtrl+N"},
    {132, "&About..."},
    {200, "No clipped text!"},
    {201, "Can't find the pattern!"},
    {210, "Can't allocate more space!"},
    {211, "Can't initialize Screen Buffer!"},
    {212, "Out of memory!"},
    {213, "Can't open clipboard!"},
    {unknown_id, "snlfixtb: unknown text message id!"},
};

}  // namespace
}  // namespace vxprobe

// An id of 105 matches no row and gets the last row's text, so callers need no null check.
const char* snlfixtb_text(std::int16_t id) noexcept {
  for (const auto& row : vxprobe::texts) {
    if (row.id == id || row.id == vxprobe::unknown_id) return row.text;
  }
  return nullptr;  // not reached: the table ends with the row for unknown numbers
}
