// The ping program in its real window, with the user's keys and mouse, against a real listener.

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <vector>

#include <QClipboard>
#include <QPointer>

#include "tests/support/home.h"
#include "tests/support/listener.h"
#include "vxprobe/program/probe.h"
#include "window_fixture.h"

namespace vxprobe::test {
namespace {

constexpr char attempting[] = "Attempting to contact ";

/// One thing that the user does once the window shows that it is time.
struct Step {
  std::function<bool()> ready;
  std::function<void()> act;
};

class Probe : public Window {
 protected:
  /// Runs the program while the user takes `steps` in turn, and gives its exit status.
  int run(std::vector<std::string> words, std::vector<Step> steps) {
    words.insert(words.begin(), "vxprobe");
    std::vector<const char*> pointers;
    for (const auto& word : words) pointers.push_back(word.c_str());
    ProbeArguments arguments = probe_arguments(static_cast<int>(pointers.size()), pointers.data());
    arguments.window = &probe_window();

    auto* timer = new QTimer(frame_);
    auto next = std::make_shared<std::size_t>(0);
    QObject::connect(timer, &QTimer::timeout, frame_, [timer, next, steps = std::move(steps)] {
      if (*next < steps.size() && steps[*next].ready()) steps[(*next)++].act();
      if (*next == steps.size()) timer->stop();
    });
    timer->start(0);
    return vxprobe_main(arguments);
  }

  /// Whether the program waits for a line after `prompt`.
  [[nodiscard]] std::function<bool()> asks(std::string prompt) const {
    return [this, prompt] { return view_->reading() && screen().last() == prompt; };
  }
  /// What the window shows now.
  [[nodiscard]] std::vector<std::string> lines() const {
    std::vector<std::string> lines;
    for (std::size_t line = 0; line < screen().line_count(); ++line) {
      lines.push_back(screen().line(line));
    }
    return lines;
  }
  /// Keeps what the window shows, for the checks after the program closed it.
  void keep_lines() { shown_ = lines(); }

  /// How many time figures there are among `lines`.
  [[nodiscard]] static std::size_t figures(const std::vector<std::string>& lines) {
    static const std::regex figure("answered in [0-9]+ ms");
    return static_cast<std::size_t>(std::ranges::count_if(
        lines, [](const std::string& line) { return std::regex_match(line, figure); }));
  }
  [[nodiscard]] std::function<bool()> shows_figures(std::size_t count) const {
    return [this, count] { return figures(lines()) >= count; };
  }
  [[nodiscard]] std::function<bool()> waits_for_enter(std::size_t count) const {
    return [this, count] { return view_->reading() && figures(lines()) == count; };
  }
  /// The line of the screen that begins with `text`, or the line count.
  [[nodiscard]] std::size_t line_of(std::string_view text) const {
    const auto shown = lines();
    return static_cast<std::size_t>(
        std::ranges::find_if(shown,
                             [text](const std::string& line) { return line.starts_with(text); }) -
        shown.begin());
  }
  /// Whether the program has closed its window.
  [[nodiscard]] bool closed() const { return window_.isNull() || !window_->isVisible(); }

  void SetUp() override {
    Window::SetUp();
    window_ = frame_;
  }

