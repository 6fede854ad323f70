// The layouts of the dialogs and property pages: which control goes where. Ids are the controls'
// object names, by which the program finds them; texts are numbers among the dialog's texts.
#include <array>

#include "gui/dialog_template.h"
#include "vxstat/vxstr/vxstr.h"

namespace {

using gui::ControlTemplate;
using gui::grid_of;
using enum gui::ControlKind;
using enum gui::ControlFlag;

// A grid is a pointer to an array and a count, so the inner arrays stand before the dialogs that
// hold them and live as long as the program. An id has to be unique only within its dialog: 1038
// is a label on the general page and a radio button in the report dialog.
constexpr ControlTemplate close_button[] = {
    {.kind = push_button, .id = 1, .text = 1, .flags = rejects},
};
// The close button below has id 1 but rejects, as there is nothing to confirm in a dialog that
// only shows text.
constexpr ControlTemplate viewer[] = {
    {.kind = text_view, .id = 1000},
    {.kind = button_row, .row = 1, .grid = grid_of(close_button)},
};

// Rows 0 to 3 each show a file in a read-only field, with a button beside it. The four buttons
// share text 1020 but have ids of their own, and these do not follow the rows: field 1034 belongs
// to button 1021, not to 1022. The last two rows have no button, so their values span its column.
constexpr ControlTemplate general[] = {
    {.kind = label, .text = 1},
    {.kind = edit, .id = 1032, .column = 1, .flags = read_only, .min_width = 360},
    {.kind = push_button, .id = 1020, .text = 1020, .column = 2},
    {.kind = label, .text = 2, .row = 1},
    {.kind = edit, .id = 1033, .row = 1, .column = 1, .flags = read_only, .min_width = 360},
    {.kind = push_button, .id = 1022, .text = 1020, .row = 1, .column = 2},
    {.kind = label, .text = 3, .row = 2},
    {.kind = edit, .id = 1034, .row = 2, .column = 1, .flags = read_only, .min_width = 360},
    {.kind = push_button, .id = 1021, .text = 1020, .row = 2, .column = 2},
    {.kind = label, .text = 4, .row = 3},
    {.kind = edit, .id = 1035, .row = 3, .column = 1, .flags = read_only, .min_width = 360},
    {.kind = push_button, .id = 1029, .text = 1020, .row = 3, .column = 2},
    {.kind = label, .text = 5, .row = 4},
    {.kind = label, .id = 1037, .row = 4, .column = 1, .column_span = 2, .flags = selectable},
    {.kind = label, .text = 6, .row = 5},
    {.kind = label, .id = 1038, .row = 5, .column = 1, .column_span = 2, .flags = selectable},
};

// None of the three is marked as chosen here, so the program has to set the first choice itself.
constexpr ControlTemplate report_to[] = {
    {.kind = radio_button, .id = 1038, .text = 1038},
    {.kind = radio_button, .id = 1040, .text = 1040, .row = 1},
    {.kind = radio_button, .id = 1039, .text = 1039, .row = 2},
};
// In the order the files are appended.
constexpr ControlTemplate report_includes[] = {
    {.kind = check_box, .id = 1074, .text = 1074},
    {.kind = check_box, .id = 1073, .text = 1073, .row = 1},
    {.kind = check_box, .id = 1075, .text = 1075, .row = 2},
    {.kind = check_box, .id = 1076, .text = 1076, .row = 3},
};
// The default button 1045 has no accepts flag, so pressing it is left to the program's own
// handler. Only the other button carries a flag that closes the dialog.
constexpr ControlTemplate report_buttons[] = {
    {.kind = push_button, .id = 1045, .text = 1045, .flags = default_button},
    {.kind = push_button, .id = 2, .text = 2, .flags = rejects},
};
// Two groups side by side in row 0, with the buttons spanning both columns below.
constexpr ControlTemplate report[] = {
    {.kind = group, .text = 1, .grid = grid_of(report_to)},
    {.kind = group, .text = 4, .column = 1, .grid = grid_of(report_includes)},
    {.kind = button_row, .row = 1, .column_span = 2, .grid = grid_of(report_buttons)},
};

// The value label 1008 has an id, so the program can replace its first text. Its caption has none
// and stays as it is.
constexpr ControlTemplate naming_details[] = {
    {.kind = label, .text = 3},
    {.kind = label, .id = 1008, .text = 1008, .column = 1, .flags = word_wrap | selectable},
};
// Captions are in row 0 and lists in row 1, the left one for choosing. The right one starts
// disabled. The details go across both columns.
constexpr ControlTemplate naming[] = {
    {.kind = label, .text = 1},
    {.kind = list, .id = 1006, .row = 1},
    {.kind = label, .text = 2, .column = 1},
    {.kind = list, .id = 1007, .row = 1, .column = 1, .flags = disabled},
    {.kind = panel, .row = 2, .column_span = 2, .grid = grid_of(naming_details, -1, 1)},
};

// This grid is nested in the connection test's dialog, so its ids must not clash with the ones
// there. The second button, 1024, uses text 1022 again: here an id and a text number differ, and
// neither may be derived from the other.
constexpr ControlTemplate tracing[] = {
    {.kind = check_box, .id = 1021, .text = 1021, .column_span = 3, .flags = disabled},
    {.kind = label, .id = 1035, .text = 1035, .row = 1},
    {.kind = edit, .id = 1040, .row = 1, .column = 1, .flags = read_only},
    {.kind = push_button, .id = 1022, .text = 1022, .row = 1, .column = 2},
    {.kind = label, .id = 1036, .text = 1036, .row = 2},
    {.kind = edit, .id = 1044, .row = 2, .column = 1, .flags = read_only},
    {.kind = push_button, .id = 1024, .text = 1022, .row = 2, .column = 2},
};
// These buttons are placed by column rather than in a button row, with a spacer in column 2 that
// sets the last one apart. Button 2 is the default and has neither accepts nor rejects, unlike
// button 2 in the other dialogs, so the program must act on it itself.
constexpr ControlTemplate test_buttons[] = {
    {.kind = push_button, .id = 1041, .text = 1041, .flags = disabled},
    {.kind = push_button, .id = 1042, .text = 1042, .column = 1, .flags = disabled},
    {.kind = spacer, .column = 2},
    {.kind = push_button, .id = 2, .text = 2, .column = 3, .flags = default_button},
};
// The grid has three columns: a caption in one and a value across two, with the nested parts
// across all three. The caption 1065 is aligned to the top because its neighbour is at least 160
// high and would otherwise leave it halfway down.
constexpr ControlTemplate test[] = {
    {.kind = label, .text = 1},
    {.kind = edit, .id = 1037, .column = 1, .column_span = 2},
    {.kind = label, .id = 1064, .text = 1064, .row = 1, .flags = disabled},
    {.kind = label, .id = 1034, .row = 1, .column = 1, .column_span = 2},
    {.kind = label, .id = 1065, .text = 1065, .row = 2, .flags = top_aligned | disabled},
    {.kind = text_view,
     .id = 1039,
     .row = 2,
     .column = 1,
     .column_span = 2,
     .flags = disabled,
     .min_width = 420,
     .min_height = 160},
    {.kind = group, .row = 3, .column_span = 3, .grid = grid_of(tracing)},
    {.kind = panel, .row = 4, .column_span = 3, .grid = grid_of(test_buttons)},
    {.kind = label,
     .id = 1033,
     .text = 1033,
     .row = 5,
     .column_span = 3,
     .flags = word_wrap | selectable},
};

// The cover page's fields in the order of the page.
constexpr ControlTemplate fax_fields[] = {
    {.kind = label, .text = 1059},           {.kind = edit, .id = 1059, .column = 1},
    {.kind = label, .text = 1060, .row = 1}, {.kind = edit, .id = 1060, .row = 1, .column = 1},
    {.kind = label, .text = 1061, .row = 2}, {.kind = edit, .id = 1061, .row = 2, .column = 1},
    {.kind = label, .text = 1067, .row = 3}, {.kind = edit, .id = 1067, .row = 3, .column = 1},
    {.kind = label, .text = 1043, .row = 4}, {.kind = edit, .id = 1043, .row = 4, .column = 1},
    {.kind = label, .text = 1047, .row = 5}, {.kind = edit, .id = 1047, .row = 5, .column = 1},
    {.kind = label, .text = 1046, .row = 6}, {.kind = edit, .id = 1046, .row = 6, .column = 1},
    {.kind = label, .text = 1045, .row = 7}, {.kind = edit, .id = 1045, .row = 7, .column = 1},
    {.kind = label, .text = 1050, .row = 8}, {.kind = edit, .id = 1050, .row = 8, .column = 1},
    {.kind = label, .text = 1052, .row = 9}, {.kind = edit, .id = 1052, .row = 9, .column = 1},
};
// Ids 1 and 2 take texts 3 and 4 here, as text 1 is already the caption at the top of this dialog.
constexpr ControlTemplate fax_buttons[] = {
    {.kind = push_button, .id = 1, .text = 3, .flags = default_button | accepts},
    {.kind = push_button, .id = 2, .text = 4, .flags = rejects},
};
// The group's fields count their rows from 0 again, apart from the rows of this outer grid. Label
// 1049 has no text of its own until the program sets one.
constexpr ControlTemplate fax[] = {
    {.kind = label, .text = 1},
    {.kind = label, .id = 1049, .column = 1},
    {.kind = check_box, .id = 1048, .text = 1048, .row = 1, .column_span = 2},
    {.kind = group,
     .id = 1051,
     .text = 1051,
     .row = 2,
     .column_span = 2,
     .grid = grid_of(fax_fields, -1, 1)},
    {.kind = button_row, .row = 3, .column_span = 2, .grid = grid_of(fax_buttons)},
};

// The security pages differ in their controls' ids, in the label of their level and in the
// library of authentication.
constexpr ControlTemplate checksum_details[] = {
    {.kind = label, .text = 3},
    {.kind = label, .id = 1011, .text = 5, .column = 1, .flags = word_wrap | selectable},
    {.kind = label, .text = 7, .row = 1},
    {.kind = label, .id = 1015, .row = 1, .column = 1, .flags = selectable},
};
// The captions of the levels are texts 7, 8 and 9 of a single set which the three security pages
// share, and 9 is the one for encryption. Text 5 is the first content of the description on all
// three.
constexpr ControlTemplate encryption_details[] = {
    {.kind = label, .text = 3},
    {.kind = label, .id = 1019, .text = 5, .column = 1, .flags = word_wrap | selectable},
    {.kind = label, .text = 9, .row = 1},
    {.kind = label, .id = 1016, .row = 1, .column = 1, .flags = selectable},
};
// Two rows more than the other pages. The label 1016 in row 3 stands under 1014 without a caption.
// The encryption page has a 1016 too, which does no harm as long as a control is looked up within
// its own page.
constexpr ControlTemplate authentication_details[] = {
    {.kind = label, .text = 3},
    {.kind = label, .id = 1024, .text = 5, .column = 1, .flags = word_wrap | selectable},
    {.kind = label, .text = 8, .row = 1},
    {.kind = label, .id = 1023, .row = 1, .column = 1, .flags = selectable},
    {.kind = label, .text = 4, .row = 2},
    {.kind = label, .id = 1014, .text = 6, .row = 2, .column = 1, .flags = selectable},
    {.kind = label, .id = 1016, .row = 3, .column = 1, .flags = selectable},
};
/// The installed list, the selected list and the details below them.
constexpr std::array<ControlTemplate, 5> security_page(std::uint16_t installed,
                                                       std::uint16_t selected,
                                                       gui::GridTemplate details) {
  // A function cannot return a plain array, hence std::array, whose inner braces enclose its
  // elements. Both ids have the same type, so exchanging them would compile and swap the lists.
  return {{
      {.kind = label, .text = 1},
      {.kind = list, .id = installed, .row = 1},
      {.kind = label, .text = 2, .column = 1},
      {.kind = list, .id = selected, .row = 1, .column = 1, .flags = disabled},
      {.kind = panel, .row = 2, .column_span = 2, .grid = details},
  }};
}
// The installed list comes first: here it is 1013 and the selected one 1012, while encryption has
// 1017 and 1018. The higher number therefore does not tell which list it is.
constexpr auto checksum = security_page(1013, 1012, grid_of(checksum_details, -1, 1));
constexpr auto encryption = security_page(1017, 1018, grid_of(encryption_details, -1, 1));
// These three are named constants because the dialog table keeps pointers into them. A page made
// within the table's own entry would be gone once that entry was built.
constexpr auto authentication = security_page(1022, 1021, grid_of(authentication_details, -1, 1));

// The list starts in row 1 and spans three rows, so it ends level with the labels in rows 1, 2 and
// 3 beside it.
constexpr ControlTemplate protocols[] = {
    {.kind = label, .text = 1},
    {.kind = list, .id = 1026, .row = 1, .row_span = 3},
    {.kind = label, .text = 2, .row = 1, .column = 1},
    {.kind = label, .id = 1028, .text = 1028, .row = 2, .column = 1, .flags = selectable},
    {.kind = label, .id = 1029, .row = 3, .column = 1, .flags = selectable},
};

// Button 1047 has no flag and leaves the window open, while button 1 closes it as a rejection.
constexpr ControlTemplate file_viewer_buttons[] = {
    {.kind = push_button, .id = 1047, .text = 1047},
    {.kind = push_button, .id = 1, .text = 1, .flags = rejects},
};
constexpr ControlTemplate file_viewer[] = {
    {.kind = text_view, .id = 1046},
    {.kind = button_row, .row = 1, .grid = grid_of(file_viewer_buttons)},
};

// As in the report dialog, no choice is preset in the layout.
constexpr ControlTemplate launch_choices[] = {
    {.kind = radio_button, .id = 1077, .text = 1077},
    {.kind = radio_button, .id = 1078, .text = 1078, .row = 1},
    {.kind = radio_button, .id = 1079, .text = 1079, .row = 2},
};
constexpr ControlTemplate launch_buttons[] = {
    {.kind = push_button, .id = 1, .text = 1, .flags = default_button | accepts},
    {.kind = push_button, .id = 2, .text = 2, .flags = rejects},
};
// Unlike the viewers, this dialog tells its two buttons apart: 1 accepts the choice and 2 rejects
// it.
constexpr ControlTemplate launch[] = {
    {.kind = group, .text = 3, .grid = grid_of(launch_choices)},
    {.kind = button_row, .row = 1, .grid = grid_of(launch_buttons)},
};

// Does for a std::array what grid_of does for the plain arrays. It takes the address of the
// elements, so the array must outlive the grid. The cast is needed because braces refuse to narrow
// the size silently.
constexpr gui::GridTemplate grid_of_page(const std::array<ControlTemplate, 5>& controls) {
  return {controls.data(), static_cast<std::uint16_t>(controls.size())};
}

}  // namespace

