#include "vxlsrv/tests/local_client.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "system/places.h"

namespace test {

LoadedAdapter::LoadedAdapter() : module_(sys::Module::load(sys::module_path("vxlsrv"))) {
  if (!module_) return;
  auto* entry = module_->find<std::remove_pointer_t<vxlsrv_entry_function>>(vxlsrv_entry_name);
  if (entry != nullptr) entry_result = entry(nullptr, &descriptor);
}

Address::Address(std::string program, const std::vector<std::string>& arguments, bool name_first)
    : program_(std::move(program)) {
  std::vector<std::string> all;
  if (name_first) all.push_back(program_);
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<std::size_t> starts;
  for (const auto& argument : all) {
    starts.push_back(arguments_.size());
    arguments_.insert(arguments_.end(), argument.begin(), argument.end());
    arguments_.push_back('\0');
  }
  arguments_.push_back('\0');
  record.program = program_.c_str();
  record.program_length = static_cast<std::uint16_t>(program_.size());
  for (std::size_t i = 0; i < starts.size() && i < record.arguments.size(); ++i) {
    record.arguments[i] = arguments_.data() + starts[i];
  }
}

int LocalCall::connect(const LoadedAdapter& adapter, Address& address, std::uint16_t type,
                       std::uint16_t flags) {
  info.flags = flags;
  return adapter.vector().connect(type, &address.record, &vector, &handle, &info, &error);
}

int LocalCall::write(std::string_view data) {
  std::string bytes(data);
  auto length = static_cast<std::uint16_t>(bytes.size());
  return vector->write(&handle, bytes.data(), &length);
}

std::string LocalCall::read(std::size_t size, int& result) {
  std::string buffer(size, '\0');
  auto length = static_cast<std::uint16_t>(size);
  result = vector->read(&handle, buffer.data(), &length);
  buffer.resize(result == 0 ? length : 0);
  return buffer;
}

int LocalCall::disconnect() { return vector != nullptr ? vector->disconnect(&handle) : 0; }

ChosenSystem::ChosenSystem(const char* system) { ::setenv("ZELKOR_SYSTEM", system, 1); }

ChosenSystem::~ChosenSystem() { ::unsetenv("ZELKOR_SYSTEM"); }

std::vector<pid_t> child_processes() {
  std::vector<pid_t> children;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream list(task.path() / "children");
    pid_t id = 0;
    while (list >> id) children.push_back(id);
  }
  return children;
}

bool process_ended(pid_t id) {
  std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const auto close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

std::vector<std::string> named_objects() {
  std::vector<std::string> entries;
  const auto root = sys::environment("ZELKOR_RUNTIME");
  if (!root) return entries;
  for (const char* folder : {"event", "memory", "pipe"}) {
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(*root + "/" + folder, missing)) {
      entries.push_back(std::string(folder) + "/" + entry.path().filename().string());
    }
  }
  return entries;
}

}  // namespace test
