#pragma once

#include <QString>

namespace vxe {

class Dialogs;

/// What the program's run comes to, as its exit status.
enum ExitStatus : int {
  done = 0,         ///< written, or nothing to write after Cancel or the user's No
  not_written = 1,  ///< the file could not be written, and the user was told why
};

/// The editor's one run: reads the file that the command line names (or tarvix.zlk in a directory
/// that the user picks), shows the sheet, and on OK writes the file back.
[[nodiscard]] ExitStatus run_editor(const QString& command_line, Dialogs& dialogs);

}  // namespace vxe
