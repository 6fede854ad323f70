#include "tests/support/interchange.h"

#include "tests/support/home.h"

namespace test {

namespace {

std::vector<std::string> command(const char* program, const std::vector<std::string>& head,
                                 const std::vector<std::string>& options) {
  std::vector<std::string> words{built(std::string("peers/") + program)};
  words.insert(words.end(), head.begin(), head.end());
  words.insert(words.end(), options.begin(), options.end());
  return words;
}

}  // namespace

InterchangePeer::InterchangePeer(const std::vector<std::string>& command)
    : child_(command), address_(child_.read_line()) {}

std::string InterchangePeer::address_with(const std::string& elements) const {
  return address_.substr(0, address_.size() - 1) + elements + ")";
}

ConnectionManager::ConnectionManager(const std::string& name,
                                     const std::vector<std::string>& options)
    : InterchangePeer(command("connection_manager", {name}, options)) {}

Navigator::Navigator(const std::vector<std::string>& options)
    : InterchangePeer(command("navigator", {}, options)) {}

}  // namespace test
