// The demonstration backend's figure of the day as a new user meets it on three screens:
// the board's "Delivered", the plan's and the statistics' count today's delivered loads
// from the same trips, before and after a load is delivered or cancelled.
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <http/http_client.h>

#include <string>
#include <vector>

#include "data/concrete/data/local_plan_rows.h"
#include "data/production/production_data.h"
#include "data/production/stats_data.h"
#include "demo_common.h"
#include "demo_concrete.h"
#include "demo_fleet.h"
#include "demo_production.h"
#include "demo_stats.h"
#include "support/loopback_server.h"

namespace {

using fw::Json;

class DemoFiguresTest : public ::testing::Test {
 protected:
  DemoFiguresTest() {
    demo::addConcreteDay(server, "/api/v1", demo::kOrg);
    demo::addProduction(server, "/api/v1");
    demo::addStats(server, "/api/v1");
  }

  Json call(fw::HttpRequest request) { return fw::runSync(client.fetch(std::move(request))).json(); }

  double board() {
    return app::ProductionDay::fromJson(call(fw::HttpRequest::get("/production/day", {{"date", today}})))
        .totals.deliveredM3;
  }

  // The plan composes its day from the rows the synchronisation hands over.
  double plan() {
    std::vector<Json> orders, trips;
    for (const Json& row : demo::concreteScopeRows("concreteOrders")) orders.push_back(row);
    for (const Json& row : demo::concreteScopeRows("concreteTrips")) trips.push_back(row);
    app::PlanDayRequest day;
    day.date = today;
    return app::composePlanDay(orders, trips, std::nullopt, day).summary.deliveredVolumeM3;
  }

  double chart() {
    return app::StatsData::fromJson(call(fw::HttpRequest::get("/production/stats", {{"from", today}, {"to", today}})))
        .deliveredM3;
  }

  void post(const std::string& path, const Json& body) { call(fw::HttpRequest::post(path, fw::HttpBody::json(body))); }

  testsupport::LoopbackServer server;
  fw::HttpClient client{
      fw::BaseOptions{.baseUrl = server.url("/api/v1"), .headers = {{"Content-Type", "application/json"}}}};
  const std::string today = demo::localToday();
};

TEST_F(DemoFiguresTest, TheBoardThePlanAndTheChartCountTheSameLoads) {
  const double start = board();
  EXPECT_GT(start, 0);
  EXPECT_DOUBLE_EQ(plan(), start);
  EXPECT_DOUBLE_EQ(chart(), start);

  // The board's load on site ("t2", 8 m³) is delivered.
  post("/concrete-trips/t2/status", {{"to", "delivered"}});
  EXPECT_DOUBLE_EQ(board(), start + 8);
  EXPECT_DOUBLE_EQ(plan(), start + 8);
  EXPECT_DOUBLE_EQ(chart(), start + 8);

  // The plan's delivered load ("trip-3", 6 m³) is cancelled.
  post("/concrete-trips/trip-3/cancel", {{"reason", "Returned"}});
  EXPECT_DOUBLE_EQ(board(), start + 2);
  EXPECT_DOUBLE_EQ(plan(), start + 2);
  EXPECT_DOUBLE_EQ(chart(), start + 2);
}

}  // namespace
