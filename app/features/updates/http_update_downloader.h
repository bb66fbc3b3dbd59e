#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>
#include <http/http_client.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace app {

// Downloads a package into its part file, resuming what an earlier attempt left there.
// It has an HTTP client of its own: the package host is not the API and sees none of the
// API's headers or tokens.
class HttpUpdateDownloader {
 public:
  using Progress = std::function<void(std::int64_t received, std::int64_t total)>;

  HttpUpdateDownloader();
  virtual ~HttpUpdateDownloader();
  HttpUpdateDownloader(const HttpUpdateDownloader&) = delete;
  HttpUpdateDownloader& operator=(const HttpUpdateDownloader&) = delete;

  // Fails with UpdateRejected (sizeMismatch) for a body longer than `expectedSize`, with
  // std::runtime_error "range not satisfiable" when the server refuses even a whole-file
  // request, and with the client's HttpException otherwise (cancelled included).
  virtual fw::Task<void> fetch(std::string url, std::filesystem::path partFile, fw::Cancellable cancel,
                               std::int64_t expectedSize, Progress onProgress);

 private:
  enum class Outcome { done, restartWithoutResume };
  fw::Task<Outcome> attempt(std::string url, std::filesystem::path partFile, fw::Cancellable cancel,
                            std::int64_t expectedSize, Progress onProgress, bool resume);

  std::unique_ptr<fw::HttpClient> client_;
};

}  // namespace app
