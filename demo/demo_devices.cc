/*
 * Serves two bodies of state kept in memory: a stock of trackers with their mounts, and the
 * installations with their commands and logs. addDevices seeds both and registers handlers that
 * share them, so a write shows in later reads. A request below an installation first finds its
 * row, then goes to installationWork, which passes it to the step functions; these change the
 * status through moveTo and log through note. The two sides have in common just the model table
 * and the seeded serial numbers: verifying an installation leaves the stock as it was.
 */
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

// The columns are manufacturer, model and protocol. A row's index is what modelOf returns and what
// profile takes, so reordering the rows changes trackers, profiles and installations together. The
// remainders and the profile loops count on four rows.
const char* const kModels[][3] = {{"Teltonika", "FMB920", "teltonika"},
                                  {"Concox", "GT06N", "gt06"},
                                  {"Queclink", "GV300", "gl200"},
                                  {"Coban", "TK103", "gps103"}};

// The model of the stock's tracker number n ("trk-n"), the same wherever that tracker
// shows: in the inventory and in the installation that brings it online.
int modelOf(int tracker) { return tracker % 4; }

// The history has one array per tracker, in which a mount without "activeTo" is the current one.
// New ids take their number from next.
struct Inventory {
  Json devices = Json::array();
  std::map<std::string, Json> history;  // by device id, oldest first
  int next = 1;
};

// A vehicle that summaryOf does not find still gives an object with its id, so "vehicle" and
// "currentVehicle" are not null.
Json vehicleRef(const Json& vehicles, const std::string& id) {
  Json ref = summaryOf(vehicles, id, {"id", "name", "plate"});
  return ref.is_null() ? Json{{"id", id}} : ref;
}

