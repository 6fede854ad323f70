#pragma once

#include <string>
#include <vector>

#include "tests/support/child.h"

namespace test {

/// A peer of an interchange for one test: a connection manager or a navigator, started with the
/// object and ended with it.
class InterchangePeer {
 public:
  InterchangePeer(const InterchangePeer&) = delete;
  InterchangePeer& operator=(const InterchangePeer&) = delete;

  /// The ADDRESS that reaches it.
  [[nodiscard]] const std::string& address() const { return address_; }
  /// The same with more elements, such as (COMMUNITY=east), inside.
  [[nodiscard]] std::string address_with(const std::string& elements) const;

  /// The next line that it reported: "call DATA", or for a navigator "request TYPE TEXT".
  [[nodiscard]] std::string next_report() { return child_.read_line(); }

  /// Ends it at once; its address then has nobody listening.
  void kill() { child_.kill(); }

 protected:
  explicit InterchangePeer(const std::vector<std::string>& command);

 private:
  Child child_;
  std::string address_;
};

/// connection_manager NAME with the options of that program: it relays each call, or refuses or
/// redirects as told.
class ConnectionManager : public InterchangePeer {
 public:
  explicit ConnectionManager(const std::string& name, const std::vector<std::string>& options = {});
};

/// navigator with the options of that program, such as {"--route", "east=(ADDRESS=...)"}.
class Navigator : public InterchangePeer {
 public:
  explicit Navigator(const std::vector<std::string>& options = {});
};

}  // namespace test
