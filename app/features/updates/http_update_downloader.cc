#include "features/updates/http_update_downloader.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "files/owner_only_files.h"
#include "features/updates/update_rejected.h"

namespace app {

namespace {

namespace fs = std::filesystem;

std::int64_t lengthOf(const fs::path& file) {
  std::error_code ec;
  const auto size = fs::file_size(file, ec);
  return ec ? 0 : static_cast<std::int64_t>(size);
}

// Where the body goes while it arrives. The client hands over the body before it tells
// the status, so the bytes are placed as a resumed request expects them (after what is
// there); once the head is known, a server that sent the whole file instead has its bytes
// moved to the front (see settleWholeFile).
struct BodySink {
  fs::path file;
  std::int64_t have = 0;
  std::int64_t expected = 0;
  std::int64_t bodyBytes = 0;
  HttpUpdateDownloader::Progress progress;
  std::ofstream out;

  void open() {
    fw::OwnerOnlyFiles::createFile(file.string());
    out.open(file, std::ios::binary | (have > 0 ? std::ios::app : std::ios::trunc));
    if (!out) throw fs::filesystem_error("cannot write", file, std::make_error_code(std::errc::io_error));
    report();
  }

  void write(std::string_view chunk) {
    if (!out.is_open()) open();
    bodyBytes += static_cast<std::int64_t>(chunk.size());
    // Longer than the whole package whichever way the server answered.
    if (bodyBytes > expected) throw UpdateRejected(UpdateRejectReason::sizeMismatch, "larger than announced");
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (!out) throw fs::filesystem_error("cannot write", file, std::make_error_code(std::errc::io_error));
    report();
  }

  void report() const {
    if (progress) progress(std::min(have + bodyBytes, expected), expected);
  }

  void close() {
    if (!out.is_open()) return;
    out.flush();
    const bool ok = static_cast<bool>(out);
    out.close();
    if (!ok) throw fs::filesystem_error("cannot write", file, std::make_error_code(std::errc::io_error));
  }
};

// The server ignored the range and sent the whole file after the bytes that were there.
void settleWholeFile(const fs::path& file, std::int64_t have) {
  const fs::path moved = fs::path(file).concat(".whole");
  {
    std::ifstream in(file, std::ios::binary);
    fw::OwnerOnlyFiles::createFile(moved.string());
    std::ofstream out(moved, std::ios::binary | std::ios::trunc);
    if (!in || !out) throw fs::filesystem_error("cannot rewrite", file, std::make_error_code(std::errc::io_error));
    in.seekg(have);
    out << in.rdbuf();
    out.flush();
    if (!out) throw fs::filesystem_error("cannot rewrite", moved, std::make_error_code(std::errc::io_error));
  }
  fs::rename(moved, file);
}

bool appendsAt(const fw::HttpResponse& response, std::int64_t have) {
  if (have <= 0 || response.status != 206) return false;
  const std::string range = response.headers.get("content-range").value_or("");
  return range.starts_with("bytes " + std::to_string(have) + "-");
}

// Thrown from a plain function: GCC 12 miscompiles a throw right after a co_await.
[[noreturn]] void refuseRange() { throw std::runtime_error("range not satisfiable"); }

}  // namespace

HttpUpdateDownloader::HttpUpdateDownloader()
    : client_(std::make_unique<fw::HttpClient>(fw::BaseOptions{
          .baseUrl = {},
          .connectTimeout = std::chrono::seconds(20),
          .sendTimeout = std::chrono::milliseconds(0),
          .receiveTimeout = std::chrono::seconds(60),
          .headers = {},
      })) {}

HttpUpdateDownloader::~HttpUpdateDownloader() { client_->cancelAll(); }

fw::Task<void> HttpUpdateDownloader::fetch(std::string url, std::filesystem::path partFile, fw::Cancellable cancel,
                                           std::int64_t expectedSize, Progress onProgress) {
  auto first = attempt(url, partFile, cancel, expectedSize, onProgress, true);
  const Outcome resumed = co_await std::move(first);
  if (resumed == Outcome::done) co_return;
  auto second = attempt(url, partFile, cancel, expectedSize, onProgress, false);
  const Outcome whole = co_await std::move(second);
  if (whole == Outcome::done) co_return;
  refuseRange();
}

fw::Task<HttpUpdateDownloader::Outcome> HttpUpdateDownloader::attempt(std::string url, std::filesystem::path partFile,
                                                                      fw::Cancellable cancel, std::int64_t expectedSize,
                                                                      Progress onProgress, bool resume) {
  std::int64_t have = lengthOf(partFile);
  if (!resume || have > expectedSize) {
    std::error_code ignored;
    fs::remove(partFile, ignored);
    have = 0;
  }
  if (have > 0 && have == expectedSize) co_return Outcome::done;

  auto sink = std::make_shared<BodySink>();
  sink->file = partFile;
  sink->have = have;
  sink->expected = expectedSize;
  sink->progress = onProgress;

  fw::HttpRequest request = fw::HttpRequest::get(url);
  request.cancellable = cancel;
  if (have > 0) request.headers.set("range", "bytes=" + std::to_string(have) + "-");
  request.acceptStatus = [](int status) { return status == 200 || status == 206 || status == 416; };
  request.onBodyChunk = [sink](std::string_view chunk) { sink->write(chunk); };

  auto exchange = client_->fetch(std::move(request));
  fw::HttpResponse response = co_await std::move(exchange);
  sink->close();

  if (response.status == 416) {
    // Whatever the refusal carried as a body is not package data.
    if (fs::exists(partFile)) fs::resize_file(partFile, static_cast<std::uintmax_t>(have));
    if (!resume) refuseRange();
    co_return Outcome::restartWithoutResume;
  }
  if (response.status == 206 && !appendsAt(response, have)) {
    if (resume) co_return Outcome::restartWithoutResume;
    throw std::runtime_error("partial answer to a whole-file request");
  }
  if (response.status == 206) {
    if (have + sink->bodyBytes > expectedSize)
      throw UpdateRejected(UpdateRejectReason::sizeMismatch, "larger than announced");
  } else if (have > 0) {
    settleWholeFile(partFile, have);
  }
  if (!sink->out.is_open() && sink->bodyBytes == 0 && have == 0) {
    // An empty whole-file answer still leaves an (empty) part file to verify.
    fw::OwnerOnlyFiles::createFile(partFile.string());
    std::ofstream(partFile, std::ios::binary | std::ios::trunc);
    sink->report();
  }
  co_return Outcome::done;
}

}  // namespace app
