// A resource library whose editor launch dialog differs from the installed one: its choices in
// one row with "Other" first, and the local file's choice left out.
#include "gui/dialog_template.h"
#include "vxstat/vxstr/vxstr.h"

namespace {

using gui::ControlTemplate;
using gui::grid_of;
using enum gui::ControlKind;
using enum gui::ControlFlag;

constexpr ControlTemplate choices[] = {
    {.kind = radio_button, .id = 1079, .text = 1079},
    {.kind = radio_button, .id = 1077, .text = 1077, .column = 1},
};
constexpr ControlTemplate buttons[] = {
    {.kind = push_button, .id = 1, .text = 1, .flags = default_button | accepts},
    {.kind = push_button, .id = 2, .text = 2, .flags = rejects},
};
constexpr ControlTemplate launch[] = {
    {.kind = group, .text = 3, .grid = grid_of(choices)},
    {.kind = button_row, .row = 1, .grid = grid_of(buttons)},
};

}  // namespace

extern "C" const gui::DialogTemplate vxstr_dialogs[] = {
    {.id = 116, .texts = 116, .grid = grid_of(launch)},
    {},
};
