/*
 * Watches the toolbar's buttons through an event filter and shows its own tip labels in place of
 * Qt's. Mouse moves and leaves end in pointer_over, which keeps current_ and starts or stops the
 * timers. The show timer creates the tip, the forget timer clears current_, and the poll timer
 * checks where the pointer really is.
 */
#include "vxstat/window/tips.h"

#include <QActionEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QToolButton>

namespace vxstat {

TipToolBar::TipToolBar(QWidget* frame, std::function<void(QAction*)> prompt)
    : QToolBar(frame), frame_(frame), prompt_(std::move(prompt)) {
  show_timer_.setSingleShot(true);
  show_timer_.setInterval(show_delay_ms);
  forget_timer_.setSingleShot(true);
  forget_timer_.setInterval(forget_ms);
  poll_timer_.setInterval(poll_ms);
  connect(&show_timer_, &QTimer::timeout, this, &TipToolBar::show_tip);
  connect(&forget_timer_, &QTimer::timeout, this, [this] { current_ = nullptr; });
  connect(&poll_timer_, &QTimer::timeout, this, &TipToolBar::poll);
}

// The base class goes first, since it creates the button that is looked up next. Mouse tracking
// makes moves arrive without a pressed button.
void TipToolBar::actionEvent(QActionEvent* event) {
  QToolBar::actionEvent(event);
  if (event->type() != QEvent::ActionAdded || event->action()->isSeparator()) return;
  if (QWidget* button = widgetForAction(event->action())) {
    button->setMouseTracking(true);
    button->installEventFilter(this);
  }
}

bool TipToolBar::eventFilter(QObject* watched, QEvent* event) {
  auto* button = qobject_cast<QToolButton*>(watched);
  if (button == nullptr) return QToolBar::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::ToolTip: return true;  // the tips are this toolbar's own
    case QEvent::MouseMove:
      // Moves with the left button held are ignored, so that a drag starts no tip.
      if ((static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton) == 0) {
        pointer_over(button->defaultAction());
      }
      break;
    case QEvent::Leave: pointer_over(nullptr); break;
    // A press ends a due or shown tip. current_ stays set until the forget timer fires, so small
    // moves meanwhile do not start the delay again.
    case QEvent::MouseButtonPress:
      show_timer_.stop();
      if (current_ != nullptr) {
        hide_tip();
        forget_timer_.start();
      }
      break;
    case QEvent::MouseButtonRelease: prompt_(nullptr); break;
    default: break;
  }
  return QToolBar::eventFilter(watched, event);
}

// Leaving keeps current_ for 250 ms. A pointer back on the same button after 100 ms finds the
// action unchanged and starts no delay; once current_ is cleared, the next move counts as a new
// arrival.
void TipToolBar::pointer_over(QAction* action) {
  if (action == nullptr) {
    show_timer_.stop();
    if (current_ != nullptr) {
      hide_tip();
      forget_timer_.start();
    }
    prompt_(nullptr);
    return;
  }
  if (action != current_) {
    show_timer_.stop();
    // Left running, this timer would clear the new current_ before its tip is due.
    forget_timer_.stop();
    hide_tip();
    current_ = action;
    show_timer_.start();
    poll_timer_.start();
  }
  prompt_(action);
}

void TipToolBar::show_tip() {
  QWidget* button = current_ != nullptr ? widgetForAction(current_) : nullptr;
  if (button == nullptr) return;
  hide_tip();
  // A child of the frame rather than of the toolbar, so that it can reach below the toolbar
  // without being cut off.
  tip_ = new QLabel(current_->toolTip(), frame_);
  tip_->setObjectName("500");
  tip_->setFrameShape(QFrame::Box);
  tip_->setAutoFillBackground(true);
  tip_->setBackgroundRole(QPalette::ToolTipBase);
  tip_->setForegroundRole(QPalette::ToolTipText);
  tip_->setContentsMargins(1, 1, 1, 1);
  tip_->adjustSize();
  // In the frame's coordinates: a button whose bottom left corner is at (40, 60) gets its tip at
  // (43, 63).
  const QPoint corner = button->mapTo(frame_, button->rect().bottomLeft()) + QPoint(3, 3);
  tip_->move(corner);
  tip_->show();
  tip_->raise();
  poll_timer_.start();
}

// Covers the case where no leave event arrives: once the pointer is off the button, or no command
// is current, the tip goes, the idle prompt returns and polling ends.
void TipToolBar::poll() {
  QWidget* button = current_ != nullptr ? widgetForAction(current_) : nullptr;
  if (button != nullptr && button->rect().contains(button->mapFromGlobal(QCursor::pos()))) return;
  hide_tip();
  prompt_(nullptr);
  poll_timer_.stop();
}

// The QPointer turns null when the label is deleted, so a repeated call does nothing and tip()
// returns no dangling pointer.
void TipToolBar::hide_tip() { delete tip_.data(); }

}  // namespace vxstat
