#pragma once

#include <map>
#include <string>

#include <QMainWindow>

#include "vxprobe/more_pager.h"
#include "vxprobe/screen_text.h"
#include "vxprobe/screen_view.h"
#include "vxprobe/stdio_window.h"

class QAction;

namespace vxprobe {

/// The standard-I/O window: its menu, its dialogs and the screen. The program's writes and reads
/// handle the window's events while they run, so the window works while the program writes or
/// waits for a line, and only then.
class StdioFrame final : public QMainWindow {
 public:
  explicit StdioFrame(const snlfiw_block& block);

  /// 0, window_gone or window_interrupted.
  [[nodiscard]] int write(std::string_view text);
  /// 0 with the line in `line`, or window_gone.
  [[nodiscard]] int read(std::string& line);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  /// What the window is doing with keys that arrive outside a read.
  enum class Mode { busy, writing, more, paused };

  void build_menu();
  QAction* add_command(QMenu* menu, int command, std::int16_t text, const QKeySequence& key = {});
  void enable(int command, bool enabled);
  void key_outside_read(const KeyPress& key);
  /// Handles what is waiting, and then, while `waiting` holds, what comes.
  void handle_events_while(const std::function<bool()>& waiting);
  [[nodiscard]] int more_prompt();
  /// Holds the output until a letter, a digit or a key without Ctrl.
  void pause();

  void copy();
  void paste();
  void find();
  void find_next();
  void warn(std::int16_t text, bool information);

  ScreenView* view_;
  std::map<int, QAction*> commands_;
  WindowAbout about_;
  QString caption_;
  MorePager pager_;
  Mode mode_ = Mode::busy;
  bool quit_ = false;
  bool interrupted_ = false;
  bool key_came_ = false;  // ends a More prompt or a pause

  Pattern pattern_;
  Cell search_start_;
};

}  // namespace vxprobe
