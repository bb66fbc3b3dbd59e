/*
 * Checks the administration repository at its HTTP boundary: what the calls send, how loosely they
 * read answers, and how refusals, cancellation and unusable ids end. The fixture stores tokens,
 * reads the repository from the container, runs calls to completion with runSync and inspects the
 * requests the loopback server recorded. Where a table is used, one loop prepares the server,
 * makes the call and compares. The cancellation test spawns its calls instead, because it has to
 * act while a request is still unanswered.
 */
#include <async/run_sync.h>
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <support/loopback_server.h>

#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/support/auth_harness.h"
#include "base/api/api_failure.h"
#include "data/admin/admin_providers.h"

namespace {

using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

class AdminRepositoryTest : public ::testing::Test {
 protected:
  // The stored tokens are what give the requests their "Bearer access-1" header, with no login
  // call. They must be stored before the repository is first read.
  void SetUp() override { h_.storeTokens(); }

  std::shared_ptr<app::AdminRepository> repository() { return h_.container().read(app::adminRepositoryProvider); }
  template <class T>
  T run(fw::Task<T> task) {
    // An exception from the task comes out of runSync, which the EXPECT_THROW and try blocks below
    // depend on.
    return fw::runSync(std::move(task));
  }
  // Reading the repository also loads the signed-in user's document; that is not ours.
  std::vector<RecordedRequest> sent() {
    // Tests that count requests need this filter, since the user's document would otherwise be
    // counted as one more.
    std::vector<RecordedRequest> ours;
    for (const auto& r : h_.server.requests())
      if (r.path != "/api/v1/me") ours.push_back(r);
    return ours;
  }

