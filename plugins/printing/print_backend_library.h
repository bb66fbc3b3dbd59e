#pragma once

#include <optional>
#include <string>

#include "print_backend.h"

// The printing backend library, loaded the first time it is asked for and then kept loaded
// for the life of the process (a worker thread may still be in its code). Main thread only.
class PrintBackendLibrary {
 public:
  // The library beside the plugin's own library, where the bundle keeps it. Where that is
  // is found on the first call, not here: asking the loader waits for any library being
  // loaded meanwhile, and the plugin is made while the application library loads.
  PrintBackendLibrary() = default;
  // The library at `path`.
  explicit PrintBackendLibrary(std::string path);

  // The backend's table, loading the library on the first call. Throws
  // engine::ChannelError kPrintingUnavailableCode, naming the loader's reason, when the
  // library cannot be loaded or has no table (and logs the reason once per attempt); the
  // next call tries again.
  const PrintBackend& get();

  static std::string besidePlugin();

 private:
  std::optional<std::string> path_;
  const PrintBackend* table_ = nullptr;
};
