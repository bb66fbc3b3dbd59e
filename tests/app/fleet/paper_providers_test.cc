// The paper providers against a scripted backend: the rights they need, what a 403 and a
// 500 become, and the encoded vehicle id.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "data/fleet/paper_providers.h"
#include "data/orgs/org_providers.h"

using namespace shared_data;
using OrgKey = std::optional<std::string>;

namespace {

// The organisation id is set on both the membership and its nested organisation, so code that
// looks at either one finds the same organisation.
app::OrgMembership memberOfOrg(std::vector<std::string> permissions) {
  app::OrgMembership m;
  m.orgId = kOrg;
  m.organization.id = kOrg;
  m.permissions = std::move(permissions);
  return m;
}

// The server answers the summary and the papers of "v/1" with `status`.
struct PapersRig : DataRig {
  // One status drives both routes, so a case sees the summary and the vehicle's papers succeed or
  // fail together. The membership goes in as ready data, so the rights come from this override and
  // not from a scripted reply.
  explicit PapersRig(std::vector<std::string> permissions, int status = 200) {
    withoutStore();
    extraOverrides.push_back(app::orgsProvider.overrideWithValue(
        fw::AsyncValue<std::vector<app::OrgMembership>>::data({memberOfOrg(std::move(permissions))})));
    // Only 200 gets the real bodies; a 403 or 500 gets a small error body on both routes.
    const bool ok = status == 200;
    server.on(
        "GET", "/api/v1/vehicles/papers-summary",
        LoopbackReply::json(status, ok ? R"({"vehicles": [{"vehicleId": "v1", "worst": "valid"}], "soonDays": 30})"
                                       : R"({"error": "x"})"));
    // The slash of "v/1" has to arrive as %2F. Sent raw, the path would be /vehicles/v/1/papers,
    // which has one segment more and does not match this route.
    server.on(
        "GET", "/api/v1/vehicles/v%2F1/papers",
        LoopbackReply::json(status, ok ? R"({"vehicleId": "v/1", "papers": [{"status": "valid", "documentId": "d"}]})"
                                       : R"({"error": "x"})"));
  }
};

}  // namespace

TEST(PaperProviders, TheRightsTheyNeed) {
  struct Case {
    const char* name;
    std::vector<std::string> permissions;
    bool loads;
  };
  const std::vector<Case> cases = {
      {"read", {"maintenance.read"}, true},
      {"manage alone", {"maintenance.manage"}, true},
      {"neither", {"vehicles.read"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case starts with an empty request log, which the exact counts below
    // depend on.
    PapersRig rig(c.permissions);
    const auto summary = rig.settled(app::fleetPapersSummaryProvider(OrgKey(kOrg)));
    const auto papers = rig.settled(app::vehiclePapersProvider("v/1"));
    EXPECT_EQ(summary.has_value(), c.loads);
    EXPECT_EQ(papers.has_value(), c.loads);
    if (c.loads) {
      // statusOf returns a pointer, so this must stop the test before the next line follows it.
      ASSERT_TRUE(summary->statusOf("v1"));
      EXPECT_TRUE(summary->statusOf("v1")->allValid());
      ASSERT_EQ(papers->papers.size(), 1u);
      const auto asked = rig.requestsTo("GET", "/api/v1/vehicles/papers-summary");
      ASSERT_EQ(asked.size(), 1u);
      EXPECT_EQ(asked[0].queryValue("orgId"), kOrg);
      EXPECT_EQ(rig.requestsTo("GET", "/api/v1/vehicles/v%2F1/papers").size(), 1u);
    } else {
      // Without a right the providers stop before the network: no request goes out, not even one
      // for the server to refuse.
      EXPECT_TRUE(rig.server.requests().empty());
    }
  }
}

TEST(PaperProviders, NoOrganisationSendsNothing) {
  PapersRig rig({"maintenance.read"});
  EXPECT_FALSE(rig.settled(app::fleetPapersSummaryProvider(std::nullopt)));
  // An empty id counts as no organisation, just like nullopt.
  EXPECT_FALSE(rig.settled(app::fleetPapersSummaryProvider(OrgKey(""))));
  EXPECT_TRUE(rig.server.requests().empty());
}

TEST(PaperProviders, ForbiddenIsNoneOtherFailuresAreErrors) {
  struct Case {
    int status;
    bool error;
  };
  for (const Case c : {Case{403, false}, Case{500, true}}) {
    SCOPED_TRACE(c.status);
    PapersRig rig({"maintenance.read"}, c.status);
    // The failure is read first in both cases; the 403 branch then reads the providers again
    // through settled, which matters for the count at the end.
    const auto summaryFailure = rig.failureOf(app::fleetPapersSummaryProvider(OrgKey(kOrg)));
    const auto papersFailure = rig.failureOf(app::vehiclePapersProvider("v/1"));
    ASSERT_EQ(summaryFailure != nullptr, c.error);
    ASSERT_EQ(papersFailure != nullptr, c.error);
    if (c.error) {
      EXPECT_EQ(statusOf(summaryFailure), 500);
      EXPECT_EQ(statusOf(papersFailure), 500);
    } else {
      EXPECT_FALSE(rig.settled(app::fleetPapersSummaryProvider(OrgKey(kOrg))));
      EXPECT_FALSE(rig.settled(app::vehiclePapersProvider("v/1")));
    }
    // A 500 case reads the summary once, through failureOf. A 403 case reads it a second time
    // through settled, and that reading asks the server again, hence 2.
    EXPECT_EQ(rig.requestsTo("GET", "/api/v1/vehicles/papers-summary").size(), c.error ? 1u : 2u);
  }
}

TEST(PaperProviders, IdsThatCannotBeASegmentAreRefused) {
  PapersRig rig({"maintenance.read"});
  // None of these can stand as a path segment. By the usual URL rules "/vehicles/../papers"
  // resolves to "/papers" beside it, "." drops out, and an empty id leaves a double slash, so the
  // request would reach another address.
  for (const char* id : {"", ".", ".."}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(rig.failureOf(app::vehiclePapersProvider(id)));
  }
  EXPECT_TRUE(rig.server.requests().empty());
}
