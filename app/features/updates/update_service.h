#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>
#include <http/http_client.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "features/updates/ed25519_update_verifier.h"
#include "features/updates/http_update_downloader.h"
#include "features/updates/verified_update.h"

namespace app {

// Asks the backend for a newer build, trusts the answer only when its signature checks out
// against the build's public key, and downloads and verifies the package.
class UpdateService {
 public:
  static constexpr const char* kPlatform = "linux";
  static constexpr const char* kChannel = "stable";

  struct Options {
    std::string app = "operations";
    std::int64_t versionCode = 0;
    // The API server's origin ("https://host:port", ApiAddresses::origin); relative
    // package paths are taken from its root.
    std::string apiOrigin;
    std::optional<Ed25519UpdateVerifier> verifier;
    fw::HttpClient* api = nullptr;  // the shared API client's HTTP client; outlives the service
    // A stand-in for the hash; without one the file is hashed on a worker thread.
    std::function<std::string(const std::filesystem::path&)> sha256OfFile;
    std::function<std::filesystem::path()> platformUpdatesDir;
    std::unique_ptr<HttpUpdateDownloader> downloader;  // a fresh one when none is given
  };

  explicit UpdateService(Options options);

  bool enabled() const { return verifier_.has_value() && versionCode_ >= 1; }
  std::int64_t versionCode() const { return versionCode_; }

  // UpdatesDisabled without a key or a build number, without asking anybody. The request
  // ends in flight with fw::CancelledError when `cancellable` is cancelled.
  fw::Task<UpdateCheckResult> check(fw::Cancellable cancellable = {});
  UpdateCheckResult verifyResponse(const fw::Json& answer) const;
  std::string resolveUrl(std::string_view text) const;
  std::string localFileName(const UpdateRelease& release) const;

  // The verified package in the updates folder.
  fw::Task<std::filesystem::path> download(VerifiedUpdate update, fw::Cancellable cancel,
                                           HttpUpdateDownloader::Progress onProgress);
  fw::Task<void> verifyFile(std::filesystem::path file, UpdateRelease release) const;
  // Leaves only packages of builds newer than the running one; never fails.
  void cleanup() const noexcept;

 private:
  std::string app_;
  std::int64_t versionCode_;
  std::string apiOrigin_;
  std::optional<Ed25519UpdateVerifier> verifier_;
  fw::HttpClient* api_;
  std::function<std::string(const std::filesystem::path&)> sha256OfFile_;
  std::function<std::filesystem::path()> updatesDir_;
  std::unique_ptr<HttpUpdateDownloader> downloader_;
};

}  // namespace app
