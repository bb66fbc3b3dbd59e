// The plant's quality: the discharge time limits of the loads under way, a held load and a
// held mix, the equipment overdue or out of calibration, the quality status that gathers
// them, holds and releases of loads, and the outcomes of delivered loads.
#include <set>
#include <string>

#include "demo_plant.h"

namespace demo {

namespace {

// Minutes since batching of the loads on the road or on site, in the board's order: one
// near its limit, one past it, the others well within.
constexpr int kElapsed[] = {35, 72, 104, 48, 20, 61};

void seedQuality(Plant& plant) {
  int underWay = 0;
  bool held = false;
  for (Json& trip : plant.trips) {
    const std::string status = textOf(trip, "status");
    if (status == "loaded" && !held) {
      held = true;
      trip["held"] = true;
      trip["releaseStatus"] = "held";
      trip["releaseReason"] = "Slump 40 mm over the mix's tolerance";
    }
    if (status != "in_transit" && status != "arrived") continue;
    const int elapsed = kElapsed[underWay++ % 6];
    trip["timeLimit"] = {{"limitMinutes", 90},
                         {"elapsedMinutes", elapsed},
                         {"remainingMinutes", 90 - elapsed},
                         {"exceeded", elapsed > 90},
                         {"startedAt", isoAt(std::time(nullptr) - elapsed * 60)}};
  }
  plant.heldMixes = Json::array(
      {{{"id", "m-B35"}, {"code", "B35"}, {"name", "Béton B35 pompable"}, {"reason", "Cement lot under test"}}});
  plant.overdueCalibrations = Json::array({{{"id", "eq-scale-cement"},
                                            {"name", "Cement scale"},
                                            {"kind", "scale"},
                                            {"state", "overdue"},
                                            {"nextCalibrationDue", isoAt(std::time(nullptr) - 3 * 86400)}}});
  plant.outOfCalibration = Json::array(
      {{{"id", "eq-water-meter"}, {"name", "Water meter"}, {"kind", "meter"}, {"state", "out_of_calibration"}}});
}

Json qualityStatus(const Plant& plant) {
  Json heldTrips = Json::array();
  Json timeLimits = Json::array();
  for (const Json& trip : plant.trips) {
    const std::string status = textOf(trip, "status");
    if (trip.value("held", false) && status != "delivered" && status != "cancelled")
      heldTrips.push_back({{"id", trip["id"]},
                           {"tripNumber", trip.value("tripNumber", 0)},
                           {"deliveryNoteNumber", trip.value("deliveryNoteNumber", Json(nullptr))},
                           {"status", status},
                           {"mixCode", trip.value("mix", Json::object()).value("code", "")},
                           {"reason", trip.value("releaseReason", "")}});
    if (!trip.contains("timeLimit") || status == "delivered" || status == "cancelled") continue;
    Json row = trip["timeLimit"];
    row["tripId"] = trip["id"];
    row["tripNumber"] = trip.value("tripNumber", 0);
    row["deliveryNoteNumber"] = trip.value("deliveryNoteNumber", Json(nullptr));
    row["status"] = status;
    row["vehicle"] = trip.value("vehicle", Json::object());
    row["mixCode"] = trip.value("mix", Json::object()).value("code", "");
    timeLimits.push_back(std::move(row));
  }
  return {{"generatedAt", isoNow()},
          {"heldMixes", plant.heldMixes},
          {"heldTrips", heldTrips},
          {"timeLimits", timeLimits},
          {"calibration", {{"overdue", plant.overdueCalibrations}, {"outOfCalibration", plant.outOfCalibration}}}};
}

// Returns whose reason is a property of the concrete open a non-conformity.
bool opensNonConformity(const Json& body) {
  static const std::set<std::string> reasons = {"slump_out_of_spec", "temperature_out_of_spec", "time_limit_exceeded"};
  return body.value("outcome", "delivered") != "delivered" && reasons.count(body.value("returnReasonCategory", "")) > 0;
}

}  // namespace

void addPlantQuality(LoopbackServer& server, const std::string& api, std::shared_ptr<Plant> plant) {
  seedQuality(*plant);
  server.on("GET", api + "/production/quality-status",
            [plant](const RecordedRequest&) { return LoopbackReply::json(200, qualityStatus(*plant).dump()); });
  // The outcome of any trip, the plan's or the board's: the key of a save that is tried again
  // gives the answer it gave.
  auto byKey = std::make_shared<std::map<std::string, Json>>();
  server.on("POST", api + "/concrete-trips/*", [plant, byKey, api](const RecordedRequest& request) {
    const auto pieces = segmentsAfter(request.path, api + "/concrete-trips/");
    if (pieces.size() != 2) return unknown(request);
    const Json body = bodyOf(request);
    if (pieces[1] == "outcome") {
      const std::string key = request.header("Idempotency-Key").value_or("");
      if (!key.empty() && byKey->count(key)) return LoopbackReply::json(200, byKey->at(key).dump());
      const std::string outcome = body.value("outcome", "");
      if (outcome != "delivered" && outcome != "partially_returned" && outcome != "rejected" && outcome != "returned")
        return refusal(422, "invalid_outcome");
      Json nc = {{"opened", false}};
      Json trip = {
          {"id", pieces[0]}, {"outcome", outcome}, {"returnedVolumeM3", body.value("returnedVolumeM3", Json(nullptr))}};
      if (opensNonConformity(body)) {
        nc = {{"opened", true}, {"id", "nc-" + std::to_string(plant->nextNc++)}};
        trip["ncId"] = nc["id"];
      }
      plant->outcomes[pieces[0]] = trip;
      const Json answer = {{"trip", trip}, {"nc", nc}};
      if (!key.empty()) (*byKey)[key] = answer;
      return LoopbackReply::json(200, answer.dump());
    }
    if (pieces[1] == "release") {
      Json* trip = plant->trip(pieces[0]);
      if (!trip) return unknown(request);
      const bool hold = body.value("status", "") == "held";
      (*trip)["held"] = hold;
      (*trip)["releaseStatus"] = hold ? "held" : "released";
      (*trip)["releaseReason"] = body.value("reason", "");
      return LoopbackReply::json(200, Json{{"trip",
                                            {{"id", pieces[0]},
                                             {"releaseStatus", (*trip)["releaseStatus"]},
                                             {"releaseReason", (*trip)["releaseReason"]}}}}
                                          .dump());
    }
    return unknown(request);
  });
}

}  // namespace demo
