#pragma once

#include <string>

#include "print_backend.h"

// The printing backend library, loaded the first time it is asked for and then kept loaded
// for the life of the process (a worker thread may still be in its code). Main thread only.
class PrintBackendLibrary {
 public:
  // The library at `path`; by default the one beside the plugin's own library, where the
  // bundle keeps it.
  explicit PrintBackendLibrary(std::string path = besidePlugin());

  // The backend's table, loading the library on the first call. Throws
  // engine::ChannelError kPrintingUnavailableCode, naming the loader's reason, when the
  // library cannot be loaded or has no table (and logs the reason once per attempt); the
  // next call tries again.
  const PrintBackend& get();

  static std::string besidePlugin();

 private:
  std::string path_;
  const PrintBackend* table_ = nullptr;
};
