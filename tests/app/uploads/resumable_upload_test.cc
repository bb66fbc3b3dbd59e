// Resumable uploads against a scripted loopback backend: the session request, chunks at
// the offsets the server confirms, offset conflicts, broken connections with their
// progress question and stall count, refusals, and the cases that fall back to a
// one-shot upload.
#include <async/run_sync.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <http/http_client.h>
#include <http/http_exception.h>
#include <support/loopback_server.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "base/api/api_failure.h"
#include "data/uploads/resumable_upload.h"

using fw::Json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

namespace {

// Both the smallest size that asks for a session and the chunk size used when the session names
// none. One byte less goes the one-shot way.
constexpr std::size_t kMiB = 1048576;
const std::string kSession = "/api/v1/uploads";
const std::string kUpload = "/api/v1/uploads/up%201";  // the id "up 1" as one path segment

// Bytes that differ from position to position, so a chunk cut at the wrong place shows.
std::string fileOf(std::size_t size) {
  std::string bytes(size, '\0');
  // i * 131 alone repeats every 256 bytes, and 256 divides 1 MiB, so chunks cut at whole mebibytes
  // would look alike. Adding i / 7 breaks that: byte 0 is 0, but byte 1,048,576 is 149,796 & 0xFF
  // = 36.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
  return bytes;
}

// GLib hands back an allocated string that the caller owns, so it is copied before g_free.
std::string sha256Of(const std::string& bytes) {
  gchar* hex = g_compute_checksum_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(bytes.data()),
                                           bytes.size());
  std::string out = hex;
  g_free(hex);
  return out;
}

// Parsing an empty text would throw, so a request without a body gives a null value instead.
Json bodyOf(const RecordedRequest& r) { return r.body.empty() ? Json() : Json::parse(r.body); }

// Holds one scripted backend and one client for it. A case first adds routes with openWith,
// acceptChunks, completeWith or server().on, then runs upload or uploadFailure to the end, and
// last reads the recorded requests to see what was sent and in which order.
class ResumableUploadTest : public ::testing::Test {
 protected:
  ResumableUploadTest() { reset(); }

  // A fresh backend and client: the server's routes match in the order added, so a case
  // with other answers needs a server of its own.
  void reset() {
    // The old client goes before the server it was connected to.
    client.reset();
    backend = std::make_unique<testsupport::LoopbackServer>();
    fw::BaseOptions options;
    options.baseUrl = backend->url("/api/v1");
    client = std::make_unique<fw::HttpClient>(options);
    // A broken connection on the chunks that the test names: the exchange fails before it
    // reaches the server, as a refused or dropped connection does.
    client->addRequestInterceptor([this](fw::HttpRequest request) -> fw::Task<fw::HttpRequest> {
      // Counts down on PUT requests alone, so the session request, the progress question and the
      // completion still get through. A broken chunk is not recorded by the server and therefore
      // does not show in chunkOffsets.
      if (request.method == "PUT" && brokenChunks > 0) {
        --brokenChunks;
        throw fw::HttpException(fw::HttpErrorKind::connectionError, "connection reset", request);
      }
      co_return request;
    });
  }
  testsupport::LoopbackServer& server() const { return *backend; }

  void openWith(std::string answer) { server().on("POST", kSession, LoopbackReply::json(200, std::move(answer))); }
  // Every chunk answered with the end of what it carried.
  void acceptChunks() {
    server().on("PUT", kUpload, [](const RecordedRequest& r) {
      // A chunk at 1,048,576 that carries 1,048,576 bytes is answered with 2,097,152. A missing
      // offset counts as -1, which gives a position one short of the body's length instead of an
      // exception in the handler.
      const auto offset = std::stoll(r.queryValue("offset").value_or("-1"));
      return LoopbackReply::json(200, Json{{"received", offset + static_cast<long long>(r.body.size())}}.dump());
    });
  }
  void completeWith(std::string answer) {
    server().on("POST", kUpload + "/complete", LoopbackReply::json(200, std::move(answer)));
  }

