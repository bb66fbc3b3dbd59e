// The incident and availability requests of the driver file's repository against a
// loopback server: their paths, page query and bodies, the version in the body rather
// than a header, and the list shapes that give nothing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "data/fleet/driver_file_repository.h"

using app::DioDriverFileRepository;
using namespace shared_data;

namespace {

struct HistoryRig : DataRig {
  HistoryRig() { withoutStore(); }
  DioDriverFileRepository repository() { return DioDriverFileRepository(container().read(app::apiProvider)); }
  const RecordedRequest& only() {
    EXPECT_EQ(server.requests().size(), 1u);
    return server.requests().at(0);
  }
};

const std::string kHistoryPath = "/api/v1/drivers/d%201";

app::DriverIncident incidentAt(std::optional<std::int64_t> version) {
  app::DriverIncident incident;
  incident.id = "i/9";
  incident.version = version;
  return incident;
}

}  // namespace

TEST(DriverHistoryRepository, PagesAskTheirPageAndReadTheirMember) {
  HistoryRig rig;
  rig.server.on("GET", kHistoryPath + "/incidents",
                LoopbackReply::json(200, R"({"incidents": [{"id": "i1", "severity": "low"}, 4, {"id": "i2"}]})"));
  const DioDriverFileRepository repository = rig.repository();
  const auto incidents = rig.run(repository.incidents("d 1", 3));
  ASSERT_EQ(incidents.size(), 2u);
  EXPECT_EQ(incidents[0].severity, "low");
  EXPECT_EQ(incidents[1].id, "i2");
  EXPECT_EQ(rig.only().rawQuery, "page=3&limit=50");
  EXPECT_EQ(rig.only().header("If-Match"), std::nullopt);

  HistoryRig other;
  other.server.on("GET", kHistoryPath + "/availability",
                  LoopbackReply::json(200, R"({"availability": [{"id": "p1", "status": "leave"}]})"));
  const DioDriverFileRepository second = other.repository();
  const auto periods = other.run(second.availability("d 1", 1));
  ASSERT_EQ(periods.size(), 1u);
  EXPECT_EQ(periods[0].status, "leave");
  EXPECT_EQ(other.only().rawQuery, "page=1&limit=50");
}

TEST(DriverHistoryRepository, WrongShapesGiveAnEmptyPage) {
  for (const char* body : {R"({"incidents": "none"})", R"([{"id": "i1"}])", R"({"availability": [{"id": "x"}]})", ""}) {
    SCOPED_TRACE(body);
    HistoryRig rig;
    rig.server.on("GET", kHistoryPath + "/incidents", LoopbackReply::json(200, body));
    const DioDriverFileRepository repository = rig.repository();
    EXPECT_TRUE(rig.run(repository.incidents("d 1", 1)).empty());
  }
}

TEST(DriverHistoryRepository, WritesSendTheirBodiesWithoutAnOrganisation) {
  struct Case {
    const char* name;
    std::function<fw::Task<void>(const DioDriverFileRepository&)> write;
    const char* method;
    std::string path;
    const char* body;
  };
  const Case cases[] = {
      {"record an incident",
       [](const auto& r) {
         return r.createIncident("d 1", app::IncidentDraft{" late ", "low", "2026-01-02T00:00:00.000Z", {}, {}});
       },
       "POST", kHistoryPath + "/incidents",
       R"({"incidentType":"late","severity":"low","occurredAt":"2026-01-02T00:00:00.000Z","source":"manager"})"},
      {"confirm at a known version",
       [](const auto& r) { return r.setIncidentVerification("d 1", incidentAt(5), "confirmed"); }, "PATCH",
       kHistoryPath + "/incidents/i%2F9", R"({"verificationStatus":"confirmed","expectedVersion":5})"},
      {"dismiss at version 0",
       [](const auto& r) { return r.setIncidentVerification("d 1", incidentAt(0), "dismissed"); }, "PATCH",
       kHistoryPath + "/incidents/i%2F9", R"({"verificationStatus":"dismissed","expectedVersion":0})"},
      {"confirm without a version",
       [](const auto& r) { return r.setIncidentVerification("d 1", incidentAt(std::nullopt), "confirmed"); }, "PATCH",
       kHistoryPath + "/incidents/i%2F9", R"({"verificationStatus":"confirmed"})"},
      {"set a period",
       [](const auto& r) {
         return r.setAvailability("d 1", app::AvailabilityDraft{"leave", {}, {}});
       },
       "POST", kHistoryPath + "/availability", R"({"status":"leave"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HistoryRig rig;
    rig.server.on(c.method, c.path, LoopbackReply::json(200, "{}"));
    const DioDriverFileRepository repository = rig.repository();
    rig.run(c.write(repository));
    const RecordedRequest& sent = rig.only();
    EXPECT_EQ(sent.method, c.method);
    EXPECT_EQ(sent.path, c.path);
    EXPECT_EQ(sent.rawQuery, "");
    EXPECT_EQ(sent.body, c.body);
    EXPECT_EQ(sent.header("If-Match"), std::nullopt);
  }
}

TEST(DriverHistoryRepository, RefusalsAndBadIds) {
  HistoryRig rig;
  rig.server.on("POST", kHistoryPath + "/availability", LoopbackReply::json(403, R"({"message": "Not allowed"})"));
  const DioDriverFileRepository repository = rig.repository();
  try {
    rig.run(repository.setAvailability("d 1", app::AvailabilityDraft{"leave", {}, {}}));
    ADD_FAILURE() << "a refusal passed";
  } catch (const app::ApiFailure& failure) {
    EXPECT_EQ(failure.statusCode(), 403);
  }
  EXPECT_THROW(rig.run(repository.incidents("..", 1)), std::invalid_argument);
  EXPECT_THROW(rig.run(repository.setIncidentVerification("d 1", app::DriverIncident{}, "confirmed")),
               std::invalid_argument);
  EXPECT_EQ(rig.server.requests().size(), 1u);
}
