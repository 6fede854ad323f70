#pragma once

#include <optional>

#include <QString>

class QWidget;

namespace vxe {

/// The small dialogs that the editor opens over the sheet, or before and after it.
class Dialogs {
 public:
  Dialogs() = default;
  Dialogs(const Dialogs&) = delete;
  Dialogs& operator=(const Dialogs&) = delete;
  virtual ~Dialogs() = default;

  /// Asks for a directory, starting in `start` when that exists. The full path of the chosen
  /// directory, without a trailing "/"; nothing after Cancel.
  virtual std::optional<QString> choose_directory(QWidget* parent, const QString& title,
                                                  const QString& start) = 0;
  /// A message with an OK button.
  virtual void inform(QWidget* parent, const QString& text) = 0;
  /// A question with Yes and No; true for Yes.
  virtual bool ask(QWidget* parent, const QString& text) = 0;
  /// Shows the program's help page.
  virtual void help(QWidget* parent) = 0;
};

/// The dialogs of the desktop: the directory chooser, message boxes captioned with the program's
/// title, and the help page in the desktop's viewer.
class DesktopDialogs final : public Dialogs {
 public:
  std::optional<QString> choose_directory(QWidget* parent, const QString& title,
                                          const QString& start) override;
  void inform(QWidget* parent, const QString& text) override;
  bool ask(QWidget* parent, const QString& text) override;
  void help(QWidget* parent) override;
};

/// A text of the editor's string table, with %1 filled in when `argument` is given.
[[nodiscard]] QString text_of(int id);
[[nodiscard]] QString text_of(int id, const QString& argument);

}  // namespace vxe
