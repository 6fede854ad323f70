#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QTimer>

#include "vxe/editor.h"
#include "vxe/sheet/dialogs.h"
#include "vxe/sheet/sheet.h"
#include "vxe/sheet/sheet_page.h"

/// Shows a QString in a failed expectation.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

// Runs the editor as the program does, and drives its sheet with keys and the mouse.
namespace vxe::testing {

/// The test process's one application, on the offscreen platform so that no display is needed.
void start_application();

/// Dialogs that answer from a script and note what they were asked.
class ScriptedDialogs final : public Dialogs {
 public:
  struct Choice {
    std::string title;
    std::string start;

    bool operator==(const Choice&) const = default;
    friend void PrintTo(const Choice& choice, std::ostream* out) {
      *out << '"' << choice.title << "\" in " << choice.start;
    }
  };

  /// What the chooser answers, in turn; Cancel once they are used up.
  std::deque<std::optional<QString>> directories;
  bool answer_yes = true;

  std::vector<Choice> choices;
  std::vector<std::string> messages;
  int help_requests = 0;

  std::optional<QString> choose_directory(QWidget* parent, const QString& title,
                                          const QString& start) override;
  void inform(QWidget* parent, const QString& text) override;
  bool ask(QWidget* parent, const QString& text) override;
  void help(QWidget* parent) override;
};

/// Calls `action` once a visible window of type `Window` is there, from the event loop.
template <typename Window>
void when_shown(std::function<void(Window&)> action) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, action = std::move(action)] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* window = qobject_cast<Window*>(widget);
      if (window == nullptr || !window->isVisible()) continue;
      timer->stop();
      timer->deleteLater();
      action(*window);
      return;
    }
  });
  timer->start();
}

/// Runs the editor and hands its sheet to `drive`, which must close it. A sheet left open is a
/// failure, and closed with Cancel.
ExitStatus run_with_sheet(const QString& command_line, Dialogs& dialogs,
                          const std::function<void(VxeSheet&)>& drive);

/// The control of a page, by its id; fails the test when there is none.
template <typename Control>
Control* control(const VxeSheet& sheet, int page, int id) {
  auto* found = sheet.page(page)->template findChild<Control*>(QString::number(id));
  if (found == nullptr) throw std::runtime_error("no control " + std::to_string(id));
  return found;
}

/// Clicks the tab of a page.
void show_page(VxeSheet& sheet, int page);
void click_ok(VxeSheet& sheet);
void click_cancel(VxeSheet& sheet);
/// Selects all of an edit's text and types `text` over it.
void type_over(QWidget* edit, const QString& text);

/// The pages by tab.
enum Page { general, tracing, encryption, checksumming, authentication, name_resolution };

}  // namespace vxe::testing
