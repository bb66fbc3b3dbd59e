// The plant's fixed equipment and its checks.
#include "demo_plant.h"

#include <ctime>
#include <string>

namespace demo {

namespace {

// Check times are counted back from the moment of registration, so "e2" starts out 9 days old on
// whatever day the backend runs. "e3" has no lastCheckAt key until a check is posted for it.
void seedEquipment(Plant& plant) {
  const std::time_t now = std::time(nullptr);
  plant.equipment = {
      {{"id", "e1"}, {"name", "Centrale Liebherr"}, {"status", "operational"}, {"lastCheckAt", isoAt(now - 5 * 3600)}},
      {{"id", "e2"}, {"name", "Bascule ciment"}, {"status", "calibrated"}, {"lastCheckAt", isoAt(now - 9 * 86400)}},
      {{"id", "e3"}, {"name", "Malaxeur principal"}, {"status", "warning"}},
      {{"id", "e4"}, {"name", "Compresseur"}, {"status", "down"}, {"lastCheckAt", isoAt(now - 2 * 86400)}}};
}

}  // namespace

void addPlantEquipment(LoopbackServer& server, const std::string& api, std::shared_ptr<Plant> plant) {
  seedEquipment(*plant);
  server.on("GET", api + "/plant/equipment", [plant](const RecordedRequest&) {
    return LoopbackReply::json(200, Json{{"equipment", plant->equipment}}.dump());
  });
  // Exactly two pieces are accepted after the prefix, as in "e3/check"; other shapes are answered
  // by unknown. The handler holds the same Plant as the list handler, so a posted check shows in
  // the next GET.
  server.on("POST", api + "/plant/equipment/*", [plant](const RecordedRequest& request) {
    const auto pieces = segmentsAfter(request.path, "/api/v1/plant/equipment/");
    if (pieces.size() != 2 || pieces[1] != "check") return unknown(request);
    const Json body = bodyOf(request);
    for (Json& item : plant->equipment) {
      if (item["id"] != pieces[0]) continue;
      // Tested only once the id has matched, so an unknown id falls through to unknown even when
      // its status is empty.
      if (textOf(body, "status").empty()) return refusal(400, "status_required");
      item["status"] = body["status"];
      item["lastCheckAt"] = isoNow();
      return LoopbackReply::json(201, Json{{"check", body}}.dump());
    }
    return unknown(request);
  });
}

}  // namespace demo
