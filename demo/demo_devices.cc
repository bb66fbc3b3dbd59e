#include "demo_devices.h"

#include <algorithm>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "demo_common.h"
#include "demo_fleet.h"

namespace demo {

namespace {

using Json = nlohmann::json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

const char* const kModels[][3] = {{"Teltonika", "FMB920", "teltonika"},
                                  {"Concox", "GT06N", "gt06"},
                                  {"Queclink", "GV300", "gl200"},
                                  {"Coban", "TK103", "gps103"}};

struct Inventory {
  Json devices = Json::array();
  std::map<std::string, Json> history;  // by device id, oldest first
  int next = 1;
};

Json vehicleRef(const Json& vehicles, const std::string& id) {
  Json ref = summaryOf(vehicles, id, {"id", "name", "plate"});
  return ref.is_null() ? Json{{"id", id}} : ref;
}

std::shared_ptr<Inventory> stock() {
  auto inventory = std::make_shared<Inventory>();
  const Json vehicles = demo::vehicles();
  for (int i = 1; i <= 14; ++i) {
    const auto& model = kModels[i % 4];
    const std::string id = "trk-" + std::to_string(i);
    Json device = {{"id", id},
                   {"identifier", "86" + std::to_string(4512000000000 + i * 7919)},
                   {"traccarDeviceId", 100 + i},
                   {"manufacturer", model[0]},
                   {"model", model[1]},
                   {"protocol", model[2]},
                   {"status", i % 7 == 6 ? "retired" : i % 5 == 4 ? "inactive" : "active"}};
    if (i % 3 != 0) device["name"] = "Traceur " + std::to_string(i);
    if (i % 4 != 1) {
      device["simPhoneNumber"] = "+2136612345" + std::to_string(10 + i);
      device["simOperator"] = i % 2 ? "Mobilis" : "Djezzy";
    }
    Json history = Json::array();
    if (i <= 8) {
      const std::string vehicleId = "v" + std::to_string(i * 3);
      device["currentVehicle"] = vehicleRef(vehicles, vehicleId);
      device["mountedSince"] = isoAgo(86400L * (20 + i));
      device["lastConnectedAt"] = isoAgo(60L * i);
      device["lastPositionAt"] = isoAgo(60L * i + 30);
      if (i % 2 == 0) {
        const std::string before = "v" + std::to_string(i * 3 + 1);
        history.push_back({{"id", id + "-m1"},
                           {"vehicleId", before},
                           {"activeFrom", isoAgo(86400L * (120 + i))},
                           {"activeTo", isoAgo(86400L * (21 + i))},
                           {"vehicle", vehicleRef(vehicles, before)}});
      }
      history.push_back({{"id", id + "-m2"},
                         {"vehicleId", vehicleId},
                         {"activeFrom", device["mountedSince"]},
                         {"vehicle", vehicleRef(vehicles, vehicleId)}});
    }
    inventory->history[id] = std::move(history);
    inventory->devices.push_back(std::move(device));
  }
  inventory->next = 15;
  return inventory;
}

bool contains(const Json& device, const std::string& key, const std::string& search) {
  return device.contains(key) && device[key].is_string() &&
         device[key].get<std::string>().find(search) != std::string::npos;
}

LoopbackReply listDevices(const Inventory& inventory, const RecordedRequest& request) {
  const std::string status = request.queryValue("status").value_or("");
  const std::string search = request.queryValue("search").value_or("");
  const int page = std::max(1, std::atoi(request.queryValue("page").value_or("1").c_str()));
  const int limit = std::max(1, std::atoi(request.queryValue("limit").value_or("200").c_str()));
  Json matching = Json::array();
  for (const Json& device : inventory.devices) {
    if (!status.empty() && device.value("status", "active") != status) continue;
    if (!search.empty() && !contains(device, "identifier", search) && !contains(device, "name", search) &&
        !contains(device, "simPhoneNumber", search))
      continue;
    matching.push_back(device);
  }
  Json rows = Json::array();
  for (int i = (page - 1) * limit; i < static_cast<int>(matching.size()) && i < page * limit; ++i)
    rows.push_back(matching[static_cast<std::size_t>(i)]);
  return LoopbackReply::json(200, Json{{"devices", rows}}.dump());
}

LoopbackReply deviceAnswer(const Json& device) { return LoopbackReply::json(200, Json{{"device", device}}.dump()); }

LoopbackReply createDevice(Inventory& inventory, const RecordedRequest& request) {
  const Json body = bodyOf(request);
  const std::string identifier = body.value("identifier", "");
  if (identifier.size() < 4) return LoopbackReply::json(400, R"({"message":"The identifier is too short"})");
  for (const Json& device : inventory.devices)
    if (device.value("identifier", "") == identifier)
      return LoopbackReply::json(409, R"({"message":"A tracker with this identifier is already in stock"})");
  Json device = {{"id", "trk-" + std::to_string(inventory.next++)}, {"identifier", identifier}, {"status", "active"}};
  for (const char* key : {"name", "simPhoneNumber", "traccarDeviceId"})
    if (body.contains(key)) device[key] = body[key];
  inventory.history[device["id"].get<std::string>()] = Json::array();
  inventory.devices.push_back(device);
  return deviceAnswer(device);
}

// "/gps-devices/<id>" and its two writes.
LoopbackReply oneDevice(Inventory& inventory, const RecordedRequest& request, const std::string& api) {
  const std::vector<std::string> parts = segmentsAfter(request.path, api + "/gps-devices/");
  if (parts.empty()) return LoopbackReply::json(404, R"({"message":"No such tracker"})");
  Json* device = findById(inventory.devices, parts[0]);
  if (!device) return LoopbackReply::json(404, R"({"message":"No such tracker"})");
  Json& history = inventory.history[parts[0]];
  if (parts.size() == 1 && request.method == "GET")
    return LoopbackReply::json(200, Json{{"device", *device}, {"mountHistory", history}}.dump());
  if (parts.size() != 2 || request.method != "POST") return LoopbackReply::json(404, R"({"error":"not_in_demo"})");
  for (Json& mount : history)
    if (!mount.contains("activeTo")) mount["activeTo"] = isoAgo(0);
  if (parts[1] == "assign-vehicle") {
    const std::string vehicleId = bodyOf(request).value("vehicleId", "");
    if (vehicleId.empty()) return LoopbackReply::json(400, R"({"message":"Choose a vehicle"})");
    const Json ref = vehicleRef(demo::vehicles(), vehicleId);
    (*device)["currentVehicle"] = ref;
    (*device)["mountedSince"] = isoAgo(0);
    history.push_back({{"id", parts[0] + "-m" + std::to_string(history.size() + 10)},
                       {"vehicleId", vehicleId},
                       {"activeFrom", isoAgo(0)},
                       {"vehicle", ref}});
    return deviceAnswer(*device);
  }
  if (parts[1] == "unassign-vehicle") {
    device->erase("currentVehicle");
    device->erase("mountedSince");
    return deviceAnswer(*device);
  }
  return LoopbackReply::json(404, R"({"error":"not_in_demo"})");
}

Json profile(int i) {
  const auto& model = kModels[i % 4];
  return {{"id", "prof-" + std::to_string(i + 1)},
          {"manufacturer", model[0]},
          {"model", model[1]},
          {"protocol", model[2]},
          {"traccarPort", 5000 + i * 23},
          {"originalServerHost", "factory.example.net"},
          {"originalServerPort", 21100 + i},
          {"transport", "sms"},
          {"smsCommands", {{"checkConfig", "STATUS#"}, {"setServer", "SERVER,1,{host},{port},0#"}}}};
}

Json seededInstallations() {
  struct Row {
    const char* id;
    const char* status;
    const char* name;
    const char* serial;
    int vehicle;
  };
  const Row rows[] = {{"inst-1", "draft", "Malaxeur 1", "864512000007919", 1},
                      {"inst-2", "awaiting_response", "Pompe 1", "864512000015838", 2},
                      {"inst-3", "failed", "", "864512000023757", 3},
                      {"inst-4", "active", "Camion benne 1", "864512000031676", 4},
                      {"inst-5", "active", "", "", 5},
                      {"inst-6", "sim_entered", "Citerne 1", "864512000047514", 6}};
  Json list = Json::array();
  int i = 0;
  for (const Row& row : rows) {
    Json item = {{"id", row.id},
                 {"organizationId", kOrg},
                 {"profileId", "prof-" + std::to_string(i % 4 + 1)},
                 {"vehicleId", "v" + std::to_string(row.vehicle)},
                 {"deviceName", row.name},
                 {"serialNumber", row.serial},
                 {"status", row.status},
                 {"attemptCount", i},
                 {"targetServerHost", "track.tolbrenn.example"},
                 {"targetServerPort", 5000 + (i % 4) * 23},
                 {"targetProtocol", kModels[i % 4][2]},
                 {"createdAt", isoAgo(86400L * (10 - i))},
                 {"updatedAt", isoAgo(3600L * (10 - i))},
                 {"profile", profile(i % 4)}};
    if (i % 3 == 0) {
      item["simPhoneNumber"] = "+21366123456" + std::to_string(i);
    } else {
      item["simPhoneNumberMasked"] = "+213 ••• ••• 45" + std::to_string(i);
    }
    if (i >= 1) item["simIccidMasked"] = "8921303••••••••" + std::to_string(1000 + i);
    if (i >= 3) item["simImei"] = row.serial;
    if (i == 2) item["simImeiMasked"] = "8645120••••••757";
    list.push_back(std::move(item));
    ++i;
  }
  return list;
}

}  // namespace

void addDevices(testsupport::LoopbackServer& server, const std::string& api) {
  auto inventory = stock();
  server.on("GET", api + "/gps-devices",
            [inventory](const RecordedRequest& request) { return listDevices(*inventory, request); });
  server.on("POST", api + "/gps-devices",
            [inventory](const RecordedRequest& request) { return createDevice(*inventory, request); });
  server.on("*", api + "/gps-devices/*",
            [inventory, api](const RecordedRequest& request) { return oneDevice(*inventory, request, api); });
  auto installations = std::make_shared<Json>(seededInstallations());
  auto next = std::make_shared<int>(7);
  server.on("GET", api + "/gps/installations", [installations](const RecordedRequest&) {
    return LoopbackReply::json(200, Json{{"installations", *installations}}.dump());
  });
  server.on("POST", api + "/gps/installations", [installations, next](const RecordedRequest& request) {
    Json body = bodyOf(request);
    Json item = body;
    item.erase("orgId");
    item["id"] = "inst-" + std::to_string((*next)++);
    item["organizationId"] = body.value("orgId", kOrg);
    item["status"] = "draft";
    item["currentStep"] = 1;
    item["attemptCount"] = 0;
    item["createdAt"] = isoAgo(0);
    item["updatedAt"] = isoAgo(0);
    const std::string profileId = body.value("profileId", "");
    for (int i = 0; i < 4; ++i)
      if (profile(i)["id"] == profileId) item["profile"] = profile(i);
    installations->push_back(item);
    return LoopbackReply::json(201, Json{{"installation", item}}.dump());
  });
  server.on("*", api + "/gps/installations/*", [installations, api](const RecordedRequest& request) {
    const std::vector<std::string> parts = segmentsAfter(request.path, api + "/gps/installations/");
    Json* item = parts.empty() ? nullptr : findById(*installations, parts[0]);
    if (!item) return LoopbackReply::json(404, R"({"message":"No such installation"})");
    if (parts.size() == 1 && request.method == "GET")
      return LoopbackReply::json(
          200, Json{{"installation", *item}, {"commands", Json::array()}, {"auditLogs", Json::array()}}.dump());
    if (parts.size() == 1 && request.method == "PATCH") {
      const Json changes = bodyOf(request);
      for (const auto& [key, value] : changes.items()) (*item)[key] = value;
      (*item)["updatedAt"] = isoAgo(0);
      return LoopbackReply::json(200, Json{{"installation", *item}}.dump());
    }
    return LoopbackReply::json(404, R"({"error":"not_in_demo"})");
  });
  Json profiles = Json::array();
  for (int i = 0; i < 4; ++i) profiles.push_back(profile(i));
  server.on("GET", api + "/gps/device-profiles",
            LoopbackReply::json(200, Json{{"data", profiles}, {"meta", {{"totalPages", 1}}}}.dump()));
}

}  // namespace demo
