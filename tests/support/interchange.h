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

/// An ADDRESS with more elements inside, such as (COMMUNITY=far).
[[nodiscard]] std::string with_elements(const std::string& address, const std::string& elements);

/// A navigation file in which two connection managers, cm1 and cm2 in this order, lead out of the
/// community "home", where their addresses lie.
[[nodiscard]] std::string preferred_managers(const ConnectionManager& first,
                                             const ConnectionManager& second);

/// A navigation file in which navigators, one ADDRESS or a NAVIGATOR_LIST, lead out of "home".
[[nodiscard]] std::string through_navigators(const std::string& navigators);

}  // namespace test
