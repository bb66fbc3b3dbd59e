// Permission snapshots over a scripted backend and a secret store from a map.
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <http/http_client.h>
#include <support/fake_secret_store.h>
#include <support/loopback_server.h>

#include <nlohmann/json.hpp>

#include <chrono>

#include "data/sync/permission_snapshots.h"

using fw::Json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

namespace {

using Clock = std::chrono::system_clock;

// The clock given to every PermissionSnapshots here, and the base of the expiry times that store()
// writes, so the expiry limits can be tested to the second without waiting.
const Clock::time_point kNow = Clock::time_point(std::chrono::seconds(1'800'000'000));

class SnapshotsTest : public ::testing::Test {
 protected:
  SnapshotsTest() {
    // The route calls through the member answer at each request, so a test can change the reply
    // later by assigning answer, without registering the route again.
    server.on("POST", "/api/v1/security/devices", [this](const RecordedRequest& r) { return answer(r); });
    fw::BaseOptions options;
    options.baseUrl = server.url("/api/v1");
    client = std::make_shared<fw::HttpClient>(options);
  }
  // Each call builds a new object, so the state that a test carries from one call to the next is
  // what lies in secrets.values.
  app::PermissionSnapshots snapshots() {
    return app::PermissionSnapshots(client, fw::SecretStorageClient(messenger), [] { return kNow; });
  }
  // Writes the snapshot in the class's own JSON form under the organisation's key, replacing any
  // earlier one. A negative expiresIn gives a snapshot that has already expired.
  void store(const std::string& org, const std::string& token, std::chrono::seconds expiresIn) {
    secrets.values["local_first.snapshot." + org] = app::PermissionSnapshot{token, org, kNow + expiresIn}.toJson().dump();
  }
  static LoopbackReply granted(const std::string& org, const std::string& token) {
    return LoopbackReply::json(
        200, Json{{"snapshot", {{"token", token}, {"orgId", org}, {"expiresAt", "2099-01-01T00:00:00Z"}}}}.dump());
  }

  testsupport::LoopbackServer server;
  engine::Messenger messenger;
  // Built on messenger, so it must stay declared after it.
  testsupport::FakeSecretStore secrets{messenger};
  std::shared_ptr<fw::HttpClient> client;
  testsupport::LoopbackHandler answer = [](const RecordedRequest&) { return granted("o1", "fresh"); };
};

}  // namespace

TEST_F(SnapshotsTest, AStoredTokenIsUsedUntilTwoMinutesBeforeItExpires) {
  struct Case {
    std::chrono::seconds expiresIn;
    const char* token;
    std::size_t registrations;
  };
  // A stored token serves only while more than 120 seconds remain: at 121 it is used with no
  // request, at exactly 120 it is replaced through one registration, as is one that expired 5
  // seconds ago.
  const Case cases[] = {{std::chrono::seconds(121), "stored", 0}, {std::chrono::seconds(120), "fresh", 1},
                        {std::chrono::seconds(-5), "fresh", 1}};
  for (const auto& c : cases) {
    // The expected counts are for one case alone; without this the third case would count the
    // second one's registration too.
    server.clearRequests();
    // Also overwrites the fresh snapshot left by the case before, which runs until 2099 and would
    // otherwise be used.
    store("o1", "stored", c.expiresIn);
    auto current = fw::runSync(snapshots().current("o1"));
    ASSERT_TRUE(current);
    EXPECT_EQ(current->token, c.token);
    EXPECT_EQ(server.countOf("POST", "/api/v1/security/devices"), c.registrations);
  }
  EXPECT_EQ(Json::parse(secrets.values.at("local_first.snapshot.o1"))["token"], "fresh");
}

TEST_F(SnapshotsTest, RegistrationSendsTheDeviceAndKeepsOnlyASnapshotOfThatOrganisation) {
  // Stored text that does not parse counts as no snapshot: current() registers instead of failing.
  secrets.values["local_first.snapshot.o1"] = "{not json";
  auto first = fw::runSync(snapshots().current("o1"));
  ASSERT_TRUE(first);
  const Json body = Json::parse(server.requests().at(0).body);
  EXPECT_EQ(body["orgId"], "o1");
  EXPECT_EQ(body["platform"], "desktop");
  EXPECT_EQ(body["appProfile"], "operations");
  EXPECT_EQ(body["osVersion"], app::PermissionSnapshots::osVersion());
  // The id sent must also have been stored, since at() throws when the key is missing.
  EXPECT_EQ(body["deviceId"], secrets.values.at("local_first.install_id"));

  // A reply for o2 to a request for o1 is dropped whole: nothing is stored under o2, and the
  // snapshot of o1 keeps its token.
  answer = [](const RecordedRequest&) { return granted("o2", "other"); };
  EXPECT_FALSE(fw::runSync(snapshots().refresh("o1")));
  EXPECT_EQ(secrets.values.count("local_first.snapshot.o2"), 0u);
  EXPECT_EQ(Json::parse(secrets.values.at("local_first.snapshot.o1"))["token"], "fresh");

  // An error status, an array in place of the object, and a snapshot with a token but no orgId or
  // expiresAt: each gives an empty result, not an exception.
  const LoopbackReply refusals[] = {LoopbackReply::json(403, "{}"), LoopbackReply::json(200, "[]"),
                                    LoopbackReply::json(200, R"({"snapshot":{"token":"t"}})")};
  for (const auto& refusal : refusals) {
    answer = [refusal](const RecordedRequest&) { return refusal; };
    EXPECT_FALSE(fw::runSync(snapshots().refresh("o1")));
  }
}

TEST_F(SnapshotsTest, ForgetAllLeavesTheInstallationAndOtherKeys) {
  store("o1", "a", std::chrono::hours(1));
  store("o2", "b", std::chrono::hours(1));
  secrets.values["local_first.install_id"] = "install";
  secrets.values["ruruzidi_org_id"] = "o1";
  fw::runSync(snapshots().forget("o2"));
  EXPECT_EQ(secrets.values.count("local_first.snapshot.o2"), 0u);
  EXPECT_EQ(secrets.values.count("local_first.snapshot.o1"), 1u);
  fw::runSync(snapshots().forgetAll());
  // Comparing the whole map shows both that o1's snapshot went and that the keys without the
  // snapshot prefix stayed.
  EXPECT_EQ(secrets.values, (std::map<std::string, std::string>{{"local_first.install_id", "install"},
                                                                  {"ruruzidi_org_id", "o1"}}));
}

TEST_F(SnapshotsTest, WithoutAWorkingSecretStoreEachInstallIdIsNewAndCurrentGivesNone) {
  // From here the store refuses, so an id cannot be kept and two calls must give different ones.
  secrets.refuseAll = true;
  const std::string a = fw::runSync(snapshots().installId());
  const std::string b = fw::runSync(snapshots().installId());
  EXPECT_EQ(a.size(), 36u);
  EXPECT_NE(a, b);
  answer = [](const RecordedRequest&) { return granted("o1", "fresh"); };
  auto current = fw::runSync(snapshots().current("o1"));
  EXPECT_FALSE(current) << "a store that refuses reading gives no snapshot, and no failure";
}

TEST_F(SnapshotsTest, AStoredInstallIdIsKept) {
  secrets.values["local_first.install_id"] = "kept-id";
  EXPECT_EQ(fw::runSync(snapshots().installId()), "kept-id");
  EXPECT_EQ(fw::runSync(snapshots().installId()), "kept-id");
}
