#pragma once

#include <unistd.h>

#include <fstream>

namespace testsupport {

// The process's resident set as the system counts it (/proc/self/statm), in MB.
inline double residentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0;
  long resident = 0;
  statm >> size >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

}  // namespace testsupport