  // Runs the upload to its end. An empty result means that no session was used and the caller
  // should send the file in one request; refusals and stalls come out as ApiFailure.
  std::optional<Json> upload(const std::string& bytes, std::optional<std::string> mime = "video/mp4",
                             Json fields = nullptr) {
    return fw::runSync(app::uploadResumably(bytes, *client, "clip.mp4", std::move(mime), "trip_media", "trip-9",
                                            std::move(fields)));
  }
  // Returns the failure so that the caller can look at its parts. If nothing was thrown, the test
  // is marked as failed and a placeholder with status -1 lets the caller's checks still run.
  app::ApiFailure uploadFailure(const std::string& bytes) {
    try {
      upload(bytes);
    } catch (const app::ApiFailure& failure) {
      return failure;
    }
    ADD_FAILURE() << "the upload did not fail with an ApiFailure";
    return app::ApiFailure(-1);
  }
  std::vector<std::string> chunkOffsets() const {
    std::vector<std::string> offsets;
    for (const auto& r : server().requests())
      if (r.method == "PUT") offsets.push_back(r.queryValue("offset").value_or("<none>"));
    return offsets;
  }

  // Declared before the client, so that the client is destroyed first.
  std::unique_ptr<testsupport::LoopbackServer> backend;
  std::unique_ptr<fw::HttpClient> client;
  // How many of the next chunks fail before they reach the server. reset() leaves it as it is.
  int brokenChunks = 0;
};

TEST_F(ResumableUploadTest, SmallFilesAndFilesWithoutTypeTakeTheOneShotWay) {
  openWith(R"({"uploadId":"up 1"})");
  // 1,048,575 bytes is one below the limit. The next call is large enough but has no MIME type.
  // Both must decide without asking the server, hence the empty request list.
  EXPECT_FALSE(upload(fileOf(kMiB - 1)).has_value());
  EXPECT_FALSE(upload(fileOf(2 * kMiB), std::nullopt).has_value());
  EXPECT_TRUE(server().requests().empty());
  // A session answer without a text id offers no session either.
  reset();
  server().on("POST", kSession, LoopbackReply::json(200, R"({"uploadId":17})"));
  EXPECT_FALSE(upload(fileOf(kMiB)).has_value());
  // The session was asked for once, and its unusable answer led to the fallback and not to a
  // second try.
  EXPECT_EQ(server().countOf("POST", kSession), 1u);
}

TEST_F(ResumableUploadTest, ThreeMebibytesGoInThreeChunksThenTheSessionCompletes) {
  const std::string bytes = fileOf(3 * kMiB);
  openWith(R"({"uploadId":"up 1"})");  // no chunkSize: 1 MiB chunks
  acceptChunks();
  completeWith(R"({"id":"media-4","url":"/m/4"})");
  Json fields = Json::object();
  fields["caption"] = "Coulage";
  // Field values travel as text, so 3 is expected as "3", and the null field below is left out
  // altogether.
  fields["seq"] = 3;
  fields["skipped"] = nullptr;

  auto answer = upload(bytes, "video/mp4", fields);

  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, Json::parse(R"({"id":"media-4","url":"/m/4"})"));
  const auto& requests = server().requests();
  // One session request, three chunks and one completion.
  ASSERT_EQ(requests.size(), 5u);
  Json expected = Json::object();
  expected["target"] = "trip_media";
  expected["targetId"] = "trip-9";
  expected["filename"] = "clip.mp4";
  expected["mimeType"] = "video/mp4";
  expected["sizeBytes"] = 3 * kMiB;
  expected["sha256"] = sha256Of(bytes);
  expected["fields"] = Json::parse(R"({"caption":"Coulage","seq":"3"})");
  // Compared as text, which also tells 3145728 from 3145728.0; the JSON values themselves would
  // compare equal.
  EXPECT_EQ(bodyOf(requests[0]).dump(), expected.dump());
  EXPECT_EQ(chunkOffsets(), (std::vector<std::string>{"0", "1048576", "2097152"}));
  // Request 0 opened the session, so request i carries the chunk that starts at (i - 1) MiB.
  for (std::size_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(requests[i].path, kUpload);
    EXPECT_EQ(requests[i].body, bytes.substr((i - 1) * kMiB, kMiB)) << "chunk " << i;
    EXPECT_EQ(requests[i].header("Content-Type").value_or(""), "application/octet-stream");
  }
  EXPECT_EQ(requests[4].method, "POST");
  EXPECT_EQ(requests[4].path, kUpload + "/complete");
  EXPECT_TRUE(requests[4].body.empty());
}

