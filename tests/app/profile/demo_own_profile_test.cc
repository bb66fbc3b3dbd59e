// The demonstration backend's answers about the signed-in user: the customer on the
// portal reads their own name, address and details, never the staff's.
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <http/http_client.h>

#include <string>

#include "demo_more.h"
#include "demo_profile.h"
#include "support/loopback_server.h"

namespace {

using fw::Json;

// One row pairs a bearer token with the email it must bring back and whether its details hold an
// address.
struct Case {
  const char* token;
  const char* email;
  bool hasAddress;
};

// Blocks until the reply is parsed; `path` is relative to the `/api/v1` base, the same prefix the
// demo routes are added under.
Json call(testsupport::LoopbackServer& server, const std::string& token, const std::string& path) {
  fw::HttpClient client(fw::BaseOptions{.baseUrl = server.url("/api/v1")});
  fw::HttpRequest request = fw::HttpRequest::get(path);
  request.headers.set("Authorization", "Bearer " + token);
  return fw::runSync(client.fetch(std::move(request))).json();
}

}  // namespace

TEST(DemoOwnProfile, EachSignedInUserReadsTheirOwnProfileAndDetails) {
  testsupport::LoopbackServer server;
  demo::addMore(server, "/api/v1");
  demo::addProfile(server, "/api/v1");
  // All three tokens go to one server, so an answer fixed for one user fails on the other rows.
  for (const Case& c :
       {Case{"demo-access-client", "client@demo.test", false}, Case{"demo-access-admin", "admin@demo.test", true},
        Case{"demo-access", "dispatch@demo.test", true}}) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(call(server, c.token, "/profile").at("profile").value("email", ""), c.email);
    // Only the presence of the key counts: a null address would still be `contains`.
    EXPECT_EQ(call(server, c.token, "/profile/details").at("details").contains("address"), c.hasAddress);
  }
}