// Builds trk-1 to trk-14 and leaves fields out by remainders, so that gaps come in different
// mixes: 3, 6, 9 and 12 have no name, while 1, 5, 9 and 13 have no SIM. Trackers 1 to 8 are
// mounted, on v3, v6 and so on up to v24.
std::shared_ptr<Inventory> stock() {
  auto inventory = std::make_shared<Inventory>();
  const Json vehicles = demo::vehicles();
  for (int i = 1; i <= 14; ++i) {
    const auto& model = kModels[modelOf(i)];
    const std::string id = "trk-" + std::to_string(i);
    // Tracker 1 gets the identifier "86" + 4512000007919. seededInstallations holds the same
    // numbers as text, so a change of the formula must be made there too. The retired test comes
    // first: 6 and 13 are retired, then 4, 9 and 14 are inactive.
    Json device = {{"id", id},
                   {"identifier", "86" + std::to_string(4512000000000 + i * 7919)},
                   {"traccarDeviceId", 100 + i},
                   {"manufacturer", model[0]},
                   {"model", model[1]},
                   {"protocol", model[2]},
                   {"status", i % 7 == 6   ? "retired"
                              : i % 5 == 4 ? "inactive"
                                           : "active"}};
    if (i % 3 != 0) device["name"] = "Traceur " + std::to_string(i);
    if (i % 4 != 1) {
      device["simPhoneNumber"] = "+2136612345" + std::to_string(10 + i);
      device["simOperator"] = i % 2 ? "Mobilis" : "Djezzy";
    }
    Json history = Json::array();
    if (i <= 8) {
      const std::string vehicleId = "v" + std::to_string(i * 3);
      device["currentVehicle"] = vehicleRef(vehicles, vehicleId);
      // The current mount began 20 + i days ago and an earlier one ended 21 + i days ago, so they
      // do not overlap: for tracker 2 that is 22 and 23 days.
      device["mountedSince"] = isoAgo(86400L * (20 + i));
      device["lastConnectedAt"] = isoAgo(60L * i);
      device["lastPositionAt"] = isoAgo(60L * i + 30);
      // Even trackers have moved once: tracker 2 was on v7 before v6. The older mount is pushed
      // first to keep the history oldest first.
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
    // Trackers 9 to 14 get an empty array too, so their detail gives a list and not null.
    inventory->history[id] = std::move(history);
    inventory->devices.push_back(std::move(device));
  }
  inventory->next = 15;
  return inventory;
}

// The key is tested first because reading an absent key of a const object is undefined in
// nlohmann::json. The search is case-sensitive, and a value that is not a string does not match.
bool contains(const Json& device, const std::string& key, const std::string& search) {
  return device.contains(key) && device[key].is_string() &&
         device[key].get<std::string>().find(search) != std::string::npos;
}

LoopbackReply listDevices(const Inventory& inventory, const RecordedRequest& request) {
  const std::string status = request.queryValue("status").value_or("");
  const std::string search = request.queryValue("search").value_or("");
  // atoi gives 0 for text that is no number, and max lifts that and negative values to 1. Page 2
  // with limit 5 shows the matches 5 to 9, counted from 0; a page past the end is an empty list.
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
  // The number is taken after both refusals, so a refused create leaves no gap in the ids. Besides
  // the identifier, just the three keys below are copied from the body; others are dropped.
  Json device = {{"id", "trk-" + std::to_string(inventory.next++)}, {"identifier", identifier}, {"status", "active"}};
  for (const char* key : {"name", "simPhoneNumber", "traccarDeviceId"})
    if (body.contains(key)) device[key] = body[key];
  // Without this entry the first read through operator[] would create a null one, and
  // "mountHistory" would be null instead of an empty list.
  inventory.history[device["id"].get<std::string>()] = Json::array();
  inventory.devices.push_back(device);
  return deviceAnswer(device);
}

// "/gps-devices/<id>" and its two writes.
LoopbackReply oneDevice(Inventory& inventory, const RecordedRequest& request, const std::string& api) {
  const std::vector<std::string> parts = segmentsAfter(request.path, api + "/gps-devices/");
  if (parts.empty()) return LoopbackReply::json(404, R"({"message":"No such tracker"})");
  // Points into the inventory, so edits through it are kept. Nothing in this call adds a device,
  // which could move the row.
  Json* device = findById(inventory.devices, parts[0]);
  if (!device) return LoopbackReply::json(404, R"({"message":"No such tracker"})");
  Json& history = inventory.history[parts[0]];
  if (parts.size() == 1 && request.method == "GET")
    return LoopbackReply::json(200, Json{{"device", *device}, {"mountHistory", history}}.dump());
  if (parts.size() != 2 || request.method != "POST") return LoopbackReply::json(404, R"({"error":"not_in_demo"})");
  // Ends the open mount before the new one is pushed, so that a tracker has a single open mount.
  for (Json& mount : history)
    if (!mount.contains("activeTo")) mount["activeTo"] = isoAgo(0);
  if (parts[1] == "assign-vehicle") {
    const std::string vehicleId = bodyOf(request).value("vehicleId", "");
    if (vehicleId.empty()) return LoopbackReply::json(400, R"({"message":"Choose a vehicle"})");
    const Json ref = vehicleRef(demo::vehicles(), vehicleId);
    (*device)["currentVehicle"] = ref;
    (*device)["mountedSince"] = isoAgo(0);
    // Adding 10 keeps clear of the seeded "-m1" and "-m2": a tracker with both gets "-m12", one
    // with no mounts "-m10". Mounts are not removed, so the growing size gives a new number each
    // time.
    history.push_back({{"id", parts[0] + "-m" + std::to_string(history.size() + 10)},
                       {"vehicleId", vehicleId},
                       {"activeFrom", isoAgo(0)},
                       {"vehicle", ref}});
    return deviceAnswer(*device);
  }
  if (parts[1] == "unassign-vehicle") {
    // The mount itself was closed above; here its summary on the device goes. Erasing an absent
    // key does nothing, so an unmounted tracker gets the same answer.
    device->erase("currentVehicle");
    device->erase("mountedSince");
    return deviceAnswer(*device);
  }
  return LoopbackReply::json(404, R"({"error":"not_in_demo"})");
}

// Takes an index from 0 to 3, the range of kModels, while the id counts from 1: index 1 gives
// prof-2 with traccarPort 5023 and originalServerPort 21101.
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
    // The installation of row i brings tracker i + 1 online (its serial is that tracker's
    // identifier), with the profile of that tracker's model.
    const int m = modelOf(i + 1);
    // The target and original ports repeat the formulas of profile(m) and must change with them.
    // For inst-1, m is 1, which gives prof-2 and port 5023; for inst-4, m is 0, which gives prof-1
    // and port 5000.
    Json item = {{"id", row.id},
                 {"organizationId", kOrg},
                 {"profileId", "prof-" + std::to_string(m + 1)},
                 {"vehicleId", "v" + std::to_string(row.vehicle)},
                 {"deviceName", row.name},
                 {"serialNumber", row.serial},
                 {"status", row.status},
                 {"attemptCount", i},
                 {"targetServerHost", "track.tolbrenn.example"},
                 {"targetServerPort", 5000 + m * 23},
                 {"targetProtocol", kModels[m][2]},
                 {"createdAt", isoAgo(86400L * (10 - i))},
                 {"updatedAt", isoAgo(3600L * (10 - i))},
                 {"profile", profile(m)}};
    // inst-3 is left without an original host, so a request to recover it is refused with 409.
    if (i != 2) {
      item["originalServerHost"] = "factory.example.net";
      // One tracker knows its original host but not its port: it cannot be sent back.
      if (i != 4) item["originalServerPort"] = 21100 + m;
    }
    // inst-1 and inst-4 carry a full SIM number, the others a masked one. readinessOf accepts
    // either, while smsOf reads the full one.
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

// What the demo keeps of the installations' progress: their commands (newest first),
// their history and how often each was verified.
struct InstallationWork {
  // The three maps are keyed by installation id. operator[] adds an entry on first use, null for
  // Json and 0 for the count, which is why the code tests is_array() before it uses a list.
  std::map<std::string, Json> commands;
  std::map<std::string, Json> history;
  std::map<std::string, int> verifications;
  // One counter numbers both "cmd-" and "log-" ids, so the numbers within one kind can skip.
  int next = 1;
};

// Entries are appended, so the log runs oldest first, the opposite of the commands.
void note(InstallationWork& work, const std::string& id, const std::string& action) {
  Json& log = work.history[id];
  if (!log.is_array()) log = Json::array();
  log.push_back({{"id", "log-" + std::to_string(work.next++)}, {"action", action}, {"createdAt", isoAgo(0)}});
}

std::string targetHost(const Json& item) {
  return item.value("targetServerHost", std::string("track.tolbrenn.example"));
}

// A type other than check_config and recovery is rendered as the set-server text. The texts are
// written here and not read from the profile's smsCommands, so the two must be kept alike.
std::string renderedFor(const Json& item, const std::string& type) {
  if (type == "check_config") return "STATUS#";
  if (type == "recovery")
    return "SERVER,1," + item.value("originalServerHost", std::string()) + "," +
           std::to_string(item.value("originalServerPort", 0)) + ",0#";
  return "SERVER,1," + targetHost(item) + "," + std::to_string(item.value("targetServerPort", 5027)) + ",0#";
}

// An installation with just a masked number has no "simPhoneNumber"; the message then goes to a
// fixed number.
Json smsOf(const Json& item, const std::string& body) {
  return {{"to", item.value("simPhoneNumber", std::string("+213661234560"))}, {"body", body}};
}

// Does nothing when the status already holds, so a repeated request adds no "status_changed" entry
// and leaves updatedAt alone.
void moveTo(InstallationWork& work, Json& item, const std::string& status) {
  if (item.value("status", "") == status) return;
  item["status"] = status;
  item["updatedAt"] = isoAgo(0);
  note(work, item.value("id", ""), "status_changed");
}

LoopbackReply commandCreated(InstallationWork& work, Json& item, const std::string& type) {
  const std::string id = item.value("id", "");
  Json command = {
      {"id", "cmd-" + std::to_string(work.next++)}, {"installationId", id},        {"type", type},
      {"renderedCommand", renderedFor(item, type)}, {"deliveryStatus", "pending"}, {"createdAt", isoAgo(0)}};
  Json& list = work.commands[id];
  if (!list.is_array()) list = Json::array();
  // The newest command goes to the front, because statusOf reads index 0 as the last one.
  list.insert(list.begin(), command);
  note(work, id, type == "recovery" ? "recovery_started" : "command_prepared");
  return LoopbackReply::json(
      201, Json{{"command", command}, {"sms", smsOf(item, command.value("renderedCommand", ""))}}.dump());
}

// The tracker's answer read as the server would: the host, port and identifiers it names.
Json parsedAnswer(const std::string& response, const Json& item) {
  Json parsed = Json::object();
  const std::string host = targetHost(item);
  // The port is not read from the text: when the answer names the target host, the installation's
  // own port is reported with it.
  if (response.find(host) != std::string::npos) {
    parsed["host"] = host;
    parsed["port"] = item.value("targetServerPort", 5027);
  }
  const auto imeiAt = response.find("IMEI:");
  // The 5 skips "IMEI:" itself. substr returns fewer than 15 characters when the text ends early.
  if (imeiAt != std::string::npos) parsed["imei"] = response.substr(imeiAt + 5, 15);
  // C++17 evaluates the right side first, so empty() is asked before "confidence" exists: 0.35
  // when neither host nor IMEI was found, 0.92 when at least one was.
  parsed["confidence"] = parsed.empty() ? 0.35 : 0.92;
  return parsed;
}

LoopbackReply commandRecorded(InstallationWork& work, Json& item, const std::string& commandId, const Json& body) {
  const std::string id = item.value("id", "");
  // Points into the stored list, so the result written below is what later reads of this command
  // show.
  Json* command = findById(work.commands[id], commandId);
  if (!command) return LoopbackReply::json(404, R"({"message":"No such command"})");
  (*command)["response"] = body.value("response", "");
  (*command)["result"] = body.value("result", "success");
  (*command)["deliveryStatus"] = body.value("deliveryStatus", "delivered");
  (*command)["responseParsed"] = parsedAnswer(command->value("response", ""), item);
  note(work, id, "command_result");
  // The new status decides what verified() does next: it still refuses config_detected as
  // not_registered, but accepts server_configured.
  moveTo(work, item, command->value("type", "") == "check_config" ? "config_detected" : "server_configured");
  return LoopbackReply::json(200, Json{{"command", *command}, {"installation", item}}.dump());
}

// The first verification of a configured tracker finds no position yet; the next one
// finds it reporting.
LoopbackReply verified(InstallationWork& work, Json& item) {
  const std::string id = item.value("id", "");
  // The attempt is counted and logged even when the status then refuses the verification.
  item["attemptCount"] = item.value("attemptCount", 0) + 1;
  note(work, id, "verify_attempt");
  const std::string status = item.value("status", "");
  if (status != "server_configured" && status != "verifying" && status != "failed" && status != "active")
    return LoopbackReply::json(200, R"({"verified":false,"reason":"not_registered"})");
  // The count is 0 just once per installation. inst-3, which is failed, first answers no_position
  // and becomes verifying; its second call sees 1 and makes it active. An active tracker skips the
  // count and is verified at once.
  if (status != "active" && work.verifications[id]++ == 0) {
    moveTo(work, item, "verifying");
    return LoopbackReply::json(200, R"({"verified":false,"reason":"no_position"})");
  }
  moveTo(work, item, "active");
  note(work, id, "verified");
  return LoopbackReply::json(200, Json{{"verified", true}, {"installation", item}}.dump());
}

// "ready" follows the active status alone and not the checks, which are there to explain it.
Json readinessOf(const Json& item) {
  const std::string status = item.value("status", "");
  const bool sim = !item.value("simPhoneNumber", std::string()).empty() || item.contains("simPhoneNumberMasked");
  const bool configured = status == "server_configured" || status == "verifying" || status == "active";
  Json checks = Json::array({
      {{"key", "sim"}, {"ok", sim}, {"detail", sim ? "" : "No SIM number recorded"}},
      {{"key", "profile"}, {"ok", item.contains("profile")}, {"detail", ""}},
      {{"key", "server_settings"},
       {"ok", configured},
       {"detail", configured ? "" : "The tracker has not confirmed the new server"}},
      {{"key", "traccar"},
       {"ok", status == "active"},
       {"detail", status == "active" ? "" : "No position received yet"}},
  });
  return {{"ready", status == "active"}, {"checks", checks}};
}

Json statusOf(InstallationWork& work, const Json& item) {
  Json snapshot = {{"installationId", item["id"]},
                   {"status", item.value("status", "draft")},
                   {"attemptCount", item.value("attemptCount", 0)},
                   {"target",
                    {{"host", targetHost(item)},
                     {"port", item.value("targetServerPort", 5027)},
                     {"protocol", item.value("targetProtocol", "")}}}};
  // work is not const because this lookup may add an entry. A null one fails is_array(), and
  // "lastCommand" is then left out.
  const Json& list = work.commands[item.value("id", "")];
  if (list.is_array() && !list.empty())
    snapshot["lastCommand"] = {{"type", list[0]["type"]},
                               {"deliveryStatus", list[0].value("deliveryStatus", "")},
                               {"result", list[0].value("result", "")}};
  return snapshot;
}

// parts[0] is the installation's id, parts[1] the action and parts[2] a command id or "preview".
// The first match wins, and a request that matches nothing reaches the 404 at the end.
LoopbackReply installationWork(InstallationWork& work, Json& item, const std::vector<std::string>& parts,
                               const RecordedRequest& request) {
  const std::string id = item.value("id", "");
  const std::string what = parts.size() >= 2 ? parts[1] : "";
  if (parts.size() == 1 && request.method == "GET") {
    Json commands = work.commands[id].is_array() ? work.commands[id] : Json::array();
    Json history = work.history[id].is_array() ? work.history[id] : Json::array();
    return LoopbackReply::json(200,
                               Json{{"installation", item}, {"commands", commands}, {"auditLogs", history}}.dump());
  }
  if (parts.size() == 1 && request.method == "PATCH") {
    const Json changes = bodyOf(request);
    const std::string before = item.value("status", "");
    // Each key sent replaces or adds a field. A status set here does not pass through moveTo, so
    // the time and the log entry are written below.
    for (const auto& [key, value] : changes.items()) item[key] = value;
    item["updatedAt"] = isoAgo(0);
    note(work, id, item.value("status", "") != before ? "status_changed" : "updated");
    return LoopbackReply::json(200, Json{{"installation", item}}.dump());
  }
  if (what == "commands" && parts.size() == 2 && request.method == "POST")
    return commandCreated(work, item, bodyOf(request).value("type", "check_config"));
  // A preview stores no command and writes no log, and its text is that of set_server whatever the
  // body holds.
  if (what == "commands" && parts.size() == 3 && parts[2] == "preview" && request.method == "POST")
    return LoopbackReply::json(200, Json{{"type", "set_server"},
                                         {"template", "SERVER,1,{host},{port},0#"},
                                         {"sms", smsOf(item, renderedFor(item, "set_server"))}}
                                        .dump());
  if (what == "commands" && parts.size() == 3 && request.method == "PATCH")
    return commandRecorded(work, item, parts[2], bodyOf(request));
  if (what == "verify" && request.method == "POST") return verified(work, item);
  if (what == "recover" && request.method == "POST") {
    if (item.value("originalServerHost", std::string()).empty())
      return LoopbackReply::json(409, R"({"message":"No original server is known for this tracker"})");
    // Moving first puts "status_changed" before "recovery_started" in the log.
    moveTo(work, item, "recovered");
    return commandCreated(work, item, "recovery");
  }
  if (what == "complete" && request.method == "POST") {
    // A verifying installation may be completed without a second verification; moveTo then makes
    // it active.
    if (item.value("status", "") != "active" && item.value("status", "") != "verifying")
      return LoopbackReply::json(409, R"({"error":"not_verified"})");
    moveTo(work, item, "active");
    note(work, id, "completed");
    return LoopbackReply::json(200, Json{{"completed", true},
                                         {"completedAt", isoAgo(0)},
                                         {"installationId", id},
                                         {"deviceName", item.value("deviceName", "")}}
                                        .dump());
  }
  if (what == "readiness" && request.method == "GET") return LoopbackReply::json(200, readinessOf(item).dump());
  if (what == "status" && request.method == "GET") return LoopbackReply::json(200, statusOf(work, item).dump());
  return LoopbackReply::json(404, R"({"error":"not_in_demo"})");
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
  // inst-1 to inst-6 are seeded, so 7 is the first free number.
  auto next = std::make_shared<int>(7);
  server.on("GET", api + "/gps/installations", [installations](const RecordedRequest&) {
    return LoopbackReply::json(200, Json{{"installations", *installations}}.dump());
  });
  server.on("POST", api + "/gps/installations", [installations, next](const RecordedRequest& request) {
    Json body = bodyOf(request);
    // The body's fields are kept, then overwritten where the server decides, so a client cannot
    // choose the id, status or attempt count. "orgId" is stored as "organizationId".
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
    // An unknown profileId adds no profile or target fields; targetHost and the reads of the port
    // then use their defaults unless the body named a target.
    for (int i = 0; i < 4; ++i)
      if (profile(i)["id"] == profileId) {
        item["profile"] = profile(i);
        item["targetServerHost"] = "track.tolbrenn.example";
        item["targetServerPort"] = profile(i)["traccarPort"];
        item["targetProtocol"] = profile(i)["protocol"];
      }
    installations->push_back(item);
    return LoopbackReply::json(201, Json{{"installation", item}}.dump());
  });
  auto work = std::make_shared<InstallationWork>();
  server.on("*", api + "/gps/installations/*", [installations, work, api](const RecordedRequest& request) {
    const std::vector<std::string> parts = segmentsAfter(request.path, api + "/gps/installations/");
    Json* item = parts.empty() ? nullptr : findById(*installations, parts[0]);
    if (!item) return LoopbackReply::json(404, R"({"message":"No such installation"})");
    return installationWork(*work, *item, parts, request);
  });
  Json profiles = Json::array();
  for (int i = 0; i < 4; ++i) profiles.push_back(profile(i));
  server.on("GET", api + "/gps/device-profiles",
            LoopbackReply::json(200, Json{{"data", profiles}, {"meta", {{"totalPages", 1}}}}.dump()));
}

}  // namespace demo
