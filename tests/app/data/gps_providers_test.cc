// The GPS installation providers and operations against a scripted backend.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "base/api/api_failure.h"
#include "data/gps/gps_operations.h"
#include "data/gps/gps_providers.h"
#include "data/orgs/org_providers.h"
#include "json/format_error.h"

using namespace shared_data;
using app::OrgMembership;

namespace {

OrgMembership memberWith(std::vector<std::string> permissions, std::string role = "member",
                         std::vector<std::string> roles = {}) {
  OrgMembership m;
  m.orgId = "org-9";
  m.role = std::move(role);
  m.permissions = std::move(permissions);
  m.roles = std::move(roles);
  return m;
}

// A rig whose signed-in user holds these memberships.
struct GpsRig : DataRig {
  explicit GpsRig(std::vector<OrgMembership> memberships = {memberWith({"gps.devices.read"})}) {
    withoutStore();
    extraOverrides.push_back(
        app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<OrgMembership>>::data(std::move(memberships))));
  }
  template <class F>
  auto operation(F call) {
    fw::WidgetRef ref(container(), [] {});
    return fw::runSync(call(static_cast<fw::Ref&>(ref)));
  }
  template <class F>
  std::exception_ptr operationFailure(F call) {
    try {
      operation(std::move(call));
    } catch (...) {
      return std::current_exception();
    }
    return nullptr;
  }
};

std::string profilesPage(int count, std::optional<int> totalPages, const std::string& prefix = "p") {
  Json data = Json::array();
  for (int i = 0; i < count; ++i) data.push_back(Json{{"id", prefix + std::to_string(i)}});
  Json body{{"data", data}};
  if (totalPages) body["meta"] = Json{{"totalPages", *totalPages}};
  return body.dump();
}

}  // namespace

TEST(Installations, ListDetailStatusReadiness) {
  GpsRig rig;
  rig.server.on("GET", "/api/v1/gps/installations",
                LoopbackReply::json(200, R"({"installations": [{"id": "i1", "status": "active"}, "x"]})"));
  rig.server.on("GET", "/api/v1/gps/installations/i%2F1", LoopbackReply::json(200, R"({
    "installation": {"id": "i/1"}, "commands": [{"id": "c1"}, {"id": "c2"}], "auditLogs": [{"id": "l1"}]})"));
  rig.server.on("GET", "/api/v1/gps/installations/bare", LoopbackReply::json(200, R"({"id": "bare"})"));
  rig.server.on("GET", "/api/v1/gps/installations/i1/status", LoopbackReply::json(200, R"("busy")"));
  rig.server.on("GET", "/api/v1/gps/installations/i1/readiness", LoopbackReply::json(200, R"({"ready": true})"));

  const auto list = rig.settled(app::installationsProvider(std::optional<std::string>("org 1")));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(list[0].isActive());
  EXPECT_EQ(rig.server.requests().at(0).rawQuery, "orgId=org+1");

  const auto detail = rig.settled(app::installationDetailProvider("i/1"));
  EXPECT_EQ(detail.installation.id, "i/1");
  EXPECT_EQ(detail.commands.size(), 2u);
  EXPECT_EQ(detail.auditLogs.size(), 1u);
  const auto missing = rig.failureOf(app::installationDetailProvider("bare"));
  EXPECT_EQ(messageOf(missing), "Installation missing from response");
  EXPECT_THROW(std::rethrow_exception(missing), fw::FormatError);

  EXPECT_EQ(rig.settled(app::installationStatusProvider("i1")).status, "draft");
  EXPECT_TRUE(rig.settled(app::installationReadinessProvider("i1")).ready);
}

TEST(Installations, NoOrganisationNoRequest) {
  GpsRig rig;
  EXPECT_TRUE(rig.settled(app::installationsProvider(std::nullopt)).empty());
  EXPECT_TRUE(rig.settled(app::installationsProvider(std::string())).empty());
  EXPECT_TRUE(rig.server.requests().empty());
}

