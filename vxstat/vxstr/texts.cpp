#include <algorithm>
#include <cstdint>
#include <iterator>

#include "vxstat/vxstr/images.h"
#include "vxstat/vxstr/vxstr.h"

namespace {

struct NumberedText {
  std::uint16_t number;
  const char* text;
};

constexpr NumberedText strings[] = {
    {57344, "Zelkor Tessaly"},
    {57345, "Ready"},
    {32771, "Produce a report on the overall Tarvix configuration"},
    {32772, "Run the TARVIX.ZLK Editor"},
    {32773, "Launch the connection tester dialog box"},
    {32775, "Show or hide the Wardline property pages"},
    {32776, "Show or hide the Name Resolution Services property page"},
    {57606, "Choose the printer, or a PDF file, for printing"},
    {57665, "Quit the application"},
    {57664, "Display program information, version number and copyright"},
    {57666, "List Help topics"},
    {59392, "Show or hide the toolbar"},
    {12771, "Generate Report"},
    {12772, "TARVIX.ZLK Editor"},
    {12773, "Test Connection"},
    {12775, "Show/Hide  WLS pages"},
    {12776, "Show/Hide Naming page"},
    {37666, "Help"},
};

struct DialogText {
  std::uint16_t dialog;
  std::uint16_t control;
  const char* text;
};

constexpr DialogText dialog_texts[] = {
    {100, 0, "About Zelkor Tessaly"},
    {100, 1, "Zelkor Tessaly\nVersion 2.3.2.1.0 Production"},
    {102, 0, "Viewer"},
    {102, 1, "Close"},
    {104, 0, "General"},
    {104, 1, "System Config File:"},
    {104, 2, "Local Config File:"},
    {104, 3, "Log File:"},
    {104, 4, "Trace File:"},
    {104, 5, "Registered As:"},
    {104, 6, "Trace Level:"},
    {104, 1020, "View"},
    {106, 0, "Report"},
    {106, 1, "Report to: "},
    {106, 4, "Include: "},
    {106, 1038, "Display"},
    {106, 1040, "File"},
    {106, 1039, "Printer"},
    {106, 1076, "tsyreprt.log"},
    {106, 1075, "tsyreprt.trc"},
    {106, 1074, "Local tarvix.zlk"},
    {106, 1073, "System tarvix.zlk "},
    {106, 1045, "OK"},
    {106, 2, "Cancel"},
    {106, 3, "TSY Report Files (*.rpt);;Text Files (*.txt);;All Files (*)"},
    {108, 0, "Name Resolution Services"},
    {108, 1, "Installed :"},
    {108, 2, "Name Resolution Path:"},
    {108, 3, "Description:"},
    {108, 1008, "No description info."},
    {109, 0, "Test Connection"},
    {109, 1, "Service Name:"},
    {109, 1064, "Resolved From:"},
    {109, 1065, "Resolved To:"},
    {109, 1021, "Trace Attempt"},
    {109, 1035, "Trace File:"},
    {109, 1036, "Log File:"},
    {109, 1022, "View"},
    {109, 1041, "Resolve Service"},
    {109, 1042, "Test Connection"},
    {109, 2, "Close"},
    {109, 1033, "No Warning."},
    {110, 0, "Print"},
    {110, 1, "Printer:"},
    {110, 3, "OK"},
    {110, 4, "Cancel"},
    {110, 1048, "Include Fax Header Sheet"},
    {110, 1051, "Header Details"},
    {110, 1059, "To:"},
    {110, 1060, "Company"},
    {110, 1061, "Department:"},
    {110, 1067, "Fax Number:"},
    {110, 1043, "From:"},
    {110, 1047, "Support ID:"},
    {110, 1046, "Phone Number:"},
    {110, 1045, "Fax Number:"},
    {110, 1050, "Subject:"},
    {110, 1052, "Comment:"},
    {111, 0, "Checksumming Services"},
    {112, 0, "Encryption Services"},
    {113, 0, "Authentication Services"},
    {113, 1, "Installed :"},
    {113, 2, "Selected :"},
    {113, 3, "Description:"},
    {113, 4, "Using DLL:"},
    {113, 5, "No description info."},
    {113, 6, "No DLL"},
    {113, 7, "Crypto Checksum Client:"},
    {113, 8, "Server Authentication:"},
    {113, 9, "Encryption Client:"},
    {114, 0, "Protocol Adapters"},
    {114, 1, "Installed :"},
    {114, 2, "Using DLL:"},
    {114, 1028, "No DLL"},
    {115, 0, "Viewer"},
    {115, 1047, "Print"},
    {115, 1, "Close"},
    {116, 0, "Launch TARVIX.ZLK Editor"},
    {116, 1, "OK"},
    {116, 2, "Cancel"},
    {116, 3, "Edit: "},
    {116, 1077, "System tarvix.zlk"},
    {116, 1078, "Local tarvix.zlk"},
    {116, 1079, "Other"},
};

constexpr vxstr_menu_item menu[] = {
    {0, "&File", nullptr},
    {57606, "P&rint Setup...", nullptr},
    {32771, "&Generate Report", "Ctrl+G"},
    {57665, "E&xit", nullptr},
    {0, "&Tools", nullptr},
    {32772, "TARVIX.ZLK &Editor", "Ctrl+E"},
    {32773, "&Test Connection...", "Ctrl+T"},
    {0, "&View", nullptr},
    {59392, "&Toolbar", nullptr},
    {32775, "Wardline D&etails", nullptr},
    {32776, "&Native Naming Details", nullptr},
    {0, "&Help", nullptr},
    {57666, "&Index", "F1"},
    {57664, "&About Tessaly...", nullptr},
    {0, nullptr, nullptr},
};

// The toolbar's images in its order, then the program's icon.
constexpr const char* const* images[] = {
    vxstr::security_image, vxstr::naming_image, vxstr::connect_image, vxstr::report_image,
    vxstr::editor_image,   vxstr::help_image,   vxstr::program_icon};
static_assert(std::size(images) == VXSTR_PROGRAM_ICON + 1);

}  // namespace

const char* vxstr_string(std::uint16_t number) {
  const auto found = std::ranges::find(strings, number, &NumberedText::number);
  return found == std::end(strings) ? nullptr : found->text;
}

const char* vxstr_dialog_text(std::uint16_t dialog, std::uint16_t control) {
  const auto found = std::ranges::find_if(dialog_texts, [&](const DialogText& text) {
    return text.dialog == dialog && text.control == control;
  });
  return found == std::end(dialog_texts) ? nullptr : found->text;
}

const vxstr_menu_item* vxstr_menu() { return menu; }

const char* const* vxstr_image(std::uint16_t index) {
  return index < std::size(images) ? images[index] : nullptr;
}
