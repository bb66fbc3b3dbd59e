// The demonstration backend's zones as the geofences screen reads them: a zone around
// every company site with a radius, named as the site, and a construction area drawn as
// a polygon, each one watched.
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <http/http_client.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/geofences/geofence.h"
#include "demo_sites.h"
#include "support/loopback_server.h"

namespace {

using fw::Json;

Json call(testsupport::LoopbackServer& server, const std::string& path) {
  fw::HttpClient client(fw::BaseOptions{.baseUrl = server.url("/api/v1")});
  return fw::runSync(client.fetch(fw::HttpRequest::get(path, {{"orgId", "o-demo"}}))).json();
}

}  // namespace

TEST(DemoGeofences, EverySiteWithARadiusHasItsWatchedZoneBesideAPolygon) {
  testsupport::LoopbackServer server;
  demo::addSites(server, "/api/v1");
  const Json listed = call(server, "/geofences").at("geofences");
  const std::vector<app::Geofence> zones = app::Geofence::listOf(std::vector<Json>(listed.begin(), listed.end()));
  int circles = 0;
  int polygons = 0;
  for (const app::Geofence& zone : zones) {
    SCOPED_TRACE(zone.id);
    EXPECT_TRUE(zone.isWatched());
    EXPECT_FALSE(zone.name.empty());
    (zone.shape == app::GeofenceShape::polygon ? polygons : circles) += 1;
  }
  int sitesWithRadius = 0;
  for (const Json& site : demo::companySiteRows()) sitesWithRadius += site.contains("radiusM") ? 1 : 0;
  EXPECT_EQ(circles, sitesWithRadius);
  EXPECT_EQ(polygons, 1);
  ASSERT_FALSE(zones.empty());
  EXPECT_TRUE(std::any_of(zones.begin(), zones.end(), [](const app::Geofence& zone) {
    return zone.id == "gf-rouiba" && zone.name == "Centrale Rouiba";
  }));
}