TEST_F(ResumableUploadTest, TheSessionsOwnPositionAndChunkSizeAreUsed) {
  struct Case {
    const char* name;
    std::string session;
    std::vector<std::string> offsets;
  };
  // 1,049,576 bytes: one default chunk and a rest of 1000.
  const std::size_t size = kMiB + 1000;
  // In the first row the server already holds the whole file, so no chunk goes out but the
  // completion still does. In the second, 1000.9 counts as 1000 and 524288.5 as 524288: the next
  // offset is 525,288, and the 524,288 bytes left fill exactly one more chunk. The third falls
  // back to 1 MiB chunks.
  const std::vector<Case> cases = {
      {"all received already", R"({"uploadId":"up 1","received":1049576})", {}},
      {"resumed part-way, real numbers by their integer part",
       R"({"uploadId":"up 1","received":1000.9,"chunkSize":524288.5})",
       {"1000", "525288"}},
      {"a chunk size that is not a number", R"({"uploadId":"up 1","chunkSize":"big"})", {"0", "1048576"}},
  };
  for (const auto& c : cases) {
    reset();
    server().on("POST", kSession, LoopbackReply::json(200, c.session));
    acceptChunks();
    // An empty completion must come back as an empty object, not as an empty optional, which would
    // tell the caller to send the file again in one request.
    completeWith("");
    auto answer = upload(fileOf(size));
    ASSERT_TRUE(answer.has_value()) << c.name;
    EXPECT_EQ(*answer, Json::object()) << c.name;  // a completion without a body
    EXPECT_EQ(chunkOffsets(), c.offsets) << c.name;
    EXPECT_EQ(server().countOf("POST", kUpload + "/complete"), 1u) << c.name;
  }
}

TEST_F(ResumableUploadTest, AnOffsetConflictMovesTheNextChunkToTheServersPosition) {
  const std::string bytes = fileOf(2 * kMiB);
  openWith(R"({"uploadId":"up 1"})");
  // The conflict puts the position at 500,000. A full chunk from there ends at 500,000 + 1,048,576
  // = 1,548,576, and the last one carries the remaining 548,576 bytes up to 2,097,152.
  server().on("PUT", kUpload,
            testsupport::LoopbackServer::sequence({LoopbackReply::json(409, R"({"error":"offset_mismatch","received":500000})"),
                                      LoopbackReply::json(200, R"({"received":1548576})"),
                                      LoopbackReply::json(200, R"({"received":2097152})")}));
  completeWith(R"({"ok":true})");
  ASSERT_TRUE(upload(bytes).has_value());
  EXPECT_EQ(chunkOffsets(), (std::vector<std::string>{"0", "500000", "1548576"}));
  // Request 0 is the session and request 1 the refused chunk, so request 2 must carry bytes cut
  // afresh at 500,000 and not the first chunk again.
  EXPECT_EQ(server().requests()[2].body, bytes.substr(500000, kMiB));
}

TEST_F(ResumableUploadTest, FourBrokenChunksWithoutProgressEndTheUpload) {
  openWith(R"({"uploadId":"up 1"})");
  server().on("GET", kUpload, LoopbackReply::json(200, R"({"received":0})"));
  acceptChunks();
  // Each break is followed by a progress question that finds 0 bytes. The fourth in a row ends the
  // upload, although acceptChunks would have taken a fifth try.
  brokenChunks = 4;
  auto failure = uploadFailure(fileOf(kMiB));
  EXPECT_EQ(failure.error().value_or("<none>"), "upload_incomplete");
  // No server answer caused this failure, so it has an error code but neither a status nor a
  // message.
  EXPECT_FALSE(failure.statusCode().has_value());
  EXPECT_FALSE(failure.message().has_value());
  EXPECT_EQ(server().countOf("GET", kUpload), 4u);
  EXPECT_EQ(server().countOf("POST", kUpload + "/complete"), 0u);
}

