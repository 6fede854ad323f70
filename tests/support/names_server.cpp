#include "tests/support/names_server.h"

#include "tests/support/home.h"

namespace test {
namespace {

std::vector<std::string> command_of(const NamesServerOptions& options) {
  std::vector<std::string> command{built("peers/names_server")};
  if (options.version.empty()) {
    command.emplace_back("--no-version");
  } else {
    command.insert(command.end(), {"--version", options.version});
  }
  if (!options.fault.empty()) command.insert(command.end(), {"--fault", options.fault});
  if (!options.password.empty()) command.insert(command.end(), {"--password", options.password});
  if (options.snmp_stuck) command.emplace_back("--snmp-stuck");
  if (options.snmp_other_ids) command.emplace_back("--snmp-other-ids");
  for (const auto& [name, descriptor] : options.names) {
    command.insert(command.end(), {"--name", name + "=" + descriptor});
  }
  for (const auto& record : options.records) {
    command.emplace_back("--record");
    command.insert(command.end(), record.begin(), record.end());
  }
  return command;
}

}  // namespace

NamesServer::NamesServer(const NamesServerOptions& options)
    : process_(command_of(options)), address_(process_.read_line()) {}

}  // namespace test