  apptest::AuthHarness h_;
};

// The table fixes the encoding too. A space becomes "+" in a query ("o 1" gives orgId=o+1) but
// "%20" in a path ("u 1" gives u%201), and a slash inside an id becomes "%2F", so "i/1" remains
// one path segment.
TEST_F(AdminRepositoryTest, EveryOperationSendsItsRequest) {
  h_.server.on("*", "/api/v1/*", LoopbackReply::json(200, "{}"));
  struct Case {
    const char* name;
    std::function<void()> call;
    // Query and body are compared as raw text, so the order of parameters and JSON keys is part of
    // what is checked.
    std::string method, path, query, body;
  };
  const std::vector<Case> cases = {
      {"catalogue", [&] { run(repository()->permissionCatalog()); }, "GET", "/api/v1/permissions", "", ""},
      {"roles", [&] { run(repository()->listRoles("o 1")); }, "GET", "/api/v1/roles", "orgId=o+1", ""},
      {"assignable", [&] { run(repository()->listAssignableRoles("o1")); }, "GET", "/api/v1/roles/assignable",
       "orgId=o1", ""},
      {"invitations", [&] { run(repository()->listInvitations("o1")); }, "GET", "/api/v1/invitations",
       "orgId=o1&status=pending&pageSize=100", ""},
      {"invite", [&] { run(repository()->invite("  ana@x.dz ", "o1", "driver")); }, "POST", "/api/v1/invitations", "",
       R"({"orgId":"o1","email":"ana@x.dz","roleCode":"driver"})"},
      {"revoke", [&] { run(repository()->revokeInvitation("i/1")); }, "POST", "/api/v1/invitations/i%2F1/revoke", "",
       ""},
      {"users",
       [&] {
         // The search text is trimmed, so " ab " goes out as "ab", and the page number is sent
         // along with a page size of 25.
         run(repository()->listUsers({"o1", " ab ", "suspended", 2}));
       },
       "GET", "/api/v1/users", "orgId=o1&search=ab&status=suspended&page=2&pageSize=25", ""},
      {"assign",
       [&] {
         // Role codes go out in the order given, here planner before driver, without sorting.
         run(repository()->assignRoles("u1", "o1", {"planner", "driver"}));
       },
       "POST", "/api/v1/users/u1/roles", "", R"({"orgId":"o1","roleCodes":["planner","driver"]})"},
      {"user status", [&] { run(repository()->setUserStatus("u1", "deactivated")); }, "POST", "/api/v1/users/u1/status",
       "", R"({"status":"deactivated"})"},
      {"member status", [&] { run(repository()->setMemberStatus("o1", "u 1", "suspended")); }, "PATCH",
       "/api/v1/companies/o1/members/u%201", "", R"({"status":"suspended"})"},
      {"requests", [&] { run(repository()->listAccessRequests("approved")); }, "GET", "/api/v1/admin/access-requests",
       "status=approved", ""},
      {"approve",
       [&] {
         // With the flag false the body has no "reactivate" key at all; the next case shows it
         // being added when true.
         run(repository()->approveAccessRequest("r1", "o1", false, {"2", "10"}));
       },
       "POST", "/api/v1/admin/access-requests/r1/approve", "", R"({"orgId":"o1","roleIds":["2","10"]})"},
      {"reactivate", [&] { run(repository()->approveAccessRequest("r1", "o1", true, {"2"})); }, "POST",
       "/api/v1/admin/access-requests/r1/approve", "", R"({"orgId":"o1","roleIds":["2"],"reactivate":true})"},
      {"reject", [&] { run(repository()->rejectAccessRequest("r1", "Not ours")); }, "POST",
       "/api/v1/admin/access-requests/r1/reject", "", R"({"note":"Not ours"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the requests of earlier cases would be counted with this one.
    h_.server.clearRequests();
    c.call();
    const auto requests = sent();
    // Guards the indexing below, and also shows that the operation sent nothing extra.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, c.method);
    EXPECT_EQ(requests[0].path, c.path);
    EXPECT_EQ(requests[0].rawQuery, c.query);
    EXPECT_EQ(requests[0].body, c.body);
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer access-1");
  }
}

TEST_F(AdminRepositoryTest, AnswersOfAnyShapeReadLeniently) {
  // A bare array where an object with "roles" is expected reads as an empty list, not as an error.
  h_.server.on("GET", "/api/v1/roles", LoopbackReply::json(200, R"([{"id":"1","code":"driver"}])"));
  // The string row is skipped and the object after it is kept, so one user comes back.
  h_.server.on("GET", "/api/v1/users", LoopbackReply::json(200, R"({"users":["x",{"id":"u1","email":"a@b.dz"}]})"));
  // A successful answer without an invitation in it gives a default-built one instead of throwing.
  h_.server.on("POST", "/api/v1/invitations", LoopbackReply::json(201, R"({"ok":true})"));
  // The number among the role codes is dropped and the strings around it keep their order.
  h_.server.on("POST", "/api/v1/users/u1/roles", LoopbackReply::json(200, R"({"roles":["driver",3,"planner"]})"));
  // A numeric user id is turned into text, 77 into "77". The array answered for r2 has no id to
  // read and gives an empty string.
  h_.server.on("POST", "/api/v1/admin/access-requests/r1/approve", LoopbackReply::json(200, R"({"userId":77})"));
  h_.server.on("POST", "/api/v1/admin/access-requests/r2/approve", LoopbackReply::json(200, R"([])"));
  EXPECT_TRUE(run(repository()->listRoles("o1")).empty());
  const auto users = run(repository()->listUsers({"o1", "", std::nullopt, 1}));
  ASSERT_EQ(users.size(), 1u);
  EXPECT_EQ(users[0].email, "a@b.dz");
  const auto invitation = run(repository()->invite("a@b.dz", "o1", "driver"));
  EXPECT_EQ(invitation, app::Invitation{});
  EXPECT_EQ(run(repository()->assignRoles("u1", "o1", {"driver"})), (std::vector<std::string>{"driver", "planner"}));
  EXPECT_EQ(run(repository()->approveAccessRequest("r1", "o1", false, {})), "77");
  EXPECT_EQ(run(repository()->approveAccessRequest("r2", "o1", false, {})), "");
}

// A count of 4.0 reads as 4, while the string "4" is not taken as a number and gives 0. Rows that
// are not objects are skipped, so three role rows with one "x" leave two.
TEST_F(AdminRepositoryTest, AccessRequestPagesCountAndRoles) {
  struct Case {
    const char* body;
    std::int64_t pending;
    // Nullopt means the answer had no "roles" key; 0 means it had an empty list. The page has to
    // keep the two apart.
    std::optional<std::size_t> roles;
    std::size_t requests;
  };
  const std::vector<Case> cases = {
      {R"({"requests":[{"id":"r1"},7],"pendingCount":4.0})", 4, std::nullopt, 1},
      {R"({"requests":[],"pendingCount":"4","roles":[]})", 0, 0u, 0},
      {R"({"roles":[{"id":"1"},{"id":"2"},"x"]})", 0, 2u, 0},
      {R"("nothing")", 0, std::nullopt, 0},
  };
  // The handler captures this by reference and reads it at each request, so one route serves all
  // the cases. It must be set before the call is made.
  std::string body;
  h_.server.on("GET", "/api/v1/admin/access-requests",
               [&](const RecordedRequest&) { return LoopbackReply::json(200, body); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    body = c.body;
    const auto page = run(repository()->listAccessRequests("pending"));
    EXPECT_EQ(page.pendingCount, c.pending);
    EXPECT_EQ(page.requests.size(), c.requests);
    EXPECT_EQ(page.roles.has_value(), c.roles.has_value());
    // Both sides are tested before they are dereferenced; a mismatch has already been reported by
    // the line above.
    if (page.roles && c.roles) {
      EXPECT_EQ(page.roles->size(), *c.roles);
    }
  }
}

// The HTTP status, the code under "error" and the text under "message" must arrive separately, so
// a caller can branch on the code and show the text.
TEST_F(AdminRepositoryTest, RefusalsArriveAsApiFailuresWithTheServerCode) {
  h_.server.on("POST", "/api/v1/admin/access-requests/r1/approve",
               LoopbackReply::json(409, R"({"message":"Suspended","error":"suspended_account"})"));
  try {
    run(repository()->approveAccessRequest("r1", "o1", false, {"1"}));
    // Reached when the call returns normally, which would mean that the 409 passed for success.
    FAIL() << "the refusal was not reported";
  } catch (const app::ApiFailure& failure) {
    EXPECT_EQ(failure.statusCode(), 409);
    EXPECT_EQ(failure.error(), "suspended_account");
    EXPECT_EQ(failure.message(), "Suspended");
  }
}

// How an operation ended: "cancelled", "api failure" or "answered".
template <class T>
fw::Task<std::string> ended(fw::Task<T> call) {
  // The await has to be inside the try, because a task's exception surfaces where it is awaited.
  // The result is dropped, so operations with different result types all end as one string; other
  // exceptions pass through.
  try {
    co_await std::move(call);
  } catch (const fw::CancelledError&) {
    co_return "cancelled";
  } catch (const app::ApiFailure&) {
    co_return "api failure";
  }
  co_return "answered";
}

// The string must outlive the spawned task that writes to it. As ended() gives no empty text, an
// empty string means the operation is still running.
fw::Task<void> endedInto(fw::Task<std::string> ending, std::string* outcome) { *outcome = co_await std::move(ending); }

// Every operation's request ends in flight once its cancellable is cancelled, with the
// cancellation outcome and not as an ApiFailure that a screen would show.
TEST_F(AdminRepositoryTest, ACancelledOperationEndsInFlightWithTheCancellationOutcome) {
  // The user's document is answered at once. If it were delayed like the rest, it would add to the
  // waiting count checked below.
  h_.server.on("GET", "/api/v1/me", LoopbackReply::json(200, R"({"user":{"id":"u0"}})"));
  // The long delay keeps a request unanswered until the test cancels it.
  h_.server.on("*", "/api/v1/*", LoopbackReply::json(200, "{}").after(std::chrono::seconds(30)));
  using Call = std::function<fw::Task<std::string>(app::AdminRepository&, fw::Cancellable)>;
  const std::vector<std::pair<const char*, Call>> cases = {
      {"catalogue", [](auto& r, auto c) { return ended(r.permissionCatalog(c)); }},
      {"roles", [](auto& r, auto c) { return ended(r.listRoles("o1", c)); }},
      {"assignable", [](auto& r, auto c) { return ended(r.listAssignableRoles("o1", c)); }},
      {"invitations", [](auto& r, auto c) { return ended(r.listInvitations("o1", c)); }},
      {"invite", [](auto& r, auto c) { return ended(r.invite("ana@x.dz", "o1", "driver", c)); }},
      {"revoke", [](auto& r, auto c) { return ended(r.revokeInvitation("i1", c)); }},
      {"users",
       [](auto& r, auto c) {
         return ended(r.listUsers({"o1", "", "", 1}, c));
       }},
      {"assign", [](auto& r, auto c) { return ended(r.assignRoles("u1", "o1", {"driver"}, c)); }},
      {"user status", [](auto& r, auto c) { return ended(r.setUserStatus("u1", "active", c)); }},
      {"member status", [](auto& r, auto c) { return ended(r.setMemberStatus("o1", "u1", "active", c)); }},
      {"requests", [](auto& r, auto c) { return ended(r.listAccessRequests("pending", c)); }},
      {"approve", [](auto& r, auto c) { return ended(r.approveAccessRequest("r1", "o1", false, {"2"}, c)); }},
      {"reject", [](auto& r, auto c) { return ended(r.rejectAccessRequest("r1", "Not ours", c)); }},
  };
  // Held for the whole loop, since the spawned operations work through a plain reference to it.
  const auto admin = repository();
  for (const auto& [name, call] : cases) {
    SCOPED_TRACE(name);
    h_.server.clearRequests();
    // A cancelled Gio::Cancellable stays cancelled, so every case needs its own.
    auto cancellable = Gio::Cancellable::create();
    std::string outcome;
    fw::spawn(endedInto(call(*admin, cancellable), &outcome), "admin request: ");
    // The request must have reached the server before the cancel, or the test would cover a call
    // stopped before sending.
    ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return sent().size() == 1; }));
    ASSERT_EQ(h_.server.waitingCount(), 1u);
    cancellable->cancel();
    ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return !outcome.empty(); }));
    EXPECT_EQ(outcome, "cancelled");
    // The server stops holding the request once the client drops it. The next case also needs this
    // count back at 0 before it expects 1.
    EXPECT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return h_.server.waitingCount() == 0; }))
        << "the request is aborted, not left to be answered";
  }
}

// Such ids would change which resource is addressed: ".." in /api/v1/invitations/../revoke
// resolves to /api/v1/revoke, and an empty id leaves an empty segment. They are refused with an
// exception instead of being escaped.
TEST_F(AdminRepositoryTest, IdsThatWouldLeaveTheirPathAreRefusedUnsent) {
  for (const std::string id : {"", ".", ".."}) {
    SCOPED_TRACE(id);
    EXPECT_THROW(run(repository()->revokeInvitation(id)), std::invalid_argument);
    EXPECT_THROW(run(repository()->setMemberStatus(id, "u1", "active")), std::invalid_argument);
    EXPECT_THROW(run(repository()->approveAccessRequest(id, "o1", false, {})), std::invalid_argument);
  }
  // Shows that the refusals came before anything was sent, not from a server answer.
  EXPECT_TRUE(sent().empty());
}

}  // namespace