TEST(DeviceProfiles, PagedUpToTenTimes) {
  struct Case {
    const char* name;
    std::optional<int> totalPages;
    int perPage;
    std::size_t requests;
    std::size_t profiles;
  };
  const std::vector<Case> cases = {
      {"three pages", 3, 100, 3, 300},
      {"fifty pages stop at ten", 50, 100, 10, 1000},
      {"no meta", std::nullopt, 100, 1, 100},
      {"an empty page ends it", 5, 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GpsRig rig;
    rig.server.on("GET", "/api/v1/gps/device-profiles", [&c](const RecordedRequest& r) {
      return LoopbackReply::json(200, profilesPage(c.perPage, c.totalPages, "p" + r.queryValue("page").value_or("?")));
    });
    rig.setOnline(false);
    const auto profiles = rig.settled(app::deviceProfilesProvider(""));
    EXPECT_EQ(profiles.size(), c.profiles);
    const auto& requests = rig.server.requests();
    ASSERT_EQ(requests.size(), c.requests);
    for (std::size_t i = 0; i < requests.size(); ++i)
      EXPECT_EQ(requests[i].rawQuery, "page=" + std::to_string(i + 1) + "&limit=100");
    EXPECT_TRUE(rig.online());
  }
}

TEST(DeviceProfiles, SearchSentFirstAndEqualKeysShareOneRequest) {
  GpsRig rig;
  rig.server.on("GET", "/api/v1/gps/device-profiles", LoopbackReply::json(200, profilesPage(2, 1)));
  auto& c = rig.container();
  auto a = c.listen(app::deviceProfilesProvider("gt 06"), [](const auto&, const auto&) {});
  auto b = c.listen(app::deviceProfilesProvider("gt 06"), [](const auto&, const auto&) {});
  EXPECT_EQ(rig.settled(app::deviceProfilesProvider("gt 06")).size(), 2u);
  ASSERT_EQ(rig.server.requests().size(), 1u);
  EXPECT_EQ(rig.server.requests()[0].rawQuery, "search=gt+06&page=1&limit=100");
}

TEST(DeviceProfiles, PermissionRules) {
  struct Case {
    const char* name;
    std::vector<OrgMembership> memberships;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {"read", {memberWith({}), memberWith({"gps.devices.read"})}, true},
      {"manage", {memberWith({"gps.devices.manage"})}, true},
      {"platform admin role", {memberWith({}, "platform_admin")}, true},
      {"platform admin among the roles", {memberWith({}, "member", {"dispatcher", "platform_admin"})}, true},
      {"other permissions", {memberWith({"vehicles.read", "gps.devices"})}, false},
      {"no memberships", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::mayReadDeviceProfiles(c.memberships), c.allowed);
  }
  GpsRig refused({memberWith({"vehicles.read"})});
  const auto failure = refused.failureOf(app::deviceProfilesProvider(""));
  try {
    std::rethrow_exception(failure);
  } catch (const app::ApiFailure& e) {
    EXPECT_EQ(e.statusCode(), 403);
    EXPECT_EQ(e.message(), std::nullopt);
    EXPECT_EQ(e.error(), std::nullopt);
  }
  EXPECT_TRUE(refused.server.requests().empty());
}

TEST(DeviceProfiles, FailedMembershipsCountAsNone) {
  DataRig rig;
  rig.withoutStore();
  rig.extraOverrides.push_back(app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<OrgMembership>>::error(
      std::make_exception_ptr(std::runtime_error("me failed")))));
  try {
    std::rethrow_exception(rig.failureOf(app::deviceProfilesProvider("")));
  } catch (const app::ApiFailure& e) {
    EXPECT_EQ(e.statusCode(), 403);
  }
}

TEST(DeviceProfiles, ARefusedPageIsAnApiFailureOthersPassAndPagesAreDropped) {
  {
    GpsRig rig;
    rig.server.on("GET", "/api/v1/gps/device-profiles", [](const RecordedRequest& r) {
      if (r.queryValue("page") == "1") return LoopbackReply::json(200, profilesPage(100, 3));
      return LoopbackReply::json(403, R"({"message": "Not allowed", "error": "forbidden"})");
    });
    try {
      std::rethrow_exception(rig.failureOf(app::deviceProfilesProvider("")));
    } catch (const app::ApiFailure& e) {
      EXPECT_EQ(e.statusCode(), 403);
      EXPECT_EQ(e.message(), "Not allowed");
    }
  }
  {
    GpsRig rig;
    rig.server.on("GET", "/api/v1/gps/device-profiles", LoopbackReply::json(500, "{}"));
    EXPECT_EQ(statusOf(rig.failureOf(app::deviceProfilesProvider(""))), 500);
  }
  {
    GpsRig rig;
    rig.goOffline();
    const auto failure = rig.failureOf(app::deviceProfilesProvider(""));
    EXPECT_TRUE(app::isConnectivityError(failure));
    EXPECT_FALSE(rig.online());
  }
}

