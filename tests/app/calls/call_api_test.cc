// The call REST client against a loopback server: every operation in both variants
// (path, body, query), the answer check, and the upload of a recorded leg.
#include <async/run_sync.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <http/http_exception.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/support/auth_harness.h"
#include "data/calls/call_api.h"
#include "support/form_parts.h"

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

namespace call_api_testing {

constexpr const char* kCallAnswer = R"({"call": {"id": "c/1", "status": "accepted"}})";

class CallApiTest : public ::testing::Test {
 protected:
  CallApiTest() {
    h.storeTokens();
    api = h.container().read(app::apiProvider);
  }
  // Routes match in the order added: this one goes after a test's own.
  void answerEveryCall() { h.server.on("*", "/api/v1/*", LoopbackReply::json(200, kCallAnswer)); }
  // Needs at least one recorded request, as back() on an empty list is undefined.
  const RecordedRequest& last() { return h.server.requests().back(); }

  // The file name is fixed, so a second call in the same test writes to the same path. The stream
  // is a temporary: it is flushed and closed at the end of its statement, before the path is
  // handed out.
  std::filesystem::path leg(const std::string& bytes) {
    const std::filesystem::path path = dir / "call_near_1.m4a";
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // The body runs before the members are destroyed, so dir is still valid here. It also clears
  // legs that a test left on disk.
  ~CallApiTest() override { std::filesystem::remove_all(dir); }

  apptest::AuthHarness h;
  std::shared_ptr<app::KavriApi> api;
  // g_dir_make_tmp returns a string the caller owns; it is copied into the path before being
  // freed. Each fixture gets its own directory, so tests running side by side do not share the
  // fixed leg name.
  std::filesystem::path dir = [] {
    char* made = g_dir_make_tmp("calls-XXXXXX", nullptr);
    std::filesystem::path p(made);
    g_free(made);
    return p;
  }();
};

// The call takes the base type, so one table can run against both the staff and the customer
// variant.
struct Operation {
  const char* name;
  std::function<void(const app::CallApi&)> run;
  const char* method;
  const char* path;  // under the variant's base; a leading "!" marks the fixed "/calls"
  const char* body;
};

}  // namespace call_api_testing

using call_api_testing::CallApiTest;
using call_api_testing::Operation;

TEST_F(CallApiTest, EveryOperationInBothVariants) {
  // In the accept rows the flags after the id are invite, record and transfer, in that order.
  // "record" is sent even when false, while a false invite or transfer is left out. A blank quick
  // reply gives an empty body, and a real one is trimmed.
  const Operation operations[] = {
      {"create", [](const app::CallApi& c) { fw::runSync(c.create("u2", "o1")); }, "POST", "!",
       R"({"orgId":"o1","calleeId":"u2","type":"audio"})"},
      {"accept plain", [](const app::CallApi& c) { fw::runSync(c.accept("c/1", false, true, false)); }, "POST",
       "/c%2F1/accept", R"({"record":true})"},
      {"accept invite", [](const app::CallApi& c) { fw::runSync(c.accept("c1", true, false, true)); }, "POST",
       "/c1/accept", R"({"record":false,"invite":true,"transfer":true})"},
      {"reject blank", [](const app::CallApi& c) { fw::runSync(c.reject("c?1", "   ")); }, "POST", "/c%3F1/reject", ""},
      {"reject reply", [](const app::CallApi& c) { fw::runSync(c.reject("c1", "  Je rappelle ")); }, "POST",
       "/c1/reject", R"({"quickReply":"Je rappelle"})"},
      {"end", [](const app::CallApi& c) { fw::runSync(c.end("c1")); }, "POST", "/c1/end", ""},
      {"get", [](const app::CallApi& c) { fw::runSync(c.getCall("c1")); }, "GET", "/c1", ""},
      {"invite", [](const app::CallApi& c) { fw::runSync(c.invite("c1", "u5", false)); }, "POST", "/c1/invite",
       R"({"userId":"u5"})"},
      {"transfer", [](const app::CallApi& c) { fw::runSync(c.invite("c1", "u5", true)); }, "POST", "/c1/invite",
       R"({"userId":"u5","transfer":true})"},
      {"candidates", [](const app::CallApi& c) { fw::runSync(c.candidates("c1")); }, "GET", "/c1/candidates", ""},
      {"ice servers", [](const app::CallApi& c) { fw::runSync(c.iceServers()); }, "GET", "/ice-servers", ""},
      {"history", [](const app::CallApi& c) { fw::runSync(c.history()); }, "GET", "/history", ""},
  };
  answerEveryCall();
  const app::StaffCallApi staff(api);
  const app::ClientCallApi client(api);
  // The casts give both list elements the same pointer type; without them the braced list has no
  // common type to deduce.
  for (const app::CallApi* variant :
       {static_cast<const app::CallApi*>(&staff), static_cast<const app::CallApi*>(&client)}) {
    for (const Operation& op : operations) {
      SCOPED_TRACE(variant->basePath() + " " + op.name);
      const std::size_t before = h.server.requests().size();
      op.run(*variant);
      // Exactly one request per operation. It is an ASSERT because, had nothing been sent, last()
      // would return the previous operation's request.
      ASSERT_EQ(h.server.requests().size(), before + 1);
      // For "accept plain" the customer variant gives /api/v1/client/calls/c%2F1/accept, while
      // "create" gives /api/v1/calls in both variants.
      const std::string path = op.path[0] == '!' ? "/api/v1/calls" : "/api/v1" + variant->basePath() + op.path;
      EXPECT_EQ(last().method, op.method);
      EXPECT_EQ(last().path, path);
      EXPECT_EQ(last().body, op.body);
      EXPECT_EQ(last().rawQuery, std::string(op.name) == "history" ? "take=10" : "");
    }
  }
  EXPECT_EQ(staff.basePath(), "/calls");
  EXPECT_EQ(client.basePath(), "/client/calls");
}

TEST_F(CallApiTest, IdsThatCannotBeOneSegmentSendNothing) {
  const app::StaffCallApi calls(api);
  // An empty id would leave an empty segment. The dot ids survive percent-encoding unchanged, and
  // URL normalisation would resolve them: /calls/../end becomes /end.
  for (const char* id : {"", ".", ".."}) {
    EXPECT_THROW(fw::runSync(calls.end(id)), std::invalid_argument) << id;
    // A missing file alone makes an upload return quietly, so the exception here shows that the id
    // is checked before the file is looked at.
    EXPECT_THROW(fw::runSync(calls.uploadRecording(id, 10, "/nowhere", "near")), std::invalid_argument) << id;
  }
  EXPECT_TRUE(h.server.requests().empty());
}

TEST_F(CallApiTest, AnswersWithoutAUsableCallFailAsAConnectionError) {
  // These routes must precede answerEveryCall, or its wildcard would answer first with a good
  // call. They cover an empty id, a missing "call" member and an empty body.
  h.server.on("POST", "/api/v1/client/calls/c1/end", LoopbackReply::json(200, R"({"call": {"id": ""}})"));
  h.server.on("GET", "/api/v1/client/calls/c1", LoopbackReply::json(200, R"({"ok": true})"));
  h.server.on("POST", "/api/v1/client/calls/c2/end", LoopbackReply::text(200, ""));
  answerEveryCall();
  const app::ClientCallApi calls(api);
  const std::function<void()> runs[] = {[&] { fw::runSync(calls.end("c1")); },
                                        [&] { fw::runSync(calls.getCall("c1")); },
                                        [&] { fw::runSync(calls.end("c2")); }};
  for (const auto& run : runs) {
    try {
      run();
      ADD_FAILURE() << "an answer without a call passed";
    } catch (const fw::HttpException& e) {
      // The kind differs from the agreement client's badResponse for the same sort of answer. The
      // path reported is the variant's base, without the call id.
      EXPECT_EQ(e.kind(), fw::HttpErrorKind::connectionError);
      EXPECT_EQ(e.request().path, "/client/calls");
    }
  }
  const app::VoipCall read = fw::runSync(calls.accept("c3", false, false, false));
  // The request was for c3 but the record says "c/1": the id is taken from the answer, not from
  // the argument.
  EXPECT_EQ(read.id, "c/1");
  EXPECT_EQ(read.status, app::CallStatus::accepted);
}

TEST_F(CallApiTest, ListsReadTheirMembers) {
  // The entry with an empty id and the bare number are skipped, leaving "a" and "b", so index 1
  // below is "b". One bad entry does not fail the list.
  h.server.on("GET", "/api/v1/calls/history",
              LoopbackReply::json(200, R"({"calls": [{"id": "a"}, {"id": ""}, 4, {"id": "b", "status": "missed"}]})"));
  h.server.on("GET", "/api/v1/calls/ice-servers",
              LoopbackReply::json(200, R"({"iceServers": [{"urls": "stun:s"}, {"urls": []}]})"));
  h.server.on("GET", "/api/v1/calls/c1/candidates",
              LoopbackReply::json(200, R"({"candidates": [{"userId": "u1", "name": "Lina"}, {"name": "x"}]})"));
  // A "candidates" member that is no list reads as an empty list, not as a failed answer.
  h.server.on("GET", "/api/v1/calls/c2/candidates", LoopbackReply::json(200, R"({"candidates": {}})"));
  const app::StaffCallApi calls(api);
  const auto history = fw::runSync(calls.history());
  // An ASSERT, since history[1] would be out of range on a shorter list.
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[1].status, app::CallStatus::missed);
  EXPECT_EQ(fw::runSync(calls.iceServers()).size(), 1u);
  EXPECT_EQ(fw::runSync(calls.candidates("c1")), (std::vector<app::CallCandidate>{{"u1", "Lina"}}));
  EXPECT_TRUE(fw::runSync(calls.candidates("c2")).empty());
}

