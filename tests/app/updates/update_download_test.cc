#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <http/http_client.h>
#include <http/http_exception.h>
#include <support/loopback_server.h>
#include <support/wide_umask.h>

#include "app/updates/temp_folder.h"
#include "app/updates/update_test_keys.h"
#include "features/updates/update_rejected.h"
#include "features/updates/update_service.h"

using testsupport::LoopbackReply;
using testsupport::LoopbackServer;
using testsupport::RecordedRequest;
using updatetest::TempFolder;
namespace fs = std::filesystem;

namespace {

std::string packageBytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 977) & 0xff);
  return bytes;
}

// A package host that honours "range" unless told otherwise.
class PackageHost {
 public:
  explicit PackageHost(LoopbackServer& server, std::string bytes) : bytes_(std::move(bytes)) {
    server.on("GET", "/files/pkg.AppImage", [this](const RecordedRequest& r) { return answer(r); });
  }

  enum class Mode { honourRange, ignoreRange, wrongStart, refuseRange };
  Mode mode = Mode::honourRange;
  std::string extra;  // appended to every body

 private:
  LoopbackReply answer(const RecordedRequest& r) {
    const auto range = r.header("range");
    if (!range || mode == Mode::ignoreRange) return LoopbackReply::text(200, bytes_ + extra);
    if (mode == Mode::refuseRange) return LoopbackReply::text(416, "");
    const std::size_t from = std::stoul(range->substr(6));
    const std::size_t start = mode == Mode::wrongStart ? 0 : from;
    LoopbackReply reply = LoopbackReply::text(206, bytes_.substr(start) + extra);
    reply.contentType = "application/octet-stream";
    return reply.withHeader("Content-Range", "bytes " + std::to_string(start) + "-" +
                                                 std::to_string(bytes_.size() - 1) + "/" +
                                                 std::to_string(bytes_.size()));
  }
  std::string bytes_;
};

class UpdateDownloadTest : public ::testing::Test {
 public:
  UpdateDownloadTest() {
    app::UpdateService::Options o;
    o.versionCode = 57;
    o.apiOrigin = server.baseUrl();
    o.api = &api;
    o.platformUpdatesDir = [this] { return folder.path(); };
    service = std::make_unique<app::UpdateService>(std::move(o));
    update.release.versionCode = 58;
    update.release.fileName = "pkg.AppImage";
    update.release.sizeBytes = static_cast<std::int64_t>(bytes.size());
    update.release.sha256 = updatetest::sha256Hex(bytes);
    update.downloadUrl = server.url("/files/pkg.AppImage");
  }

  fs::path target() const { return folder.path() / "58-pkg.AppImage"; }
  fs::path part() const { return folder.path() / "58-pkg.AppImage.part"; }
  std::size_t fetches() const { return server.countOf("GET", "/files/pkg.AppImage"); }

  fs::path download(fw::Cancellable cancel = {}) {
    return fw::runSync(service->download(update, cancel, [this](std::int64_t r, std::int64_t t) {
      progress.emplace_back(r, t);
      if (onProgress) onProgress(r);
    }));
  }

  template <class F>
  app::UpdateRejected rejectedBy(F&& run) {
    try {
      run();
    } catch (const app::UpdateRejected& e) {
      return e;
    }
    ADD_FAILURE() << "not rejected";
    return app::UpdateRejected(app::UpdateRejectReason::malformed);
  }

  LoopbackServer server;
  fw::HttpClient api{updatetest::apiOptions(server.url("/api/v1"))};
  TempFolder folder;
  std::string bytes = packageBytes(3 * 1024 * 1024 + 11);
  PackageHost host{server, bytes};
  std::unique_ptr<app::UpdateService> service;
  app::VerifiedUpdate update;
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  std::function<void(std::int64_t)> onProgress;
};

TEST_F(UpdateDownloadTest, FreshDownloadIsVerifiedAndRenamed) {
  const fs::path file = download();
  EXPECT_EQ(file, target());
  EXPECT_EQ(TempFolder::read(file), bytes);
  EXPECT_FALSE(fs::exists(part()));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), std::make_pair(std::int64_t(0), update.release.sizeBytes));
  EXPECT_EQ(progress.back(), std::make_pair(update.release.sizeBytes, update.release.sizeBytes));
  EXPECT_FALSE(server.requests()[0].header("range"));

  // A verified package on disk is given again without fetching.
  progress.clear();
  EXPECT_EQ(download(), target());
  EXPECT_EQ(fetches(), 1u);
  EXPECT_EQ(progress, (std::vector<std::pair<std::int64_t, std::int64_t>>{{bytes.size(), bytes.size()}}));
}

// A package is the user's alone, whether it arrived whole or was rewritten after a
// server that ignored the range.
TEST_F(UpdateDownloadTest, PackagesAreTheUsersAlone) {
  testsupport::WideUmask umask;
  struct Row {
    const char* name;
    std::size_t kept;  // bytes of an earlier attempt already on disk
  };
  for (const Row& row : {Row{"fresh", 0}, Row{"rewritten whole", 1000}}) {
    SCOPED_TRACE(row.name);
    fs::remove(target());
    if (row.kept > 0) TempFolder::write(part(), bytes.substr(0, row.kept));
    host.mode = PackageHost::Mode::ignoreRange;
    const fs::path file = download();
    EXPECT_EQ(TempFolder::read(file), bytes);
    EXPECT_EQ(testsupport::permissionBitsOf(file.c_str()), 0600);
  }
}