TEST_F(ResumableUploadTest, ThreeBrokenChunksThenProgressGoOnWithTheStallCountReset) {
  openWith(R"({"uploadId":"up 1","chunkSize":524288})");
  // The first question fails (an attempt without progress), the next two find nothing
  // new, and after the first chunk the server holds its half.
  int questions = 0;
  // Questions 1 to 3 belong to the breaks before the first chunk, and 4 to 6 to the breaks before
  // the second.
  server().on("GET", kUpload, [&questions](const RecordedRequest&) {
    ++questions;
    if (questions == 1) return LoopbackReply::json(503, "{}");
    return LoopbackReply::json(200, questions <= 3 ? R"({"received":0})" : R"({"received":524288})");
  });
  // Three more breaks after the first chunk: with the old count kept they would end it.
  server().on("PUT", kUpload, [this](const RecordedRequest& r) {
    // Set while the first chunk is being answered, so the breaks hit the second chunk. Six breaks
    // happen in all, but no more than three in a row without progress.
    if (r.queryValue("offset") == "0") brokenChunks = 3;
    const auto offset = std::stoll(r.queryValue("offset").value_or("-1"));
    return LoopbackReply::json(200, Json{{"received", offset + static_cast<long long>(r.body.size())}}.dump());
  });
  completeWith(R"({"id":"m"})");
  brokenChunks = 3;
  ASSERT_TRUE(upload(fileOf(kMiB)).has_value());
  // Broken tries are not recorded, so just the two chunks that arrived are listed.
  EXPECT_EQ(chunkOffsets(), (std::vector<std::string>{"0", "524288"}));
  EXPECT_EQ(questions, 6);
  EXPECT_EQ(server().countOf("POST", kUpload + "/complete"), 1u);
}

TEST_F(ResumableUploadTest, ARefusedChunkEndsTheUploadWithoutAskingTheServer) {
  openWith(R"({"uploadId":"up 1"})");
  // An answer with an error status is a refusal, unlike a broken connection: it ends the upload at
  // once, with neither a retry nor a progress question, and the server's message reaches the
  // caller.
  server().on("PUT", kUpload, LoopbackReply::json(500, R"({"message":"disk full"})"));
  auto failure = uploadFailure(fileOf(kMiB));
  EXPECT_EQ(failure.statusCode().value_or(0), 500);
  EXPECT_EQ(failure.message().value_or(""), "disk full");
  EXPECT_EQ(server().countOf("GET", kUpload), 0u);
  EXPECT_EQ(server().countOf("PUT", kUpload), 1u);
}

TEST_F(ResumableUploadTest, SessionRefusalsEitherFallBackOrFail) {
  struct Case {
    int status;
    bool fallsBack;
  };
  // 400, 404 and 405 are taken to mean that sessions are not offered, so the result is empty. 403
  // and 500 are real failures and must be thrown with their status and error code.
  for (const auto& c : std::vector<Case>{{400, true}, {404, true}, {405, true}, {403, false}, {500, false}}) {
    testsupport::LoopbackServer other;
    fw::BaseOptions options;
    options.baseUrl = other.url("/api/v1");
    fw::HttpClient otherClient(options);
    other.on("POST", kSession, LoopbackReply::json(c.status, R"({"error":"nope"})"));
    try {
      auto answer = fw::runSync(app::uploadResumably(fileOf(kMiB), otherClient, "f.pdf", "application/pdf",
                                                     "document_page", "d1"));
      // Reached when nothing was thrown, so a status that should have failed is caught here; the
      // handler below covers the opposite mistake.
      EXPECT_TRUE(c.fallsBack) << c.status << " should have failed";
      EXPECT_FALSE(answer.has_value()) << c.status;
    } catch (const app::ApiFailure& failure) {
      EXPECT_FALSE(c.fallsBack) << c.status << " should have fallen back";
      EXPECT_EQ(failure.statusCode().value_or(0), c.status);
      EXPECT_EQ(failure.error().value_or(""), "nope");
    }
    // Neither outcome asks for the session a second time.
    EXPECT_EQ(other.requests().size(), 1u) << c.status;
  }
}

}  // namespace
