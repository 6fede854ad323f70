#pragma once

#include <functional>

#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

// The toolbar's tips: a tip shows once the pointer rests on a button for 750 ms and goes at once
// when it leaves; a button that was just left shows no tip again for 250 ms.
namespace vxstat {

class TipToolBar final : public QToolBar {
  Q_OBJECT

 public:
  static constexpr int show_delay_ms = 750;
  static constexpr int poll_ms = 100;
  static constexpr int forget_ms = 250;

  /// `frame` carries the tip window; `prompt` shows a command's prompt, or the idle one for null.
  TipToolBar(QWidget* frame, std::function<void(QAction*)> prompt);

  /// The tip window while a tip shows, else null.
  [[nodiscard]] QLabel* tip() const { return tip_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void actionEvent(QActionEvent* event) override;

 private:
  void pointer_over(QAction* action);
  void show_tip();
  void poll();
  void hide_tip();

  QWidget* frame_;
  std::function<void(QAction*)> prompt_;
  QAction* current_ = nullptr;  ///< the command whose tip is due or shown
  QPointer<QLabel> tip_;
  QTimer show_timer_;
  QTimer forget_timer_;
  QTimer poll_timer_;
};

}  // namespace vxstat