// A const array would otherwise be private to its source file. The declaration makes it visible
// outside, under a plain name without C++ mangling. An empty entry ends the list, so new dialogs
// go before it. The three security pages share texts 113, which shows that a dialog's id cannot
// stand in for its text number.
extern "C" const gui::DialogTemplate vxstr_dialogs[] = {
    {.id = 102, .texts = 102, .width = 680, .height = 520, .grid = grid_of(viewer)},
    {.id = 104, .texts = 104, .grid = grid_of(general, 6)},
    {.id = 106, .texts = 106, .grid = grid_of(report)},
    {.id = 108, .texts = 108, .grid = grid_of(naming)},
    {.id = 109, .texts = 109, .grid = grid_of(test)},
    {.id = 110, .texts = 110, .fixed_size = true, .grid = grid_of(fax)},
    {.id = 111, .texts = 113, .grid = grid_of_page(checksum)},
    {.id = 112, .texts = 113, .grid = grid_of_page(encryption)},
    {.id = 113, .texts = 113, .grid = grid_of_page(authentication)},
    {.id = 114, .texts = 114, .grid = grid_of(protocols, -1, 1)},
    {.id = 115, .texts = 115, .width = 760, .height = 460, .grid = grid_of(file_viewer)},
    {.id = 116, .texts = 116, .grid = grid_of(launch)},
    {},
};