TEST(InstallationOperations, CreateSendsOnlyWhatIsThere) {
  GpsRig rig;
  rig.server.on("POST", "/api/v1/gps/installations",
                LoopbackReply::json(201, R"({"installation": {"id": "i1", "status": "draft"}})"));
  const auto minimal = rig.operation([](fw::Ref& r) {
    app::NewInstallation bare;
    bare.deviceName = "T1";
    bare.orgId = "o1";
    bare.profileId = "p1";
    bare.serialNumber = "SN";
    return app::createInstallation(r, bare);
  });
  EXPECT_EQ(minimal.id, "i1");
  rig.operation([](fw::Ref& r) {
    return app::createInstallation(r, {.deviceName = "T1", .orgId = "o1", .originalServerHost = "old.example",
                                       .originalServerPort = 5023, .profileId = "p1", .serialNumber = "SN",
                                       .simIccid = "8921", .simImei = "356", .simOperator = "Djezzy",
                                       .simPhoneNumber = "+213555", .vehicleId = std::string("v1")});
  });
  const auto& requests = rig.server.requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].body, R"({"orgId":"o1","profileId":"p1","deviceName":"T1","serialNumber":"SN","simPhoneNumber":""})");
  EXPECT_EQ(requests[1].body,
            R"({"orgId":"o1","profileId":"p1","deviceName":"T1","serialNumber":"SN","simPhoneNumber":"+213555",)"
            R"("simOperator":"Djezzy","simIccid":"8921","simImei":"356","vehicleId":"v1",)"
            R"("originalServerHost":"old.example","originalServerPort":5023})");
}