TEST_F(UpdateDownloadTest, CancelledDownloadResumesWithRange) {
  auto cancel = Gio::Cancellable::create();
  onProgress = [cancel](std::int64_t received) {
    if (received > 0) cancel->cancel();
  };
  try {
    download(cancel);
    FAIL() << "not cancelled";
  } catch (const fw::HttpException& e) {
    EXPECT_EQ(e.kind(), fw::HttpErrorKind::cancelled);
  }
  ASSERT_TRUE(fs::exists(part()));
  const auto kept = fs::file_size(part());
  EXPECT_GT(kept, 0u);
  EXPECT_LT(kept, bytes.size());

  onProgress = nullptr;
  progress.clear();
  EXPECT_EQ(TempFolder::read(download()), bytes);
  EXPECT_EQ(server.requests().back().header("range"), "bytes=" + std::to_string(kept) + "-");
  EXPECT_EQ(progress.front().first, static_cast<std::int64_t>(kept));
}

TEST_F(UpdateDownloadTest, ServersThatDoNotResumeStartAgainFromZero) {
  for (auto mode : {PackageHost::Mode::ignoreRange, PackageHost::Mode::wrongStart}) {
    TempFolder::write(part(), bytes.substr(0, 1000));
    fs::remove(target());
    server.clearRequests();
    host.mode = mode;
    EXPECT_EQ(TempFolder::read(download()), bytes) << static_cast<int>(mode);
  }
  // A part file longer than the package is dropped before asking.
  host.mode = PackageHost::Mode::honourRange;
  fs::remove(target());
  TempFolder::write(part(), bytes + "junk");
  server.clearRequests();
  EXPECT_EQ(TempFolder::read(download()), bytes);
  EXPECT_FALSE(server.requests()[0].header("range"));
}

TEST_F(UpdateDownloadTest, RangeRefusedOnceRestartsAndTwiceFails) {
  TempFolder::write(part(), bytes.substr(0, 1000));
  host.mode = PackageHost::Mode::refuseRange;
  // The restart asks without "range", which this host answers whole.
  EXPECT_EQ(TempFolder::read(download()), bytes);
  EXPECT_EQ(fetches(), 2u);

  // A host that refuses every request, whole or not.
  LoopbackServer refusing;
  refusing.on("GET", "/files/pkg.AppImage", LoopbackReply::text(416, ""));
  fs::remove(target());
  TempFolder::write(part(), bytes.substr(0, 1000));
  update.downloadUrl = refusing.url("/files/pkg.AppImage");
  try {
    download();
    FAIL() << "downloaded";
  } catch (const app::UpdateRejected&) {
    FAIL() << "a refused range is not a verification failure";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "range not satisfiable");
  }
  EXPECT_EQ(refusing.requests().size(), 2u);
  EXPECT_TRUE(refusing.requests()[0].header("range"));
  EXPECT_FALSE(refusing.requests()[1].header("range"));
}

TEST_F(UpdateDownloadTest, CorruptPackagesAreDeleted) {
  // Longer than announced.
  host.extra = "more";
  auto e = rejectedBy([&] { download(); });
  EXPECT_EQ(e.reason(), app::UpdateRejectReason::sizeMismatch);
  EXPECT_EQ(e.detail(), "larger than announced");
  EXPECT_FALSE(fs::exists(part()));

  // Wrong hash.
  host.extra.clear();
  update.release.sha256 = std::string(64, 'a');
  e = rejectedBy([&] { download(); });
  EXPECT_EQ(e.reason(), app::UpdateRejectReason::hashMismatch);
  EXPECT_STREQ(e.what(), "UpdateRejected(hashMismatch)");
  EXPECT_FALSE(fs::exists(part()));
  EXPECT_FALSE(fs::exists(target()));

  // A package shorter than announced.
  update.release.sha256 = updatetest::sha256Hex(bytes);
  update.release.sizeBytes += 5;
  e = rejectedBy([&] { download(); });
  EXPECT_EQ(e.reason(), app::UpdateRejectReason::sizeMismatch);
  EXPECT_EQ(e.detail(), std::to_string(bytes.size()) + " != " + std::to_string(bytes.size() + 5));
}

TEST_F(UpdateDownloadTest, CompletePartFileIsVerifiedWithoutFetching) {
  TempFolder::write(part(), bytes);
  EXPECT_EQ(TempFolder::read(download()), bytes);
  EXPECT_EQ(fetches(), 0u);

  // A full-length part file with the wrong content is not trusted.
  fs::remove(target());
  std::string wrong = bytes;
  wrong[10] ^= 0x55;
  TempFolder::write(part(), wrong);
  EXPECT_EQ(rejectedBy([&] { download(); }).reason(), app::UpdateRejectReason::hashMismatch);
  EXPECT_FALSE(fs::exists(part()));

  // A finished package that no longer verifies is replaced.
  TempFolder::write(target(), wrong);
  EXPECT_EQ(TempFolder::read(download()), bytes);
  EXPECT_EQ(fetches(), 1u);
}

}  // namespace