TEST_F(CallApiTest, UploadSendsTheLegAndDeletesItOnlyAfterSuccess) {
  // Added before the wildcard so that c2 is refused. In the other order the upload would succeed
  // and its file would be deleted.
  h.server.on("POST", "/api/v1/calls/c2/recording", LoopbackReply::json(409, R"({"error": "recording_disabled"})"));
  answerEveryCall();
  const app::ClientCallApi calls(api);
  const auto path = leg("AAC-bytes");
  fw::runSync(calls.uploadRecording("c/1", 61250, path.string(), "far"));
  const RecordedRequest& sent = last();
  EXPECT_EQ(sent.method, "POST");
  EXPECT_EQ(sent.path, "/api/v1/calls/c%2F1/recording") << "the fixed path in the customer variant too";
  EXPECT_EQ(sent.rawQuery, "side=far&durationMs=61250");
  const auto parts = testsupport::formPartsOf(sent);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0].name, "audio");
  // The part is named after the side argument, not after the file on disk, which is
  // call_near_1.m4a.
  EXPECT_EQ(parts[0].fileName, "far.m4a");
  EXPECT_EQ(parts[0].bytes, "AAC-bytes");
  EXPECT_FALSE(std::filesystem::exists(path)) << "deleted once the server took it";

  // The first upload removed the file, so this creates it anew under the same path.
  const auto kept = leg("again");
  try {
    fw::runSync(calls.uploadRecording("c2", std::nullopt, kept.string(), "near"));
    ADD_FAILURE() << "a refused upload passed";
  } catch (const fw::HttpException& e) {
    EXPECT_EQ(e.statusCode(), 409);
    // The upload carries its own limits, two minutes to send and one to receive, read here from
    // the request kept in the failure.
    EXPECT_EQ(e.request().sendTimeout, std::chrono::milliseconds(120000));
    EXPECT_EQ(e.request().receiveTimeout, std::chrono::milliseconds(60000));
  }
  EXPECT_EQ(last().rawQuery, "side=near") << "no duration, no durationMs";
  EXPECT_TRUE(std::filesystem::exists(kept)) << "a refused upload leaves the file";

  const std::size_t before = h.server.requests().size();
  // The wildcard would have accepted c3, so the unchanged count shows the client stopped by
  // itself. It does so without an exception, which would fail this test.
  fw::runSync(calls.uploadRecording("c3", 5, (dir / "missing.m4a").string(), "near"));
  EXPECT_EQ(h.server.requests().size(), before) << "no file, nothing sent";
}
