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
#include "support/loopback_server.h"

namespace demo {

using PlantJson = nlohmann::json;

std::string isoAt(std::time_t at);
std::string isoNow();
// The instant of today's local date at that UTC hour and minute.
std::string todayAtUtc(int hour, int minute);
// A refusal with its "error" code, and whatever else the answer carries.
testsupport::LoopbackReply refusal(int status, const std::string& error, PlantJson more = PlantJson::object());
// Left to the routes after these; the backend's last route prints what nobody answers.
testsupport::LoopbackReply unknown(const testsupport::RecordedRequest&);
double numberOf(const PlantJson& object, const char* key);
std::string textOf(const PlantJson& object, const char* key);
std::string lowered(std::string text);

// Everything the plant's screens change, kept for the backend's life.
struct Plant {
  std::vector<PlantJson> orders;
  std::vector<PlantJson> trips;
  int nextTrip = 1;
  int nextNote = 1;

  std::vector<PlantJson> materials;
  std::map<std::string, std::vector<PlantJson>> movements;  // latest first
  std::map<std::string, std::string> photos;                // movement id -> bytes
  std::map<std::string, PlantJson> receipts;                // receipt number -> who entered it
  int nextMovement = 1;
  int nextMaterial = 1;

  std::vector<PlantJson> equipment;
  std::vector<PlantJson> engins;
  PlantJson places;

  std::vector<PlantJson> customers;
  int nextCustomer = 1;

  PlantJson* order(const std::string& id) {
    for (PlantJson& o : orders)
      if (o["id"] == id) return &o;
    return nullptr;
  }
  PlantJson* trip(const std::string& id) {
    for (PlantJson& t : trips)
      if (t["id"] == id) return &t;
    return nullptr;
  }
  PlantJson* material(const std::string& id) {
    for (PlantJson& m : materials)
      if (m["id"] == id) return &m;
    return nullptr;
  }
  PlantJson* engin(const std::string& id) {
    for (PlantJson& e : engins)
      if (e["id"] == id) return &e;
    return nullptr;
  }

  double planned(const std::string& orderId) const {
    double sum = 0;
    for (const PlantJson& t : trips)
      if (t["orderId"] == orderId && t["status"] != "cancelled") sum += numberOf(t, "plannedVolumeM3");
    return sum;
  }

  std::string noteNumber() {
    std::string day = localToday();
    day.erase(std::remove(day.begin(), day.end(), '-'), day.end());
    char text[48];
    std::snprintf(text, sizeof text, "BL-%s-%04d", day.c_str(), nextNote++);
    return text;
  }

  PlantJson addTrip(const std::string& orderId, double volume, const std::string& at, const std::string& truck,
                    const std::string& driver) {
    const PlantJson& o = *order(orderId);
    const int number = nextTrip++;
    PlantJson t{{"id", "t" + std::to_string(number)},
                {"tripNumber", number},
                {"orderId", orderId},
                {"requestId", orderId},
                {"status", "planned"},
                {"plannedVolumeM3", volume},
                {"customer", o["customer"]},
                {"mix", o["mix"]},
                {"mixId", o["mix"]["id"]},
                {"scheduledAt", at},
                {"driver", driver},
                {"vehicle", {{"name", truck}, {"plate", std::to_string(1000 + number * 17) + "-116-16"}}}};
    if (o["site"].is_string()) t["site"] = {{"name", o["site"]}};
    trips.push_back(t);
    return t;
  }
};

// Each part seeds its share of `plant` and registers its routes under `api` ("/api/v1").
void addPlantBoard(testsupport::LoopbackServer& server, const std::string& api, std::shared_ptr<Plant> plant);
void addPlantStock(testsupport::LoopbackServer& server, const std::string& api, std::shared_ptr<Plant> plant);
void addPlantEquipment(testsupport::LoopbackServer& server, const std::string& api, std::shared_ptr<Plant> plant);
void addPlantMachines(testsupport::LoopbackServer& server, const std::string& api, std::shared_ptr<Plant> plant);
void addPlantCustomers(testsupport::LoopbackServer& server, const std::string& api, std::shared_ptr<Plant> plant);

}  // namespace demo
