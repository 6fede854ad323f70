// A dialog or page as data: its caption, its size, and the controls of its grid. A program's
// resource library holds these; build_dialog() in gui/dialog.h turns one into widgets, and Qt's
// layouts size them with the desktop's font.
#pragma once

#include <cstdint>

namespace gui {

enum class ControlKind : std::uint8_t {
  label,      ///< a static text
  edit,       ///< a one-line edit
  text_view,  ///< a read-only text of many lines in the fixed font, not wrapped
  check_box,
  radio_button,  ///< the radio buttons of one container exclude each other
  push_button,
  list,
  group,       ///< a framed box, titled by its text, with a grid of its own
  panel,       ///< a grid of its own without a frame
  button_row,  ///< the dialog's buttons in the desktop's order
  spacer,      ///< takes the spare room of its cell
};

/// Flags of a control.
enum ControlFlag : std::uint16_t {
  read_only = 1 << 0,
  word_wrap = 1 << 1,
  selectable = 1 << 2,   ///< the pointer can select a label's text
  top_aligned = 1 << 3,  ///< sits at the top of its cell
  default_button = 1 << 4,
  accepts = 1 << 5,  ///< a push button that closes the dialog with acceptance
  rejects = 1 << 6,  ///< a push button that closes the dialog without it
  disabled = 1 << 7,
};

struct ControlTemplate;

/// The controls of a grid; a row or column that takes the spare room, or -1.
struct GridTemplate {
  const ControlTemplate* controls = nullptr;
  std::uint16_t count = 0;
  std::int8_t stretch_row = -1;
  std::int8_t stretch_column = -1;
};

struct ControlTemplate {
  ControlKind kind = ControlKind::label;
  std::uint16_t id = 0;    ///< its object name; 0 leaves it unnamed
  std::uint16_t text = 0;  ///< the number of its text among the dialog's texts; 0 for none
  std::uint8_t row = 0;
  std::uint8_t column = 0;
  std::uint8_t row_span = 1;
  std::uint8_t column_span = 1;
  std::uint16_t flags = 0;
  std::uint16_t min_width = 0;  ///< in pixels, 0 for the control's own
  std::uint16_t min_height = 0;
  GridTemplate grid{};  ///< the contents of a group, panel or button row
};

struct DialogTemplate {
  std::uint16_t id = 0;     ///< the dialog's number, also the object name of a page; 0 ends a table
  std::uint16_t texts = 0;  ///< the dialog whose texts it shows; its caption is text 0
  std::uint16_t width = 0;  ///< the first size, 0 for the layout's
  std::uint16_t height = 0;
  bool fixed_size = false;  ///< keeps the layout's size
  GridTemplate grid{};
};

/// The grid of an array of controls.
template <std::uint16_t count>
constexpr GridTemplate grid_of(const ControlTemplate (&controls)[count],
                               std::int8_t stretch_row = -1, std::int8_t stretch_column = -1) {
  return {controls, count, stretch_row, stretch_column};
}

}  // namespace gui
