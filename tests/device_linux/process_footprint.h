#pragma once
// What the process holds now, as the kernel tells it: virtual size, threads
// and memory mappings.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace brindex::testing {

struct ProcessFootprint {
  long virtual_kib = 0;
  int threads = 0;
  int mappings = 0;

  static ProcessFootprint Now() {
    ProcessFootprint now;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
      std::istringstream fields(line);
      std::string key;
      fields >> key;
      if (key == "VmSize:") fields >> now.virtual_kib;
      if (key == "Threads:") fields >> now.threads;
    }
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) ++now.mappings;
    return now;
  }

  // Threads of the process now that carry `name`.
  static int ThreadsNamed(const std::string& name) {
    int count = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
      std::ifstream comm(task.path() / "comm");
      std::string line;
      if (std::getline(comm, line) && line == name) ++count;
    }
    return count;
  }
};

}  // namespace brindex::testing
