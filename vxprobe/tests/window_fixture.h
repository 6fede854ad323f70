#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "vxprobe/screen_view.h"
#include "vxprobe/stdio_stream.h"
#include "vxprobe/window_texts.h"

namespace vxprobe::test {

/// The real window of a test program, on the offscreen platform, with the user's hands on it.
/// Each test runs in a process of its own, since a program has one window.
class Window : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override {
    if (stream_ != nullptr) snlfi_close(nullptr, &stream_);
  }

  [[nodiscard]] const ScreenBuffer& screen() const { return view_->screen(); }
  [[nodiscard]] QAction* command(int id) const;
  [[nodiscard]] QScrollBar* vertical() const { return view_->verticalScrollBar(); }

  [[nodiscard]] int write(std::string_view text) {
    return snlfi_write(nullptr, stream_, text.data(), text.size());
  }
  /// Reads a line while `user` acts, and gives it as the program sees it.
  [[nodiscard]] std::string read_while(const std::function<void()>& user, std::size_t size = 300);
  /// Runs `act` on the dialog or message box once it is up.
  void when_modal(const std::function<void(QWidget*)>& act);
  /// Runs `act` inside the program's next wait, each time `ready` holds.
  void whenever(const std::function<bool()>& ready, const std::function<void()>& act);

  void type(const QString& text) { QTest::keyClicks(view_, text); }
  void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(view_, static_cast<Qt::Key>(key), modifiers);
  }
  /// A key that arrives while the program is busy, as the next events that the window handles.
  void post_key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                const QString& text = {});

  /// A mouse event at the middle of a cell of the buffer.
  void mouse(QEvent::Type type, Cell cell, Qt::MouseButton button, Qt::MouseButtons held);
  void drag(Cell from, Cell to);
  /// Makes the view exactly this many rows high.
  void set_rows(int rows);

  snlfi_stream* stream_ = nullptr;
  QWidget* frame_ = nullptr;
  ScreenView* view_ = nullptr;
  QTimer* helper_ = nullptr;
};

}  // namespace vxprobe::test