TEST(InstallationOperations, AnswersOfTheWrongShapeFail) {
  GpsRig rig;
  rig.server.on("PATCH", "/api/v1/gps/installations/i1", LoopbackReply::json(200, R"({"id": "i1"})"));
  rig.server.on("POST", "/api/v1/gps/installations/i1/commands/preview", LoopbackReply::json(200, R"([])"));
  rig.server.on("POST", "/api/v1/gps/installations/i1/commands", LoopbackReply::json(200, R"({"command": {"id": "c1"}})"));
  rig.server.on("PATCH", "/api/v1/gps/installations/i1/commands/c%231",
                LoopbackReply::json(200, R"({"command": {"id": "c#1", "result": "success"}})"));
  rig.server.on("POST", "/api/v1/gps/installations/i1/complete", LoopbackReply::json(200, R"("done")"));
  rig.server.on("POST", "/api/v1/gps/installations/i1/recover", LoopbackReply::json(200, R"({"sms": {}})"));
  const std::vector<std::function<std::exception_ptr()>> calls = {
      [&] { return rig.operationFailure([](fw::Ref& r) { return app::updateInstallation(r, "i1", Json{{"status", "sim_entered"}}); }); },
      [&] { return rig.operationFailure([](fw::Ref& r) { return app::previewInstallationCommand(r, "i1"); }); },
      [&] { return rig.operationFailure([](fw::Ref& r) { return app::prepareCommand(r, "i1", "check_config"); }); },
      [&] { return rig.operationFailure([](fw::Ref& r) { return app::recordCommandResult(r, "c#1", "i1", "OK"); }); },
      [&] { return rig.operationFailure([](fw::Ref& r) { return app::completeInstallation(r, "i1"); }); },
      [&] { return rig.operationFailure([](fw::Ref& r) { return app::recoverInstallation(r, "i1"); }); },
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    const auto failure = calls[i]();
    EXPECT_EQ(messageOf(failure), "Unexpected server response");
  }
  const auto& requests = rig.server.requests();
  ASSERT_EQ(requests.size(), 6u);
  EXPECT_EQ(requests[0].body, R"({"status":"sim_entered"})");
  EXPECT_EQ(requests[1].body, R"({"type":"set_server"})");
  EXPECT_EQ(requests[2].body, R"({"type":"check_config"})");
  EXPECT_EQ(requests[3].body, R"({"response":"OK","result":"success","deliveryStatus":"delivered"})");
  EXPECT_TRUE(requests[4].body.empty());
}

TEST(InstallationOperations, GoodAnswers) {
  GpsRig rig;
  rig.server.on("POST", "/api/v1/gps/installations/i1/commands",
                LoopbackReply::json(200, R"({"command": {"id": "c1", "type": "set_server"}, "sms": {"to": "+213", "body": "SERVER#"}})"));
  rig.server.on("PATCH", "/api/v1/gps/installations/i1/commands/c1",
                LoopbackReply::json(200, R"({"command": {"id": "c1"}, "installation": {"id": "i1", "currentStep": 4}})"));
  rig.server.on("POST", "/api/v1/gps/installations/i1/complete", LoopbackReply::json(200, R"({"completed": true})"));
  const auto prepared = rig.operation([](fw::Ref& r) { return app::prepareCommand(r, "i1", "set_server"); });
  EXPECT_EQ(prepared.command.type, "set_server");
  EXPECT_EQ(prepared.to, "+213");
  EXPECT_EQ(prepared.body, "SERVER#");
  const auto recorded = rig.operation([](fw::Ref& r) { return app::recordCommandResult(r, "c1", "i1", "OK"); });
  EXPECT_EQ(recorded.installation.currentStep, 4);
  EXPECT_TRUE(rig.operation([](fw::Ref& r) { return app::completeInstallation(r, "i1"); }).completed);
}

TEST(InstallationOperations, VerifyOutcomes) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    app::VerifyOutcome outcome;
  };
  const std::vector<Case> cases = {
      {"verified", 200, R"({"verified": true, "reason": "x", "installation": {"id": "i1"}})",
       {true, "", "", app::GpsInstallation::fromJson(Json{{"id", "i1"}})}},
      {"verified without installation", 200, R"({"verified": true, "installation": 5})", {true, "", "", std::nullopt}},
      {"no position", 200, R"({"verified": false, "reason": "no_position", "message": "Wait"})",
       {false, "no_position", "Wait", std::nullopt}},
      {"verified as text", 200, R"({"verified": "true"})", {false, "", "", std::nullopt}},
      {"not an object", 200, R"("nope")", {false, "", "", std::nullopt}},
      {"tracking server down", 502, R"({"message": "bad gateway"})", {false, "traccar_unavailable", "", std::nullopt}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GpsRig rig;
    rig.server.on("POST", "/api/v1/gps/installations/i1/verify", LoopbackReply::json(c.status, c.body));
    EXPECT_EQ(rig.operation([](fw::Ref& r) { return app::verifyInstallation(r, "i1"); }), c.outcome);
    EXPECT_TRUE(rig.server.requests().at(0).body.empty());
  }
  GpsRig rig;
  rig.server.on("POST", "/api/v1/gps/installations/i1/verify", LoopbackReply::json(503, "{}"));
  EXPECT_EQ(statusOf(rig.operationFailure([](fw::Ref& r) { return app::verifyInstallation(r, "i1"); })), 503);
}

TEST(RenderedCommands, CacheKeepsTheLastTextAndForgetsItAtSignOut) {
  GpsRig rig;
  fw::WidgetRef ref(rig.container(), [] {});
  EXPECT_EQ(app::cachedRenderedCommand(ref, "i1", "check_config"), std::nullopt);
  app::cacheRenderedCommand(ref, "i1", "check_config", "CHECK#");
  app::cacheRenderedCommand(ref, "i1", "check_config", "");
  app::cacheRenderedCommand(ref, "i1", "recovery", "RESET#");
  EXPECT_EQ(app::cachedRenderedCommand(ref, "i1", "check_config"), "CHECK#");
  EXPECT_EQ(app::cachedRenderedCommand(ref, "i1", "recovery"), "RESET#");
  EXPECT_EQ(app::cachedRenderedCommand(ref, "i2", "check_config"), std::nullopt);
  app::cacheRenderedCommand(ref, "i1", "check_config", "CHECK,1#");
  EXPECT_EQ(app::cachedRenderedCommand(ref, "i1", "check_config"), "CHECK,1#");
  EXPECT_EQ(app::RenderedCommandCache::keyOf("i1", "check_config"), "i1:check_config");

  fw::runSync(rig.controller()->forceLogout());
  ASSERT_EQ(rig.state().status, app::AuthStatus::unauthenticated);
  EXPECT_EQ(app::cachedRenderedCommand(ref, "i1", "check_config"), std::nullopt);
  EXPECT_EQ(app::cachedRenderedCommand(ref, "i1", "recovery"), std::nullopt);
}
