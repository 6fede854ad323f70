// Reading the file, showing the sheet and writing the file: the whole of a run.

#include "vxe/editor.h"

#include "gui/files.h"
#include "gui/home.h"
#include "vxe/core/merge.h"
#include "vxe/core/strings.h"
#include "vxe/core/values.h"
#include "vxe/sheet/dialogs.h"
#include "vxe/sheet/sheet.h"

namespace vxe {
namespace {

// Takes one run from the file through the sheet and back to the file. The document's path_read
// carries the decision between the steps: read_parameters sets it once a file has been opened, and
// run_editor then merges into that file, while an empty path_read leads to a second chooser and a
// new file. Both ways of writing end in save, which turns the step that failed into a message and
// the exit status.
const QString file_name = "tarvix.zlk";

// The check matters for the root directory: "/" gives "/tarvix.zlk", while "/opt" gives
// "/opt/tarvix.zlk".
QString in_directory(const QString& directory) {
  return directory.endsWith('/') ? directory + file_name : directory + '/' + file_name;
}

/// A message of the string table, with the file and the system's reason below it.
QString explained(int id, const std::string& path, const std::error_code& error) {
  return text_of(id) + "\n\n" + QString::fromStdString(path) + ": " +
         QString::fromStdString(error.message());
}

// A failure here does not end the run. After Cancel in the chooser, or when the file cannot be
// opened, path_read stays empty, so the sheet still opens and OK makes a new file.
void read_parameters(VxeDoc& document, Dialogs& dialogs) {
  QString path = QString::fromStdString(document.command_line);
  if (path.isEmpty()) {
    const auto directory = dialogs.choose_directory(nullptr, text_of(text::chooser_title_read),
                                                    gui::admin_directory());
    if (!directory) {
      dialogs.inform(nullptr, text_of(text::no_initial_file));
      return;
    }
    path = in_directory(*directory);
  }
  const std::string file = path.toStdString();
  const gui::ReadResult read = gui::read_document(file);
  // A broken read is reported, yet the contents it returned are still parsed and path_read is set.
  // merge_into_file reads the file again and gives up on any failure, so such a file is not
  // replaced while reading it still fails.
  if (read.failure == gui::ReadFailure::broken) {
    dialogs.inform(nullptr, explained(text::cannot_read_file, file, read.error));
  } else if (read.failure) {
    dialogs.inform(nullptr, explained(text::file_not_found, file, read.error));
    return;
  }
  document.path_read = file;
  (void)read_file_text(document, read.contents);
}

/// The texts that tell how far saving came.
struct SaveMessages {
  int create;
  int write;
  int commit;
};

ExitStatus save(const std::string& path, const std::string& contents, const SaveMessages& messages,
                Dialogs& dialogs) {
  const auto failure = gui::save_document(path, contents);
  if (!failure) return done;
  const int message = failure->step == gui::SaveStep::create  ? messages.create
                      : failure->step == gui::SaveStep::write ? messages.write
                                                              : messages.commit;
  dialogs.inform(nullptr, explained(message, failure->path, failure->error));
  return not_written;
}

ExitStatus merge_into_file(const VxeDoc& document, Dialogs& dialogs) {
  // Read again, so that the merge starts from what the file holds now and not from what it held
  // before the sheet was opened.
  const gui::ReadResult read = gui::read_document(document.path_read);
  if (read.failure) {
    dialogs.inform(nullptr, explained(text::cannot_read_file, document.path_read, read.error));
    return not_written;
  }
  return save(document.path_read, merge_file(read.contents, document),
              {text::cannot_create_temporary, text::cannot_write_file, text::cannot_replace_file},
              dialogs);
}

ExitStatus write_new_file(const VxeDoc& document, Dialogs& dialogs) {
  const auto directory =
      dialogs.choose_directory(nullptr, text_of(text::chooser_title_save), gui::admin_directory());
  if (!directory) return done;
  const std::string path = in_directory(*directory).toStdString();
  if (!gui::read_document(path).failure && !dialogs.ask(nullptr, text_of(text::ask_overwrite))) {
    return done;
  }
  return save(path, new_file(document),
              {text::cannot_create_file, text::cannot_write_file, text::cannot_create_file},
              dialogs);
}

}  // namespace

ExitStatus run_editor(const QString& command_line, Dialogs& dialogs) {
  VxeDoc document;
  document.command_line = command_line.toStdString();
  read_parameters(document, dialogs);
  {
    // The sheet lives only in this block, so its values must be copied out before the block ends;
    // Cancel returns without touching the document.
    VxeSheet sheet(document, dialogs);
    if (sheet.exec() != QDialog::Accepted) return done;
    sheet.copy_out(document);
  }
  return document.path_read.empty() ? write_new_file(document, dialogs)
                                    : merge_into_file(document, dialogs);
}

}  // namespace vxe
