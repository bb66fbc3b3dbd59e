// The tracker inventory's repository against a loopback server: its one guard, the ids in
// paths, the service's organisation rule and two equal reads sharing one request.
#include <gtest/gtest.h>

#include <async/run_sync.h>

#include <nlohmann/json.hpp>

#include "app/support/auth_harness.h"
#include "data/devices/device_failure.h"
#include "data/devices/device_inventory_providers.h"
#include "data/provider_future.h"

namespace {

using fw::Json;
using testsupport::LoopbackReply;

std::shared_ptr<const app::DeviceInventoryService> serviceOf(apptest::AuthHarness& h) {
  return h.container().read(app::deviceInventoryServiceProvider);
}

// The failure's message, "none" without one, or what else happened.
template <class T>
std::string outcomeOf(fw::Task<T> task) {
  // runSync lets the exception a task ended with reach this frame, which the handlers below rely
  // on. Their order matters: std::invalid_argument is itself a std::exception, so placed after the
  // general handler it would never be reached and a refused id would read as "other: ...".
  try {
    fw::runSync(std::move(task));
    return "succeeded";
  } catch (const app::DeviceFailure& failure) {
    // A failure with no message gives "none", while one holding an empty message would give "", so
    // the two stay distinguishable in the expectations.
    return failure.message().value_or("none");
  } catch (const std::invalid_argument&) {
    return "refused id";
  } catch (const std::exception& e) {
    return std::string("other: ") + e.what();
  }
}

}  // namespace

