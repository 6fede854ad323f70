/*
 * Opens a real window through the program's own calls and plays its user with timers and made-up
 * events. SetUp finds the frame and the view, and the other methods work on those two pointers.
 * Reads and writes run on the same thread as the user's acts, so an act has to be queued before
 * the call and happens once that call handles events.
 */
#include "window_fixture.h"

// The font library keeps a cache for the life of the process, which the leak checker would report.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libfontconfig.so\n";
}

namespace vxprobe::test {
namespace {

QApplication& application() {
  // QApplication keeps references to the count and the arguments, so these must live as long as it
  // does.
  static int argument_count = 1;
  static char name[] = "vxprobe_window_test";
  static char* arguments[] = {name, nullptr};
  // Offscreen unless a platform is named, as in QT_QPA_PLATFORM=xcb under a virtual display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static auto* const instance =
      new QApplication(argument_count, arguments);  // outlives Qt's globals
  return *instance;
}

}  // namespace

void Window::SetUp() {
  application();
  snlfiw_block block;
  block.class_base_name = "VXPROBE";
  block.title = "VXPROBE";
  block.about.lines[0] = "KTP Ping Utility for Windows";
  block.about.lines[1] = "Version 2.3.3.0.0";
  ASSERT_EQ(snlfi_open(nullptr, &stream_, snlfi_window, &block), snlfi_done);
  // Opening gives back only a stream, so the frame is looked up by name: the class base name
  // followed by "Class".
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() == "VXPROBEClass") frame_ = widget;
  }
  ASSERT_NE(frame_, nullptr);
  view_ = frame_->findChild<ScreenView*>("screen");
  ASSERT_NE(view_, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame_));
  view_->setFocus();
}

QAction* Window::command(int id) const {
  auto* action = frame_->findChild<QAction*>(QString::number(id));
  // Not an ASSERT, which cannot be used in a function that returns a value; a missing command is
  // reported and comes back as null.
  EXPECT_NE(action, nullptr) << id;
  return action;
}

std::string Window::read_while(const std::function<void()>& user, std::size_t size) {
  // Queued first, because the read below does not return until a line is complete; the timer fires
  // inside it.
  QTimer::singleShot(0, frame_, user);
  std::string buffer(size, '\0');
  std::size_t length = 0;
  if (snlfi_gets(nullptr, stream_, buffer.data(), size, &length) != snlfi_done) return "(failed)";
  return buffer.substr(0, length);
}

void Window::whenever(const std::function<bool()>& ready, const std::function<void()>& act) {
  // One helper at a time: a new call replaces the condition and act of the one before.
  delete helper_;
  helper_ = new QTimer(frame_);
  QObject::connect(helper_, &QTimer::timeout, frame_, [ready, act] {
    if (ready()) act();
  });
  helper_->start(0);
}

void Window::when_modal(const std::function<void(QWidget*)>& act) {
  auto* timer = new QTimer(frame_);
  QObject::connect(timer, &QTimer::timeout, frame_, [timer, act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return;
    // Stopped before acting, since the act may handle further events and would otherwise be
    // started again. The timer is deleted later because its own slot is still running.
    timer->stop();
    timer->deleteLater();
    act(modal);
  });
  timer->start(0);
}

void Window::post_key(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
  // The event queue takes ownership of the event, so it must come from the heap; mouse() sends its
  // event at once and can keep it on the stack.
  QCoreApplication::postEvent(view_, new QKeyEvent(QEvent::KeyPress, key, modifiers, text));
}

void Window::mouse(QEvent::Type type, Cell cell, Qt::MouseButton button, Qt::MouseButtons held) {
  const int width = view_->cell_size().width();
  const int height = view_->cell_size().height();
  // Buffer cells become view pixels by taking off the scroll position: column 5 with the bar at 2
  // and cells 8 wide gives (5 - 2) * 8 + 4 = 28.
  const QPointF point(
      (static_cast<int>(cell.column) - view_->horizontalScrollBar()->value()) * width + width / 2,
      (static_cast<int>(cell.line) - vertical()->value()) * height + height / 2);
  QMouseEvent event(type, point, view_->viewport()->mapToGlobal(point), button, held,
                    Qt::NoModifier);
  QApplication::sendEvent(view_->viewport(), &event);
}

void Window::drag(Cell from, Cell to) {
  mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

void Window::set_rows(int rows) {
  const int height = view_->cell_size().height();
  frame_->showNormal();
  QApplication::processEvents();
  // The frame is resized by what the viewport lacks, then measured again, since a new layout can
  // change the difference between the two.
  for (int attempt = 0; attempt < 5 && static_cast<int>(view_->rows()) != rows; ++attempt) {
    const int missing = rows * height - view_->viewport()->height();
    frame_->resize(frame_->width(), frame_->height() + missing);
    QApplication::processEvents();
  }
  QApplication::processEvents();
  ASSERT_EQ(static_cast<int>(view_->rows()), rows);
}

}  // namespace vxprobe::test
