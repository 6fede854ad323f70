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

ConnectionManager::ConnectionManager(const std::string& name,
                                     const std::vector<std::string>& options)
    : InterchangePeer(command("connection_manager", {name}, options)) {}

Navigator::Navigator(const std::vector<std::string>& options)
    : InterchangePeer(command("navigator", {}, options)) {}

std::string with_elements(const std::string& address, const std::string& elements) {
  return address.substr(0, address.size() - 1) + elements + ")";
}

std::string preferred_managers(const ConnectionManager& first, const ConnectionManager& second) {
  return "LOCAL_COMMUNITIES = (COMMUNITY=home)\n"
         "DISABLE_CLIENT_SIDE_LOAD_BALANCING = on\n"
         "PREFERRED_VXRELAYDS = (VXRELAYD_LIST=\n"
         "  (VXRELAYD=(VXRELAYD_NAME=cm1)" +
         with_elements(first.address(), "(COMMUNITY=home)") +
         ")\n"
         "  (VXRELAYD=(VXRELAYD_NAME=cm2)" +
         with_elements(second.address(), "(COMMUNITY=home)") + "))\n";
}

std::string through_navigators(const std::string& navigators) {
  return "LOCAL_COMMUNITIES = (COMMUNITY=home)\nPREFERRED_NAVIGATORS = " + navigators + "\n";
}

}  // namespace test
