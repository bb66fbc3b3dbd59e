// The demonstration backend's trips and day purposes as the trip history screen reads them:
// a day of a tracked truck has trips, distance and moving time; a purpose given to a day is
// listed for that day and replaces the one given before.
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <http/http_client.h>

#include <string>

#include "data/tracking/trip_labels.h"
#include "data/tracking/trip_summary.h"
#include "demo_tracking.h"
#include "support/loopback_server.h"

namespace {

using fw::Json;

class DemoTrips : public ::testing::Test {
 protected:
  DemoTrips() { demo::addTracking(server_, "/api/v1"); }

  Json get(const std::string& path, fw::QueryParameters query) {
    return fw::runSync(client_.fetch(fw::HttpRequest::get(path, std::move(query)))).json();
  }
  Json put(const Json& body) {
    return fw::runSync(client_.fetch(fw::HttpRequest::put("/trip-labels", fw::HttpBody::json(body)))).json();
  }

  testsupport::LoopbackServer server_;
  fw::HttpClient client_{fw::BaseOptions{.baseUrl = server_.url("/api/v1")}};
};

TEST_F(DemoTrips, ADayOfATrackedTruckHasTripsDistanceAndMovingTime) {
  const app::TripSummary day = app::TripSummary::fromJson(
      get("/vehicles/v1/trips", {{"from", "2027-01-02T00:00:00Z"}, {"to", "2027-01-03T00:00:00Z"}}));
  EXPECT_GE(day.count, 8);  // a stop every three hours
  EXPECT_GT(day.distanceKm, 10.0);
  EXPECT_GT(day.durationMin, 0.0);
  EXPECT_LT(day.durationMin, 24 * 60);
}

TEST_F(DemoTrips, APurposeGivenToADayIsListedForItAndReplacesTheOneBefore) {
  const fw::QueryParameters day = {{"orgId", "o1"}, {"vehicleId", "v1"}, {"from", "2027-01-02"}, {"to", "2027-01-02"}};
  put({{"orgId", "o1"}, {"vehicleId", "v1"}, {"day", "2027-01-02"}, {"purpose", "delivery"}});
  const Json answer = put({{"orgId", "o1"}, {"vehicleId", "v1"}, {"day", "2027-01-02"}, {"purpose", "maintenance"}});
  EXPECT_EQ(app::TripLabel::fromJson(answer.at("label")).purpose, "maintenance");
  const Json listed = get("/trip-labels", day).at("labels");
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(app::TripLabel::fromJson(listed.at(0)).purpose, "maintenance");
  EXPECT_TRUE(get("/trip-labels", {{"orgId", "o1"}, {"vehicleId", "v2"}, {"from", "2027-01-02"}, {"to", "2027-01-02"}})
                  .at("labels")
                  .empty());
}

}  // namespace