TEST(DioDeviceInventoryRepository, OneGuardReadsTheServersWords) {
  struct Case {
    const char* name;
    LoopbackReply reply;
    std::string outcome;
  };
  // The fallback to "error" is narrow: it applies when "message" is missing or null. A message
  // that is present but empty or not a string stops the search, so {"message": "", "error": "dup"}
  // yields "none" and not "dup".
  const std::vector<Case> cases = {
      {"a message", LoopbackReply::json(409, R"({"message": "Already in stock", "error": "dup"})"), "Already in stock"},
      {"only an error", LoopbackReply::json(400, R"({"error": "bad_identifier"})"), "bad_identifier"},
      {"a null message", LoopbackReply::json(400, R"({"message": null, "error": "bad_identifier"})"), "bad_identifier"},
      {"an empty message beside an error", LoopbackReply::json(400, R"({"message": "", "error": "dup"})"), "none"},
      {"a numeric message", LoopbackReply::json(400, R"({"message": 5, "error": "dup"})"), "none"},
      {"a body that is no object", LoopbackReply::json(500, R"(["message"])"), "none"},
      {"no answer at all", LoopbackReply::dropped(), "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh harness for each case keeps the one POST route tied to that case's reply and carries
    // no state over from the case before.
    apptest::AuthHarness h;
    h.storeTokens();
    h.server.on("POST", "/api/v1/gps-devices", c.reply);
    app::DeviceDraft draft;
    draft.orgId = "o1";
    draft.identifier = "864512";
    EXPECT_EQ(outcomeOf(serviceOf(h)->create(draft)), c.outcome);
  }
}

TEST(DioDeviceInventoryRepository, RequestsAndIdsInPaths) {
  apptest::AuthHarness h;
  h.storeTokens();
  // The id "a/b" holds a slash on purpose. Unescaped it would make two path segments and miss the
  // routes registered below, so a match proves that the id travels as the single segment a%2Fb.
  h.server.on("GET", "/api/v1/gps-devices",
              LoopbackReply::json(200, R"({"devices": [{"id": "a/b", "identifier": "8645"}]})"));
  h.server.on("GET", "/api/v1/gps-devices/a%2Fb",
              LoopbackReply::json(200, R"({"device": {"id": "a/b"}, "mountHistory": [{"id": "m1"}]})"));
  h.server.on("POST", "/api/v1/gps-devices/a%2Fb/assign-vehicle",
              LoopbackReply::json(200, R"({"device": {"id": "a/b", "currentVehicle": {"id": "v1"}}})"));
  h.server.on("POST", "/api/v1/gps-devices/a%2Fb/unassign-vehicle", LoopbackReply::json(200, R"({"device": {"id": "a/b"}})"));
  const auto service = serviceOf(h);
  // Status, search text and page come from the request, while limit=200 does not: {"active", "86",
  // 2} for "o1" must give orgId=o1&limit=200&page=2&status=active&search=86.
  const auto devices = fw::runSync(service->list(app::DeviceRequest{"o1", {"active", "86", 2}}));
  ASSERT_EQ(devices.size(), 1u);
  const auto detail = fw::runSync(service->get("a/b"));
  EXPECT_EQ(detail.device.id, "a/b");
  ASSERT_EQ(detail.mountHistory.size(), 1u);
  EXPECT_EQ(fw::runSync(service->assign("a/b", "v1")).currentVehicle->id, "v1");
  EXPECT_FALSE(fw::runSync(service->unassign("a/b")).currentVehicle);
  // The indexes follow the order of the calls above: 0 is the list, 1 the detail, 2 the mount and
  // 3 the unmount. A call inserted between them shifts every later index.
  const auto& sent = h.server.requests();
  ASSERT_EQ(sent.size(), 4u);
  EXPECT_EQ(sent[0].rawQuery, "orgId=o1&limit=200&page=2&status=active&search=86");
  EXPECT_EQ(sent[2].body, R"({"vehicleId":"v1"})");
  EXPECT_EQ(sent[3].body, "{}");
  EXPECT_EQ(sent[1].rawQuery, "") << "the detail and the writes name no organisation";

  // Escaping cannot rescue these ids: "." and ".." are dot segments that URL resolution removes,
  // and an empty id leaves no segment at all. They must be refused before a path is built.
  for (const char* id : {"..", ".", ""}) {
    EXPECT_EQ(outcomeOf(service->get(id)), "refused id") << id;
    EXPECT_EQ(outcomeOf(service->unassign(id)), "refused id") << id;
  }
  EXPECT_EQ(h.server.requests().size(), 4u) << "a refused id sends nothing";
}

TEST(DeviceInventoryService, NoOrganisationNoRequestAndOneRequestForEqualReads) {
  apptest::AuthHarness h;
  h.storeTokens();
  h.server.on("GET", "/api/v1/gps-devices", LoopbackReply::json(200, R"({"devices": [{"id": "d1"}]})"));
  // A null organisation and an empty one are treated alike: the answer is an empty list, and the
  // server's log stays empty too.
  EXPECT_TRUE(fw::runSync(serviceOf(h)->list(app::DeviceRequest{std::nullopt, {}})).empty());
  EXPECT_TRUE(fw::runSync(serviceOf(h)->list(app::DeviceRequest{"", {}})).empty());
  EXPECT_TRUE(h.server.requests().empty());

  // Two equal requests are one member of the family: one request, one value.
  const app::DeviceRequest one{"o1", {std::nullopt, std::nullopt, 1}};
  const app::DeviceRequest same{"o1", {std::nullopt, std::nullopt, 1}};
  // Both reads are set up before either is run to its end, and from separate but equal keys, so
  // sharing has to come from comparing the request's values and not from its address.
  auto first = app::awaitSettled(h.container(), app::devicesProvider(one));
  auto second = app::awaitSettled(h.container(), app::devicesProvider(same));
  EXPECT_EQ(fw::runSync(std::move(first)).size(), 1u);
  EXPECT_EQ(fw::runSync(std::move(second)).size(), 1u);
  EXPECT_EQ(h.server.countOf("GET", "/api/v1/gps-devices"), 1u);
  // Kept with nobody watching: reading again sends nothing.
  EXPECT_EQ(fw::runSync(app::awaitSettled(h.container(), app::devicesProvider(one))).size(), 1u);
  EXPECT_EQ(h.server.countOf("GET", "/api/v1/gps-devices"), 1u);
}
