#pragma once

// What the plant's parts of the demonstration backend share: the plant's state, kept for
// the backend's life, and the small readers and answers that every part uses. Each part
// (the board, the silos and their stock, the equipment, the machines, the customers)
// seeds its share of the plant and answers its own routes.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "demo_common.h"
#include "demo_concrete.h"
#include "support/loopback_server.h"

namespace demo {

// The names every part of the plant writes with.
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;
using testsupport::RecordedRequest;
using Json = nlohmann::json;

std::string isoAt(std::time_t at);
std::string isoNow();
// The instant of today's local date at that UTC hour and minute.
std::string todayAtUtc(int hour, int minute);
// A refusal with its "error" code, and whatever else the answer carries.
LoopbackReply refusal(int status, const std::string& error, Json more = Json::object());
// Left to the routes after these; the backend's last route prints what nobody answers.
LoopbackReply unknown(const RecordedRequest&);
double numberOf(const Json& object, const char* key);
std::string textOf(const Json& object, const char* key);
std::string lowered(std::string text);

// Everything the plant's screens change, kept for the backend's life. The day's orders and
// trips are the concrete plan's (demo_concrete.cc): the board shows and steps the same loads
// as the plan and the statistics.
struct Plant {
  Json& orders() const { return concreteOrderRows(); }
  Json& trips() const { return concreteTripRows(); }
  int nextTrip = 1;

  std::vector<Json> materials;
  std::map<std::string, std::vector<Json>> movements;  // latest first
  std::map<std::string, std::string> photos;           // movement id -> bytes
  std::map<std::string, Json> receipts;                // receipt number -> who entered it
  int nextMovement = 1;
  int nextMaterial = 1;

  std::vector<Json> equipment;
  std::vector<Json> engins;
  Json places;

  std::vector<Json> customers;
  int nextCustomer = 1;

  // Quality: the held mixes, the equipment overdue or out of calibration, and the
  // outcomes recorded for trips (trip id -> outcome).
  Json heldMixes = Json::array();
  Json overdueCalibrations = Json::array();
  Json outOfCalibration = Json::array();
  std::map<std::string, Json> outcomes;
  int nextNc = 1;

  Json* order(const std::string& id) const { return findById(orders(), id); }
  Json* trip(const std::string& id) const { return findById(trips(), id); }
  Json* material(const std::string& id) {
    for (Json& m : materials)
      if (m["id"] == id) return &m;
    return nullptr;
  }
  Json* engin(const std::string& id) {
    for (Json& e : engins)
      if (e["id"] == id) return &e;
    return nullptr;
  }

  double planned(const std::string& orderId) const {
    double sum = 0;
    for (const Json& t : trips())
      if (t.value("requestId", "") == orderId && t["status"] != "cancelled") sum += numberOf(t, "plannedVolumeM3");
    return sum;
  }

  // A new planned trip of the order, on the truck of the fleet at `vehicle` (its index),
  // without a driver; synchronising clients learn it.
  Json& addTrip(const std::string& orderId, double volume, const std::string& at, int vehicle);
};

// Each part seeds its share of `plant` and registers its routes under `api` ("/api/v1").
void addPlantBoard(LoopbackServer& server, const std::string& api, std::shared_ptr<Plant> plant);
// The plant's quality (demo_lab.cc): time limits of the loads under way, a held load and a
// held mix, calibration warnings, the quality status, holds, releases and delivery outcomes.
// Seeds after the board, whose trips it marks.
void addPlantQuality(LoopbackServer& server, const std::string& api, std::shared_ptr<Plant> plant);
void addPlantStock(LoopbackServer& server, const std::string& api, std::shared_ptr<Plant> plant);
void addPlantEquipment(LoopbackServer& server, const std::string& api, std::shared_ptr<Plant> plant);
void addPlantMachines(LoopbackServer& server, const std::string& api, std::shared_ptr<Plant> plant);
void addPlantCustomers(LoopbackServer& server, const std::string& api, std::shared_ptr<Plant> plant);

}  // namespace demo
