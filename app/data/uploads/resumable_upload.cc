/*
 * Sends one file in a chain of requests: a POST opens a session, PUTs carry the chunks, a GET asks
 * for the position after a broken chunk, and a last POST completes it. One UploadSession passes
 * from opening to completion, and its `received` is the only record of progress. The helpers
 * mostly let HTTP errors through, and uploadResumably turns them into ApiFailure in one place. An
 * empty result arises only before the first chunk is sent, so the caller can then start over in
 * one piece.
 */
#include "data/uploads/resumable_upload.h"

#include <http/http_client.h>
#include <http/http_exception.h>
#include <json/json_members.h>
#include <json/json_numbers.h>
#include <json/json_text.h>
#include <sodium.h>

#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "base/api/answer_json.h"
#include "base/api/api_failure.h"
#include "base/api/record_route.h"

namespace app {

namespace {

// In bytes. The test is "less than", so a file of exactly 1048576 bytes takes the resumable way
// and one of 1048575 does not.
constexpr std::int64_t kMinimumSize = 1048576;
constexpr std::int64_t kDefaultChunkSize = 1048576;
// Counts chunks in a row without progress: three are tolerated and the fourth ends the upload.
constexpr int kStallLimit = 4;

// `uploadId` and `chunkSize` stay as openSession set them; sendChunks overwrites `received` after
// each chunk.
struct UploadSession {
  std::string uploadId;
  std::int64_t received = 0;
  std::int64_t chunkSize = kDefaultChunkSize;
};

std::string sha256Hex(const std::string& bytes) {
  // sodium_init gives 1 when the library is already set up, so only a negative result is a failure
  // and repeated calls do no harm.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  // Two hex digits for each of the 32 digest bytes, plus the terminating zero that sodium_bin2hex
  // writes: 65 characters.
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

fw::Json bodyOf(const fw::HttpResponse& response) { return answerJsonOrNull(response); }

// Anything but an object, the default null included, gives an empty object, so the request's
// "fields" is an object in every case.
fw::Json formFields(const fw::Json& fields) {
  fw::Json out = fw::Json::object();
  if (!fields.is_object()) return out;
  for (auto it = fields.begin(); it != fields.end(); ++it)
    if (!it.value().is_null()) out[it.key()] = fw::textOf(it.value());
  return out;
}

std::string uploadPath(const std::string& uploadId) { return requestPath("/uploads/", uploadId); }

// The 409 answer that tells where the server really is.
std::optional<std::int64_t> offsetConflict(const fw::HttpException& error) {
  if (error.statusCode() != 409 || !error.response()) return std::nullopt;
  const fw::Json body = bodyOf(*error.response());
  // A 409 for another reason carries no position to resume from, so it is left to sendChunk's
  // general error handling.
  if (fw::json::optionalString(body, "error") != "offset_mismatch") return std::nullopt;
  return fw::json::optionalTruncatedNumber(body, "received");
}

fw::Task<std::optional<UploadSession>> openSession(fw::HttpClient& client, fw::Json request,
                                                   fw::Cancellable cancellable) {
  fw::HttpResponse response;
  try {
    auto sending =
        client.fetch(fw::HttpRequest::post("/uploads", fw::HttpBody::json(request)).withCancellable(cancellable));
    response = co_await std::move(sending);
  } catch (const fw::HttpException& e) {
    const auto status = e.statusCode();
    // The server takes no resumable uploads for this target.
    if (status == 400 || status == 404 || status == 405) co_return std::nullopt;
    throw;
  }
  const fw::Json body = bodyOf(response);
  auto uploadId = fw::json::optionalString(body, "uploadId");
  // An accepted request without an "uploadId" string counts as no session, just like the refusals
  // above.
  if (!uploadId) co_return std::nullopt;
  UploadSession session;
  session.uploadId = std::move(*uploadId);
  // The server may already hold part of the file; a "received" of 2097152 makes the first chunk
  // start there instead of at 0.
  session.received = fw::json::optionalTruncatedNumber(body, "received").value_or(0);
  session.chunkSize = fw::json::optionalTruncatedNumber(body, "chunkSize").value_or(kDefaultChunkSize);
  // A chunk size of zero or less would never move; the default keeps the upload going.
  if (session.chunkSize <= 0) session.chunkSize = kDefaultChunkSize;
  co_return session;
}

// The server's position after a broken chunk; none when the question fails too.
fw::Task<std::optional<std::int64_t>> askProgress(fw::HttpClient& client, std::string uploadId,
                                                  fw::Cancellable cancellable) {
  // Only HTTP failures turn into "no answer"; other exceptions go on to the caller.
  try {
    auto asking = client.fetch(fw::HttpRequest::get(uploadPath(uploadId)).withCancellable(cancellable));
    fw::HttpResponse response = co_await std::move(asking);
    co_return fw::json::optionalTruncatedNumber(bodyOf(response), "received");
  } catch (const fw::HttpException&) {
    co_return std::nullopt;
  }
}

// Where the server stands after one chunk from `offset` to `end`.
fw::Task<std::int64_t> sendChunk(fw::HttpClient& client, const std::string& bytes, const UploadSession& session,
                                 std::int64_t offset, std::int64_t end, fw::Cancellable cancellable) {
  // The chunk is copied out of `bytes`. `offset` must not lie beyond the end of the file, or
  // substr throws; the loop in sendChunks ensures that.
  fw::HttpRequest request = fw::HttpRequest::put(
      uploadPath(session.uploadId),
      fw::HttpBody::bytes(bytes.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(end - offset)),
                          "application/octet-stream"));
  request.query = {{"offset", std::to_string(offset)}};
  request.sendTimeout = std::chrono::seconds(120);
  request.receiveTimeout = std::chrono::seconds(60);
  request.cancellable = cancellable;
  try {
    auto sending = client.fetch(std::move(request));
    fw::HttpResponse response = co_await std::move(sending);
    // A successful answer without a position counts the whole chunk as received.
    co_return fw::json::optionalTruncatedNumber(bodyOf(response), "received").value_or(end);
  } catch (const fw::HttpException& e) {
    // This comes before the general test because a conflict has a status code too, and its
    // position is used instead of failing the upload.
    if (auto received = offsetConflict(e)) co_return *received;
    // A refusal with a status ends the upload, unless it counts as a connectivity error; an error
    // without a status goes on to the progress question.
    if (!isConnectivityError(e) && e.statusCode()) throw;
  }
  // A broken connection or a time-out: the server says how much of the chunk it kept.
  fw::throwIfCancelled(cancellable);
  // When the position stays unknown, `offset` is returned, so sendChunks counts a stall and sends
  // the same chunk again.
  auto asking = askProgress(client, session.uploadId, cancellable);
  auto progress = co_await std::move(asking);
  co_return progress.value_or(offset);
}

// Holds `bytes` and `session` by reference, so both must outlive the task; uploadResumably keeps
// them in its own frame while it waits.
fw::Task<void> sendChunks(fw::HttpClient& client, const std::string& bytes, UploadSession& session,
                          fw::Cancellable cancellable) {
  const auto total = static_cast<std::int64_t>(bytes.size());
  int stalls = 0;
  // With 2621440 bytes and chunks of 1048576, the ranges are 0 to 1048576, 1048576 to 2097152, and
  // 2097152 to 2621440. A session that already holds everything skips the loop and goes straight
  // to completion.
  while (session.received < total) {
    // A position the server moved backwards, or below zero, is sent again from there.
    const std::int64_t offset = std::max<std::int64_t>(session.received, 0);
    const std::int64_t end = std::min(offset + session.chunkSize, total);
    auto sending = sendChunk(client, bytes, session, offset, end, cancellable);
    session.received = co_await std::move(sending);
    // askProgress swallows HTTP failures, so a cancel during it can look like an ordinary
    // position; without this check another chunk could follow.
    fw::throwIfCancelled(cancellable);
    // A step forward of a single byte clears the count, while standing still or moving backwards
    // adds one.
    stalls = session.received > offset ? 0 : stalls + 1;
    if (stalls >= kStallLimit) throw ApiFailure(std::nullopt, std::nullopt, "upload_incomplete");
  }
}

fw::Task<fw::Json> completeSession(fw::HttpClient& client, std::string uploadId, fw::Cancellable cancellable) {
  auto completing =
      client.fetch(fw::HttpRequest::post(uploadPath(uploadId) + "/complete").withCancellable(std::move(cancellable)));
  fw::HttpResponse response = co_await std::move(completing);
  fw::Json body = bodyOf(response);
  // A body of another kind, such as a list, also becomes an empty object.
  co_return body.is_object() ? body : fw::Json::object();
}

}  // namespace

fw::Task<std::optional<fw::Json>> uploadResumably(std::string bytes, fw::HttpClient& client, std::string filename,
                                                  std::optional<std::string> mimeType, std::string target,
                                                  std::string targetId, fw::Json fields, fw::Cancellable cancellable) {
  // Tested before hashing, so a file that does not qualify costs neither the digest nor a request.
  if (static_cast<std::int64_t>(bytes.size()) < kMinimumSize || !mimeType) co_return std::nullopt;
  fw::Json request = fw::Json::object();
  request["target"] = target;
  request["targetId"] = targetId;
  request["filename"] = filename;
  request["mimeType"] = *mimeType;
  request["sizeBytes"] = static_cast<std::int64_t>(bytes.size());
  request["sha256"] = sha256Hex(bytes);
  request["fields"] = formFields(fields);
  try {
    auto opening = openSession(client, std::move(request), cancellable);
    auto session = co_await std::move(opening);
    if (!session) co_return std::nullopt;
    auto sending = sendChunks(client, bytes, *session, cancellable);
    co_await std::move(sending);
    auto completing = completeSession(client, session->uploadId, cancellable);
    fw::Json answer = co_await std::move(completing);
    co_return answer;
  } catch (const fw::HttpException& e) {
    // A cancel has precedence: if it surfaced as an HTTP error, the caller would otherwise get an
    // ApiFailure for it.
    fw::throwIfCancelled(cancellable);
    throw ApiFailure::fromHttpError(e);
  }
}

}  // namespace app