  std::vector<std::string> shown_;
  QPointer<QWidget> window_;
  const ::test::Home home_;
  ::test::Listener listener_;
};

TEST_F(Probe, AsksForTheAddressAndTheCountAndShowsAFigureForEachPing) {
  const std::string address = listener_.address();
  const int status = run({}, {{asks("Address =>"),
                               [&] {
                                 type(QString::fromStdString(address));
                                 press(Qt::Key_Return);
                               }},
                              {asks("Number of pings (default=1) =>"),
                               [&] {
                                 type("2");
                                 press(Qt::Key_Return);
                               }},
                              {waits_for_enter(2), [&] {
                                 keep_lines();
                                 press(Qt::Key_Return);
                               }}});

  EXPECT_EQ(status, 0);
  ASSERT_EQ(shown_.size(), 6U);
  EXPECT_EQ(shown_[0], "Address =>" + address);
  EXPECT_EQ(shown_[1], "Number of pings (default=1) =>2");
  EXPECT_EQ(shown_[2], attempting + address);
  EXPECT_EQ(figures(shown_), 2U);
  EXPECT_EQ(shown_[5], "");
  EXPECT_TRUE(closed());
}

TEST_F(Probe, PastedAnswersFillBothPromptsAndTheAddressCanBeCopiedBack) {
  const std::string address = listener_.address();
  QApplication::clipboard()->setText(QString::fromStdString(address + "\n3\n"));
  const std::size_t start = std::string_view(attempting).size();

  const int status =
      run({}, {{asks("Address =>"), [&] { press(Qt::Key_Insert, Qt::ShiftModifier); }},
               {waits_for_enter(3), [&] {
                  const std::size_t line = line_of(attempting);
                  drag({line, start}, {line, start + address.size() - 1});
                  press(Qt::Key_Insert, Qt::ControlModifier);
                  keep_lines();
                  press(Qt::Key_Return);
                }}});

  EXPECT_EQ(status, 0);
  ASSERT_GE(shown_.size(), 2U);
  EXPECT_EQ(shown_[1], "Number of pings (default=1) =>3");
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), address);
}

TEST_F(Probe, AFailureIsShownUntilTheUserPressesEnter) {
  const std::string nobody = ::test::closed_port();
  const int status = run({nobody, "3"}, {{[&] { return view_->reading(); },
                                          [&] {
                                            keep_lines();
                                            press(Qt::Key_Return);
                                          }}});

  EXPECT_EQ(status, 1);
  ASSERT_GE(shown_.size(), 2U);
  EXPECT_EQ(shown_[0], attempting + nobody);
  EXPECT_THAT(shown_[1], ::testing::StartsWith("KTP 12541: nobody listens at the address"));
  EXPECT_TRUE(closed());
}

TEST_F(Probe, AListenerThatGoesAwayEndsTheRunAfterTheFiguresOfItsAnswers) {
  const int status =
      run({listener_.address(), "30000"}, {{shows_figures(2), [&] { listener_.kill(); }},
                                           {[&] { return view_->reading(); },
                                            [&] {
                                              keep_lines();
                                              press(Qt::Key_Return);
                                            }}});

  EXPECT_EQ(status, 1);
  ASSERT_GE(shown_.size(), 4U);
  const std::size_t message = shown_.size() - 2;  // the window's last line is the empty one
  EXPECT_THAT(shown_[message], ::testing::StartsWith("KTP 12541: nobody listens"));
  EXPECT_EQ(figures(shown_), message - 1);  // every line between the first and the message
}

TEST_F(Probe, ClosingTheWindowStopsThePinging) {
  const int status = run({listener_.address(), "30000"}, {{shows_figures(3), [&] {
                                                             keep_lines();
                                                             command(110)->trigger();
                                                           }}});

  EXPECT_EQ(status, 1);
  EXPECT_TRUE(closed());
  EXPECT_LT(figures(shown_), 100U);
}

TEST_F(Probe, CtrlCEndsThePingingAtOnceWithoutAWord) {
  std::size_t figures_before = 0;
  const int status = run({listener_.address(), "30000"},
                         {{shows_figures(3),
                           [&] {
                             figures_before = figures(lines());
                             post_key(Qt::Key_C, Qt::ControlModifier);
                           }},
                          {[&] { return view_->reading(); },  // a message would wait for Enter
                           [&] {
                             keep_lines();
                             press(Qt::Key_Return);
                           }}});

  EXPECT_EQ(status, 1);
  EXPECT_LT(figures_before, 100U);
  EXPECT_THAT(shown_, ::testing::IsEmpty());
  EXPECT_TRUE(closed());
}

}  // namespace
}  // namespace vxprobe::test
