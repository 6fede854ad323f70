// The window in its role of standard input and output.

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <QApplication>

#include "vxprobe/console.h"
#include "vxprobe/window_frame.h"

namespace vxprobe {
namespace {

/// Qt gives up on a display that it cannot reach with a fatal message, after which it would
/// abort. While the application starts, such a message ends the program as a window that could
/// not be opened does: with its reason on standard error and the status of a failed run.
void end_on_fatal(QtMsgType type, const QMessageLogContext& /*where*/, const QString& message) {
  std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  if (type == QtFatalMsg) std::_Exit(1);
}

/// The application that a program without one of its own gets with its window. It is never
/// destroyed: Qt's own globals are gone by the time that static objects are.
QApplication* own_application() {
  static int argument_count = 1;
  static char program[] = "vxprobe";
  static char* arguments[] = {program, nullptr};
  static auto* const application = [] {
    const QtMessageHandler previous = qInstallMessageHandler(end_on_fatal);
    auto* const made = new QApplication(argument_count, arguments);
    qInstallMessageHandler(previous);
    return made;
  }();
  return application;
}

class WindowConsole final : public Console {
 public:
  explicit WindowConsole(const snlfiw_block& block) : frame_(std::make_unique<StdioFrame>(block)) {
    frame_->showMaximized();
  }
  ~WindowConsole() override {
    // A program that ends without closing its window leaves it to go with the process: Qt may be
    // gone by the time that static objects are destroyed.
    static_cast<void>(frame_.release());
  }

  int write(std::string_view text) override { return frame_->write(text); }
  int read(std::string& line) override { return frame_->read(line); }
  void close() override {
    frame_->close();
    frame_.reset();
  }

 private:
  std::unique_ptr<StdioFrame> frame_;
};

}  // namespace

std::unique_ptr<Console> open_window(const snlfiw_block& block, int& failure) {
  if (QApplication::instance() == nullptr && own_application() == nullptr) {
    failure = window_class_failed;
    return nullptr;
  }
  return std::make_unique<WindowConsole>(block);
}

}  // namespace vxprobe
