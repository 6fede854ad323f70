#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/support/child.h"

namespace test {

/// How a test's names server behaves; see the names server's command line.
struct NamesServerOptions {
  /// Each name with the descriptor of its address record.
  std::vector<std::pair<std::string, std::string>> names;
  /// Further records: name, record type and value.
  std::vector<std::vector<std::string>> records;
  std::string version = "5";  ///< what it tells callers that it speaks; empty for nothing
  std::string fault;          ///< a misbehaviour such as "silent" or "stall", unless empty
  std::string password;       ///< asked of every SNMP request, unless empty
  bool snmp_stuck = false;    ///< answers every SNMP GetNext with the same variable
  /// Answers SNMP requests only with replies that carry other requests' ids.
  bool snmp_other_ids = false;
};

/// A names server of one test's own, a real process on a tcp port of 127.0.0.1 that the kernel
/// picks. It lives as long as this object.
class NamesServer {
 public:
  explicit NamesServer(const NamesServerOptions& options = {});

  /// Its ADDRESS, as callers give it.
  [[nodiscard]] const std::string& address() const { return address_; }
  /// What it reports next: "call ..." for each line placed to it, then the type and object name of
  /// each request that it reads, such as "Query sales.world".
  [[nodiscard]] std::string next_report() { return process_.read_line(); }
  void kill() { process_.kill(); }

 private:
  Child process_;
  std::string address_;
};

}  // namespace test
