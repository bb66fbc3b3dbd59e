// The plant's quality: the discharge time limits of the loads under way, a held load and a
// held mix, the equipment overdue or out of calibration, the quality status that gathers
// them, holds and releases of loads, the outcomes of delivered loads, and the lab bench:
// samples taken on the day's loads, their fresh tests and the specimens crushed from them;
// the batch of each load, its recipe's weights beside the weights put into the mixer; the
// calibration records of the equipment with their certificates.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "demo_fleet.h"
#include "demo_plant.h"
#include "support/form_parts.h"

namespace demo {

namespace {

// Minutes since batching of the loads on the road or on site, in the board's order: one
// near its limit, one past it, the others well within.
constexpr int kElapsed[] = {35, 72, 104, 48, 20, 61};

// The code of the trip's mix.
std::string mixCodeOf(const Json& trip) {
  // The first mix with the trip's id wins, and a trip whose mix is not listed gives an empty code.
  // Callers rely on getting a string: requiredOf and recipeOf both have a fallback for a code they
  // do not recognise.
  for (const Json& mix : concreteScopeRows("concreteMixes"))
    if (mix.value("id", "") == trip.value("mixId", "")) return mix.value("code", "");
  return "";
}

// Marks the plant's own trips in place, so later requests read what is set here. The first loaded
// trip is held, and the trips in transit or arrived get a discharge limit.
void seedQuality(Plant& plant) {
  int underWay = 0;
  bool held = false;
  for (Json& trip : plant.trips()) {
    const std::string status = textOf(trip, "status");
    if (status == "loaded" && !held) {
      // The flag stops the marking after one load; later loaded trips stay as they were.
      held = true;
      trip["held"] = true;
      trip["releaseStatus"] = "held";
      trip["releaseReason"] = "Slump 40 mm over the mix's tolerance";
    }
    // A load that keeps a limit of its own (the plan's, past it) keeps it.
    if ((status != "in_transit" && status != "arrived") || trip.contains("timeLimit")) continue;
    // The counter moves on only for a load that gets a limit, so skipped trips use up no entry.
    // The remainder starts the table again after six loads.
    const int elapsed = kElapsed[underWay++ % 6];
    // Remaining time may go below zero: 35 minutes leaves 55 and is within the limit, 104 minutes
    // leaves -14 and is exceeded. Exactly 90 is not exceeded. The start is counted back from now,
    // so that it agrees with the elapsed minutes.
    trip["timeLimit"] = {{"limitMinutes", 90},
                         {"elapsedMinutes", elapsed},
                         {"remainingMinutes", 90 - elapsed},
                         {"exceeded", elapsed > 90},
                         {"startedAt", isoAt(std::time(nullptr) - elapsed * 60)}};
  }
  // Json::array keeps the single object inside a list, the shape that qualityStatus passes on as
  // it is.
  plant.heldMixes = Json::array({{{"id", "mix-c35"},
                                  {"code", "C35/45"},
                                  {"name", "Béton C35/45 pompable"},
                                  {"reason", "Cement lot under test"}}});
  // The equipment ids here and in the next list are the ones seedCalibrations files records under.
  // They must stay equal, since dropWarning takes a warning away by that id.
  plant.overdueCalibrations = Json::array({{{"id", "eq-scale-cement"},
                                            {"name", "Cement scale"},
                                            {"kind", "scale"},
                                            {"state", "overdue"},
                                            {"nextCalibrationDue", isoAt(std::time(nullptr) - 3 * 86400)}}});
  // This entry has no due date: the meter is listed for its failed calibration, not for a date
  // gone by.
  plant.outOfCalibration = Json::array(
      {{{"id", "eq-water-meter"}, {"name", "Water meter"}, {"kind", "meter"}, {"state", "out_of_calibration"}}});
}

// Builds the answer afresh from the trips at each call, so a release or a new calibration shows on
// the next request. A load can appear both as held and with a time limit. Trips must carry an
// "id", because operator[] on a const Json does not add a missing key.
Json qualityStatus(const Plant& plant) {
  Json heldTrips = Json::array();
  Json timeLimits = Json::array();
  for (const Json& trip : plant.trips()) {
    const std::string status = textOf(trip, "status");
    // A load that is finished leaves the list even if its hold was not lifted.
    if (trip.value("held", false) && status != "delivered" && status != "cancelled")
      heldTrips.push_back({{"id", trip["id"]},
                           {"tripNumber", trip.value("tripNumber", 0)},
                           {"deliveryNoteNumber", trip.value("deliveryNoteNumber", Json(nullptr))},
                           {"status", status},
                           {"mixCode", mixCodeOf(trip)},
                           {"reason", trip.value("releaseReason", "")}});
    // Loads without a limit are passed over, and those delivered or cancelled no longer run
    // against one.
    if (!trip.contains("timeLimit") || status == "delivered" || status == "cancelled") continue;
    // The row starts as a copy of the stored limit and gains the trip's details, so the trip
    // itself does not change.
    Json row = trip["timeLimit"];
    row["tripId"] = trip["id"];
    row["tripNumber"] = trip.value("tripNumber", 0);
    row["deliveryNoteNumber"] = trip.value("deliveryNoteNumber", Json(nullptr));
    row["status"] = status;
    // The trip's own vehicle is preferred; otherwise its name and plate are looked up in the fleet
    // by vehicleId.
    row["vehicle"] = trip.contains("vehicle") ? trip["vehicle"]
                                              : summaryOf(vehicles(), trip.value("vehicleId", ""), {"name", "plate"});
    row["mixCode"] = mixCodeOf(trip);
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
  // Both conditions must hold: the load was not simply delivered, and the reason is in this set.
  // "rejected" with "slump_out_of_spec" opens one, while "delivered" with the same reason does
  // not. A missing outcome counts as delivered and a missing reason matches nothing.
  static const std::set<std::string> reasons = {"slump_out_of_spec", "temperature_out_of_spec", "time_limit_exceeded"};
  return body.value("outcome", "delivered") != "delivered" && reasons.count(body.value("returnReasonCategory", "")) > 0;
}

// The lab bench: samples with their fresh tests and specimens, kept for the backend's life.
struct Bench {
  std::vector<Json> samples;          // each {"sample", "freshTests", "specimens"}, oldest first
  std::map<std::string, Json> byKey;  // idempotency key -> the answer it gave
  // The counters only go up, so a number is not given twice. The samples seeded at the start draw
  // from them too.
  int nextSample = 1;
  int nextSpecimen = 1;
};

// The strengths a mix code asks: "C25/30" gives 30 MPa on cubes and 25 on cylinders.
std::pair<double, double> requiredOf(const std::string& mixCode) {
  // sscanf leaves a variable untouched when its part does not match, so these values serve codes
  // it cannot read: an empty code gives 25 on cubes and 20 on cylinders. The code names the
  // cylinder first but the pair returns the cube first; callers depend on that order.
  double cylinder = 20, cube = 25;
  std::sscanf(mixCode.c_str(), "C%lf/%lf", &cylinder, &cube);
  return {cube, cylinder};
}

// The fresh test judged against the plant's limits: slump 160 to 220 mm, 5 to 32 °C.
Json judgeFresh(Json test) {
  // Works on its own copy and overwrites "failures" and "conformity", so a verdict sent by the
  // client does not count. A field that is missing or not a number is skipped, and a test with
  // neither figure is conforming.
  Json failures = Json::array();
  auto check = [&](const char* field, double min, double max) {
    if (!test.contains(field) || !test[field].is_number()) return;
    const double value = test[field].get<double>();
    // The limits themselves pass: a slump of 220 is accepted, while 235 is reported together with
    // the bounds 160 and 220.
    if (value < min || value > max)
      failures.push_back({{"field", field}, {"value", value}, {"min", min}, {"max", max}});
  };
  check("slumpMm", 160, 220);
  check("temperatureC", 5, 32);
  test["failures"] = failures;
  test["conformity"] = failures.empty() ? "conforming" : "nonconforming";
  return test;
}

// Sums up an entry for display: the strengths its mix asks, the mean and least of its 28-day
// results, and the fresh verdict. It reads what judgeFresh and the crushing stored and changes
// nothing. The entry must already have "sample", "freshTests" and "specimens", as makeSample gives
// it.
Json evaluate(const Json& entry) {
  const Json& sample = entry["sample"];
  const auto [cube, cylinder] = requiredOf(sample.value("mix", Json::object()).value("code", ""));
  Json strength = {{"fckCube", cube}, {"fckCylinder", cylinder}};
  // The large start value lets the first result become the least; it is not shown, because "min28"
  // is written only when a result was counted.
  double sum = 0, least = 1e9;
  int n = 0;
  // Results at other ages are left out, since the mix's strength is asked at 28 days. For the
  // seeded cubes of 24.6 at 7 days and 33.8 and 31.2 at 28 days, the mean is 32.5 and the least
  // 31.2.
  for (const Json& s : entry["specimens"])
    if (s.value("testAgeDays", 0) == 28 && s.contains("strengthMpa") && s["strengthMpa"].is_number()) {
      const double v = s["strengthMpa"].get<double>();
      sum += v, least = std::min(least, v), ++n;
    }
  // The commas keep both assignments under the one condition, which also prevents a division by
  // zero. Without results the two keys are absent rather than zero.
  if (n > 0) strength["mean28"] = std::round(sum / n * 10) / 10, strength["min28"] = least;
  Json fresh = {{"conformity", "pending"}, {"failures", Json::array()}};
  // The first fresh test stands for the sample here, and makeSample stores at most one. Without a
  // test the verdict stays pending.
  if (!entry["freshTests"].empty())
    fresh = {{"conformity", entry["freshTests"][0]["conformity"]}, {"failures", entry["freshTests"][0]["failures"]}};
  return {{"fresh", fresh}, {"strength", strength}};
}

// Adds the evaluation to a copy, so the stored entry holds only the facts and the figures are
// worked out again at each request. The POST handler replaces "nc" in its answer when it opens
// one.
Json detailOf(const Json& entry) {
  Json detail = entry;
  detail["evaluation"] = evaluate(entry);
  if (!detail.contains("nc")) detail["nc"] = {{"opened", false}};
  return detail;
}

// The sample's verdict from its fresh test and its crushed specimens.
void judgeSample(Json& entry) {
  // The verdict is worked out from nothing at each call, so judgeSample must be called again after
  // a specimen changes. One nonconforming fresh test or specimen settles it; otherwise it is
  // conforming once the specimens are all crushed, and pending until then.
  std::string conformity = "pending";
  for (const Json& test : entry["freshTests"])
    if (test["conformity"] == "nonconforming") conformity = "nonconforming";
  // allTested starts true and would stay so for a sample without specimens; anyTested keeps such a
  // sample pending.
  bool anyTested = false, allTested = true;
  for (const Json& s : entry["specimens"]) {
    if (s["conformity"] == "nonconforming") conformity = "nonconforming";
    if (s.contains("strengthMpa"))
      anyTested = true;
    else
      allTested = false;
  }
  if (conformity != "nonconforming" && anyTested && allTested) conformity = "conforming";
  entry["sample"]["conformity"] = conformity;
}

// The id and the code share one number, as "sp-4" and "E4". The due date is the sampling time plus
// the age in days of 86400 seconds. Version 1 is what a client's first change is compared with.
Json newSpecimen(Bench& bench, const std::string& kind, int age, std::time_t sampledAt) {
  const int n = bench.nextSpecimen++;
  return {{"id", "sp-" + std::to_string(n)},
          {"code", "E" + std::to_string(n)},
          {"kind", kind},
          {"sizeMm", kind == "cylinder" ? 160 : 150},
          {"testAgeDays", age},
          {"dueAt", isoAt(sampledAt + age * 86400)},
          {"conformity", "pending"},
          {"version", 1}};
}

// Builds an entry from a trip and a request-shaped body, used by both the seeding and the POST
// handler. It takes numbers from the bench but does not store the entry: the caller must push it.
// The first sample is "s-1" with number "ECH-1001"; an id in the body takes the place of the
// first.
Json makeSample(Plant& plant, Bench& bench, const Json& trip, const Json& body, std::time_t sampledAt) {
  const int n = bench.nextSample++;
  const std::string id = body.value("id", "s-" + std::to_string(n));
  Json sample = {{"id", id},
                 {"number", "ECH-" + std::to_string(1000 + n)},
                 {"mix",
                  {{"id", trip.value("mixId", "")},
                   {"code", mixCodeOf(trip)},
                   {"name", "Béton " + mixCodeOf(trip)},
                   {"strengthClass", "C25/30"}}},
                 {"deliveryNoteNumber", trip.value("deliveryNoteNumber", Json(nullptr))},
                 {"location", body.value("location", "site")},
                 {"sampledAt", isoAt(sampledAt)},
                 {"conformity", "pending"}};
  if (body.contains("sampledByName")) sample["sampledByName"] = body["sampledByName"];
  // The trip's id is kept beside the sample, because batchRecordOf finds a load's samples by it.
  Json entry = {
      {"sample", sample}, {"freshTests", Json::array()}, {"specimens", Json::array()}, {"tripId", trip["id"]}};
  // The test takes the sample's number and is judged before it is stored, since judgeSample and
  // evaluate read its "conformity".
  if (body.contains("freshTest")) {
    Json test = body["freshTest"];
    test["id"] = "ft-" + std::to_string(n);
    entry["freshTests"].push_back(judgeFresh(test));
  }
  // A group stands for as many specimens as its count, and a group without a count adds none.
  // Missing kind and age fall back to a cube at 28 days.
  for (const Json& group : body.value("specimens", Json::array()))
    for (int i = 0; i < group.value("count", 0); ++i)
      entry["specimens"].push_back(
          newSpecimen(bench, group.value("kind", "cube"), group.value("testAgeDays", 28), sampledAt));
  // This comes last because the verdict depends on the tests and specimens added above.
  judgeSample(entry);
  return entry;
}

// Three samples of the last weeks: one whose 7-day specimen is due today, one overdue and
// one already crushed.
void seedBench(Plant& plant, Bench& bench) {
  const std::time_t now = std::time(nullptr);
  const Json* trip = nullptr;
  // The three samples hang on the first trip that has a delivery note, so they all show in that
  // load's batch record.
  for (const Json& t : plant.trips())
    if (t.contains("deliveryNoteNumber")) {
      trip = &t;
      break;
    }
  // Without such a trip the bench starts empty and its counters stay at 1.
  if (!trip) return;
  // The ages set what the bench shows on the day it starts. At 29 days both ages have passed and
  // the specimens are crushed; at 9 days the 7-day cube is two days late; at 7 days it is due that
  // day. The slump of 235 also makes the second sample nonconforming. The order is oldest first,
  // as Bench keeps its samples.
  const struct {
    int daysAgo;
    double slump;
    bool crushed;
  } seeds[] = {{29, 190, true}, {9, 235, false}, {7, 180, false}};
  for (const auto& seed : seeds) {
    // The body has the shape of a POST to the bench, so seeded samples go through the same
    // judging. It gives one 7-day cube followed by two 28-day cubes, an order the results below
    // depend on.
    const Json body = {{"location", seed.daysAgo == 9 ? "plant" : "site"},
                       {"sampledByName", "Samir"},
                       {"freshTest", {{"slumpMm", seed.slump}, {"temperatureC", 21.5}}},
                       {"specimens", Json::array({{{"kind", "cube"}, {"testAgeDays", 7}, {"count", 1}},
                                                  {{"kind", "cube"}, {"testAgeDays", 28}, {"count", 2}}})}};
    Json entry = makeSample(plant, bench, *trip, body, now - seed.daysAgo * 86400);
    // The id made from the counter is replaced by a fixed one, such as "s-seed-29", while the
    // number "ECH-1001" remains. With the three seeds in place the next sample is "s-4".
    entry["sample"].erase("id");
    entry["sample"]["id"] = "s-seed-" + std::to_string(seed.daysAgo);
    if (seed.crushed) {
      // One result for each specimen, in the order they were made. If the seeded body gives more
      // specimens, this array must grow with it, or the loop reads past its end.
      const double results[] = {24.6, 33.8, 31.2};
      int i = 0;
      for (Json& s : entry["specimens"]) {
        s["strengthMpa"] = results[i];
        // A 150 mm cube has 22500 mm² under the press, so 1 MPa takes 22.5 kN: 24.6 MPa gives
        // 553.5 kN.
        s["loadKn"] = std::round(results[i] * 22.5 * 10) / 10;
        // Equals the sampling time plus the specimen's age: for the sample of 29 days ago, 22 days
        // ago for the 7-day cube and yesterday for the others.
        s["testedAt"] = isoAt(now - (seed.daysAgo - s.value("testAgeDays", 28)) * 86400);
        // The index moves on here, after the strength and the load have been read with it. The
        // 7-day cube passes whatever its strength, because 30 MPa is asked at 28 days.
        s["conformity"] = results[i++] >= 30 || s.value("testAgeDays", 28) == 7 ? "conforming" : "nonconforming";
        s["version"] = 2;
      }
      // makeSample judged the entry while its specimens were uncrushed, so the verdict has to be
      // taken again.
      judgeSample(entry);
    }
    bench.samples.push_back(entry);
  }
}

// Turns a UTC time into the calendar day of the process's own time zone: 23:30 UTC falls on the
// next day where clocks are an hour ahead. Text that is too short or does not parse gives an empty
// string.
std::string dayOf(const std::string& iso, int shiftMinutes = 0) {
  std::tm tm{};
  // Parsing stops after the seconds, so a trailing "Z" or a fraction is ignored.
  if (iso.size() < 19 || !strptime(iso.c_str(), "%Y-%m-%dT%H:%M:%S", &tm)) return "";
  // timegm reads the fields as UTC; mktime would take them as local time and could move the day.
  const std::time_t at = timegm(&tm) + shiftMinutes * 60;
  std::tm local{};
  localtime_r(&at, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// Lists the uncrushed specimens due on the date or before it. Days are written year first with
// fixed widths, so comparing them as text puts them in calendar order.
Json dueOn(const Bench& bench, const std::string& date) {
  Json due = Json::array();
  int d7 = 0, d28 = 0, other = 0, overdue = 0;
  for (const Json& entry : bench.samples)
    for (const Json& s : entry["specimens"]) {
      // A strength marks a specimen as crushed, which is what takes it off the list.
      if (s.contains("strengthMpa")) continue;
      const std::string day = dayOf(s.value("dueAt", ""));
      // The empty day is excluded because an empty string sorts before any date and would look
      // overdue.
      const bool late = !day.empty() && day < date;
      if (day != date && !late) continue;
      // A late specimen counts as overdue and not under its age, so the age counts cover the
      // chosen day alone. On the starting day the seeds give one under "d7" and one overdue,
      // though "due" holds both.
      const int age = s.value("testAgeDays", 28);
      (age == 7 ? d7 : age == 28 ? d28 : other) += late ? 0 : 1;
      overdue += late ? 1 : 0;
      due.push_back({{"specimen", s},
                     {"sample",
                      {{"id", entry["sample"]["id"]},
                       {"number", entry["sample"]["number"]},
                       {"mixCode", entry["sample"]["mix"]["code"]},
                       {"deliveryNoteNumber", entry["sample"]["deliveryNoteNumber"]}}},
                     {"overdue", late}});
    }
  return {{"due", due}, {"counts", {{"d7", d7}, {"d28", d28}, {"other", other}, {"overdue", overdue}}}};
}

// The batch of the board's loads: the recipe of the mix by the cubic metre times the
// volume, and the weights the plant put into the mixer, seeded for the loads that have left
// the loading bay (most within 2 %, some beyond) and typed in by hand afterwards.
struct Batches {
  std::map<std::string, Json> actual;  // trip id -> its actual weights
  int nextWeight = 1;
};

// One material of a recipe, by the cubic metre. A null materialId means the line has no stock
// material, as for water, and must be checked before use.
struct RecipeLine {
  const char* label;
  const char* unit;
  const char* materialId;
  double perM3;
};

// Only the cement depends on the code: 400 for C35/45, 300 for C25/30 and 350 otherwise. The
// labels double as keys in saveWeights, and the number of lines must not exceed the five columns
// of kSpread.
std::vector<RecipeLine> recipeOf(const std::string& mixCode) {
  const double cement = mixCode == "C35/45" ? 400 : mixCode == "C25/30" ? 300 : 350;
  return {{"Ciment CEM II 42.5", "kg", "mat-cement", cement},
          {"Sable 0/4", "kg", "mat-sand", 820},
          {"Gravier 8/16", "kg", "mat-gravel", 1010},
          {"Eau", "l", nullptr, 180},
          {"Plastifiant", "kg", "mat-admixture", 3.5}};
}

double tenths(double value) { return std::round(value * 10) / 10; }

// How far the seeded weights lie from the recipe, by line, for a few patterns of loads.
constexpr double kSpread[][5] = {
    {1.004, 0.991, 1.012, 1.0, 1.0}, {1.026, 1.008, 0.987, 1.011, 0.96}, {0.995, 1.054, 1.003, 0.978, 1.0}};

// Makes one weighed line, seeded or typed, and takes the next "bw-" number at each call.
Json weightLine(Batches& batches, const std::string& label, const std::string& unit, double actual, double theoretical,
                const char* source, std::time_t at) {
  Json line = {{"id", "bw-" + std::to_string(batches.nextWeight++)},
               {"label", label},
               {"unit", unit},
               {"actualQuantity", actual},
               {"theoreticalQuantity", theoretical},
               {"source", source},
               {"recordedAt", isoAt(at)}};
  // The deviation is left out when nothing was expected, which avoids dividing by zero. With 2100
  // expected and 2154.6 weighed it is 2.6 %.
  if (theoretical != 0) line["deviationPct"] = tenths((actual - theoretical) / theoretical * 100);
  return line;
}

// Gathers everything known of a load's batch. It is not a pure read: the first call for a batched
// load also seeds its actual weights, and later calls find them in batches. saveWeights calls it
// before a change and again after it.
Json batchRecordOf(Plant& plant, const Bench& bench, Batches& batches, const Json& trip) {
  const std::string id = textOf(trip, "id");
  const std::string status = textOf(trip, "status");
  const std::string mixCode = mixCodeOf(trip);
  // What was delivered replaces the planned volume as soon as the trip records it, and the
  // theoretical weights follow.
  const double volume =
      trip.contains("deliveredVolumeM3") ? numberOf(trip, "deliveredVolumeM3") : numberOf(trip, "plannedVolumeM3");
  const int number = trip.value("tripNumber", 0);
  // Among delivered loads, trip numbers 1, 6, 11 and so on show a recipe marked as reconstructed,
  // so that both kinds appear.
  const bool reconstructed = status == "delivered" && number % 5 == 1;
  Json components = Json::array();
  Json theoretical = Json::array();
  for (const RecipeLine& line : recipeOf(mixCode)) {
    Json component = {{"label", line.label}, {"quantityPerM3", line.perM3}, {"unit", line.unit}};
    // The weight is rounded to a tenth: 3.5 kg by the cubic metre for 7.5 m³ is 26.25, kept as
    // 26.3.
    Json weight = {{"label", line.label}, {"unit", line.unit}, {"quantity", tenths(line.perM3 * volume)}};
    // The key is left out for a null pointer, since a string cannot be built from one.
    if (line.materialId) component["materialId"] = weight["materialId"] = line.materialId;
    components.push_back(component);
    theoretical.push_back(weight);
  }
  const bool batched = status == "loaded" || status == "in_transit" || status == "arrived" || status == "delivered";
  // The seeding happens once for a load. Without the check, weights typed by hand would be
  // overwritten at the next read.
  if (batched && !batches.actual.count(id)) {
    Json seeded = Json::array();
    // The trip number picks the pattern, so loads next to each other differ and the choice is
    // repeatable. It must not be negative, as the remainder is used as an index.
    const double* spread = kSpread[number % 3];
    // The column of the pattern goes with the line of the recipe, so the order of recipeOf
    // matters. For 7 m³ of C25/30 in the second pattern, cement is 2100 expected and 2154.6
    // weighed.
    for (std::size_t i = 0; i < theoretical.size(); ++i) {
      const double quantity = theoretical[i]["quantity"].get<double>();
      seeded.push_back(weightLine(batches, textOf(theoretical[i], "label"), textOf(theoretical[i], "unit"),
                                  tenths(quantity * spread[i]), quantity, "plant_export", std::time(nullptr) - 3600));
    }
    batches.actual[id] = seeded;
  }
  // A load not yet batched has no entry and gets an empty list, which turns "consumptionBasis"
  // below to "theoretical".
  const Json actual = batches.actual.count(id) ? batches.actual.at(id) : Json::array();
  Json samples = Json::array();
  // The match is by the trip id that makeSample stored, and a load without samples gives an empty
  // list.
  for (const Json& entry : bench.samples)
    if (entry.value("tripId", "") == id)
      samples.push_back({{"id", entry["sample"]["id"]},
                         {"number", entry["sample"]["number"]},
                         {"location", entry["sample"]["location"]},
                         {"sampledAt", entry["sample"]["sampledAt"]},
                         {"conformity", entry["sample"]["conformity"]}});
  Json record = {{"tripId", id},
                 {"tripNumber", number},
                 {"deliveryNoteNumber", trip.value("deliveryNoteNumber", Json(nullptr))},
                 {"status", status},
                 {"volumeM3", volume},
                 {"recipe",
                  {{"source", reconstructed ? "reconstructed" : "dosage"},
                   {"reconstructed", reconstructed},
                   {"mixId", trip.value("mixId", "")},
                   {"code", mixCode},
                   {"name", "Béton " + mixCode},
                   {"strengthClass", mixCode},
                   {"dosageVersion", reconstructed ? 2 : 3},
                   {"slumpMm", 180},
                   {"components", components}}},
                 {"theoreticalWeights", theoretical},
                 {"actualWeights", actual},
                 {"consumptionBasis", actual.empty() ? "theoretical" : "actual"},
                 {"release",
                  {{"status", trip.value("releaseStatus", Json(nullptr))},
                   {"held", trip.value("held", false)},
                   {"reason", trip.value("releaseReason", Json(nullptr))}}},
                 {"samples", samples}};
  // The limit and the outcome are added only when they exist, so their absence tells the client
  // there is none yet.
  if (trip.contains("timeLimit")) record["timeLimit"] = trip["timeLimit"];
  if (plant.outcomes.count(id)) record["outcome"] = plant.outcomes.at(id);
  return record;
}

// The weights typed for a load: each line must name one of its recipe's materials and
// weigh zero or more; the lines sent replace the ones of the same material.
LoopbackReply saveWeights(Plant& plant, const Bench& bench, Batches& batches, const Json& trip, const Json& body) {
  if (textOf(trip, "status") == "planned")
    return refusal(409, "not_batched", {{"message", "This load has not been batched yet."}});
  if (textOf(trip, "status") == "cancelled")
    return refusal(409, "trip_cancelled", {{"message", "This load was cancelled."}});
  // Besides giving the recipe's labels and expected weights, this call seeds the plant's weights
  // if nobody has read the record before, so that a first save changes some lines and keeps the
  // rest.
  const Json record = batchRecordOf(plant, bench, batches, trip);
  const Json lines = body.value("lines", Json::array());
  if (!lines.is_array() || lines.empty()) return refusal(422, "no_lines", {{"message", "No weight was sent."}});
  // Changes are made on a copy and stored after the loop. A refusal at a later line therefore
  // leaves the stored weights as they were, even if earlier lines were good.
  Json actual = record["actualWeights"];
  for (const Json& line : lines) {
    // An entry that is not an object gets an empty label, matches no material and is refused
    // below.
    const std::string label = line.is_object() ? line.value("label", "") : "";
    // Points into record, which must outlive the loop body and stay unchanged.
    const Json* recipe = nullptr;
    for (const Json& weight : record["theoreticalWeights"])
      if (weight["label"] == label) recipe = &weight;
    if (!recipe) return refusal(422, "unknown_material", {{"message", "No material " + label + " in this recipe."}});
    // The type is tested before the number is read, because get would throw on text. Zero is
    // accepted, for a material left out of the mix.
    if (!line.contains("actualQuantity") || !line["actualQuantity"].is_number() ||
        line["actualQuantity"].get<double>() < 0)
      return refusal(422, "invalid_quantity", {{"message", "The weight of " + label + " is not valid."}});
    // Unit and expected weight come from the recipe, not from the client, and the line is marked
    // "manual" with the present time.
    Json entry = weightLine(batches, label, textOf(*recipe, "unit"), line["actualQuantity"].get<double>(),
                            (*recipe)["quantity"].get<double>(), "manual", std::time(nullptr));
    // The label decides what is replaced, so a material sent twice keeps its last weight. The new
    // line brings a new id with it.
    bool replaced = false;
    for (Json& old : actual)
      if (old["label"] == label) old = entry, replaced = true;
    if (!replaced) actual.push_back(entry);
  }
  batches.actual[textOf(trip, "id")] = actual;
  // The record is built again after the store, so that the answer holds the saved weights.
  return LoopbackReply::json(200, Json{{"batchRecord", batchRecordOf(plant, bench, batches, trip)}}.dump());
}

// The handlers share the bench and the batches through shared_ptr, which keeps them alive after
// this function returns. The bench is seeded before the routes are registered.
void addLabBench(LoopbackServer& server, const std::string& api, std::shared_ptr<Plant> plant) {
  auto bench = std::make_shared<Bench>();
  seedBench(*plant, *bench);
  server.on("GET", api + "/lab/due", [bench](const RecordedRequest& request) {
    return LoopbackReply::json(200, dueOn(*bench, request.queryValue("date").value_or(localToday())).dump());
  });
  server.on("GET", api + "/lab/samples", [bench](const RecordedRequest&) {
    Json samples = Json::array();
    // The bench stores the oldest first, so it is walked backwards to list the newest first.
    for (auto it = bench->samples.rbegin(); it != bench->samples.rend(); ++it) samples.push_back((*it)["sample"]);
    return LoopbackReply::json(200, Json{{"samples", samples}, {"total", samples.size()}}.dump());
  });
  server.on("GET", api + "/lab/samples/*", [bench, api](const RecordedRequest& request) {
    // The path must leave exactly one piece; anything longer ends in the 404 below.
    const auto pieces = segmentsAfter(request.path, api + "/lab/samples/");
    for (const Json& entry : bench->samples)
      if (pieces.size() == 1 && entry["sample"]["id"] == pieces[0])
        return LoopbackReply::json(200, detailOf(entry).dump());
    return refusal(404, "not_found", {{"message", "Sample not found"}});
  });
  server.on("POST", api + "/lab/samples", [plant, bench](const RecordedRequest& request) {
    // A repeated key gets the first answer again, without a second sample or non-conformity.
    // Requests without a key are not recognised as repeats.
    const std::string key = request.header("Idempotency-Key").value_or("");
    if (!key.empty() && bench->byKey.count(key)) return LoopbackReply::json(201, bench->byKey.at(key).dump());
    const Json body = bodyOf(request);
    const Json* trip = plant->trip(body.value("tripId", ""));
    if (!trip) return refusal(422, "trip_not_found", {{"message", "The load was not found"}});
    Json entry = makeSample(*plant, *bench, *trip, body, std::time(nullptr));
    Json detail = detailOf(entry);
    // The detail was copied from the entry above, so the id has to be written to both: the entry
    // for later reads, the detail for this answer.
    if (entry["sample"]["conformity"] == "nonconforming") {
      // The counter belongs to the plant, since specimens and trip outcomes take their
      // non-conformity ids from it too.
      const std::string nc = "nc-" + std::to_string(plant->nextNc++);
      entry["sample"]["ncId"] = nc;
      detail["sample"]["ncId"] = nc;
      detail["nc"] = {{"opened", true}, {"id", nc}};
    }
    bench->samples.push_back(entry);
    // Stored at the end, so a refused request is not remembered and its key can be used again.
    if (!key.empty()) bench->byKey[key] = detail;
    return LoopbackReply::json(201, detail.dump());
  });
  auto batches = std::make_shared<Batches>();
  server.on("GET", api + "/concrete-trips/*", [plant, bench, batches, api](const RecordedRequest& request) {
    const auto pieces = segmentsAfter(request.path, api + "/concrete-trips/");
    // A wrong path and an unknown trip both give a null pointer, so one check covers them.
    const Json* trip = pieces.size() == 2 && pieces[1] == "batch-record" ? plant->trip(pieces[0]) : nullptr;
    if (!trip) return unknown(request);
    return LoopbackReply::json(200, batchRecordOf(*plant, *bench, *batches, *trip).dump());
  });
  server.on("PUT", api + "/concrete-trips/*", [plant, bench, batches, api](const RecordedRequest& request) {
    const auto pieces = segmentsAfter(request.path, api + "/concrete-trips/");
    const Json* trip = pieces.size() == 2 && pieces[1] == "batch-weights" ? plant->trip(pieces[0]) : nullptr;
    if (!trip) return unknown(request);
    return saveWeights(*plant, *bench, *batches, *trip, bodyOf(request));
  });
  // Records the crushing of one specimen, then judges its sample again and opens a non-conformity
  // if the result calls for it. The whole bench is searched, as the path names no sample.
  server.on("PATCH", api + "/lab/specimens/*", [plant, bench, api](const RecordedRequest& request) {
    const auto pieces = segmentsAfter(request.path, api + "/lab/specimens/");
    const Json body = bodyOf(request);
    for (Json& entry : bench->samples)
      for (Json& s : entry["specimens"]) {
        if (pieces.size() != 1 || s["id"] != pieces[0]) continue;
        // A client that sends the version it saw is refused if the specimen has changed since; one
        // that sends none skips the check. It comes before the first write, so a refusal changes
        // nothing.
        if (body.contains("expectedVersion") && body["expectedVersion"] != s["version"])
          return refusal(409, "version_conflict", {{"message", "This specimen was changed meanwhile; refresh it."}});
        const double side = s.value("sizeMm", 150);
        // The loaded area in mm²: 22500 for a 150 mm cube, and about 20106 for a 160 mm cylinder,
        // whose size is its diameter.
        const double area = s["kind"] == "cylinder" ? 3.14159265 * side * side / 4 : side * side;
        double strength = body.value("strengthMpa", 0.0);
        // A positive strength sent by the client wins; otherwise it is worked out from the load.
        // The factor turns kN into N and keeps one decimal: 760.5 kN on 22500 mm² gives 33.8 MPa.
        if (strength <= 0 && body.contains("loadKn"))
          strength = std::round(body.value("loadKn", 0.0) * 10000 / area) / 10;
        s["strengthMpa"] = strength;
        if (body.contains("loadKn")) s["loadKn"] = body["loadKn"];
        if (body.contains("massKg")) s["massKg"] = body["massKg"];
        s["testedAt"] = body.value("testedAt", isoNow());
        const double required = requiredOf(entry["sample"]["mix"].value("code", "")).first;
        // Results at other ages are marked informative, so a low 7-day figure does not make the
        // sample nonconforming.
        s["conformity"] = s.value("testAgeDays", 28) != 28 ? "informative"
                          : strength >= required           ? "conforming"
                                                           : "nonconforming";
        s["version"] = s.value("version", 1) + 1;
        // Must follow the changes above, because it reads the specimen's new strength and
        // conformity.
        judgeSample(entry);
        Json nc = {{"opened", false}};
        // A sample carries one non-conformity: if its fresh test or another specimen has already
        // opened one, no second is made.
        if (s["conformity"] == "nonconforming" && !entry["sample"].contains("ncId")) {
          const std::string id = "nc-" + std::to_string(plant->nextNc++);
          entry["sample"]["ncId"] = id;
          nc = {{"opened", true}, {"id", id}};
        }
        return LoopbackReply::json(200, Json{{"specimen", s}, {"nc", nc}}.dump());
      }
    return refusal(404, "not_found", {{"message", "Specimen not found"}});
  });
}

// The calibration records of the plant's scales and meters, newest first, kept for the
// backend's life; a passed or adjusted calibration takes its equipment off the warnings.
struct Calibrations {
  std::map<std::string, std::vector<Json>> byEquipment;
  int next = 1;
};

// The dates chain together: the cement scale was calibrated 733 and 368 days ago, each time due
// again after 365 days, which makes it 3 days late now, as its warning in seedQuality says.
void seedCalibrations(Calibrations& calibrations) {
  const std::time_t now = std::time(nullptr);
  calibrations.byEquipment["eq-scale-cement"] = {{{"id", "cal-" + std::to_string(calibrations.next++)},
                                                  {"calibratedAt", isoAt(now - 368 * 86400)},
                                                  {"performerName", "Metrolab Services"},
                                                  {"performedBy", "external"},
                                                  {"result", "adjusted"},
                                                  {"certificateNumber", "ML-2025-0412"},
                                                  {"hasCertificate", true},
                                                  {"nextDueAt", isoAt(now - 3 * 86400)}},
                                                 {{"id", "cal-" + std::to_string(calibrations.next++)},
                                                  {"calibratedAt", isoAt(now - 733 * 86400)},
                                                  {"performerName", "Karim Bensaid"},
                                                  {"performedBy", "internal"},
                                                  {"result", "pass"},
                                                  {"hasCertificate", false},
                                                  {"nextDueAt", isoAt(now - 368 * 86400)}}};
  // A failed calibration gives no next due date, and the meter stands among the warnings as out of
  // calibration.
  calibrations.byEquipment["eq-water-meter"] = {{{"id", "cal-" + std::to_string(calibrations.next++)},
                                                 {"calibratedAt", isoAt(now - 20 * 86400)},
                                                 {"performerName", "Karim Bensaid"},
                                                 {"performedBy", "internal"},
                                                 {"result", "fail"},
                                                 {"hasCertificate", false}}};
}

// Goes over both lists through pointers, so the plant's own lists are replaced. Equipment without
// a warning leaves their content unchanged.
void dropWarning(Plant& plant, const std::string& equipmentId) {
  for (Json* list : {&plant.overdueCalibrations, &plant.outOfCalibration}) {
    Json kept = Json::array();
    for (const Json& entry : *list)
      if (textOf(entry, "id") != equipmentId) kept.push_back(entry);
    *list = kept;
  }
}

void addCalibration(LoopbackServer& server, const std::string& api, std::shared_ptr<Plant> plant) {
  auto calibrations = std::make_shared<Calibrations>();
  seedCalibrations(*calibrations);
  const std::string equipment = api + "/calibration/equipment/";
  server.on("GET", equipment + "*", [calibrations, equipment](const RecordedRequest& request) {
    const auto pieces = segmentsAfter(request.path, equipment);
    if (pieces.size() != 2 || pieces[1] != "records") return unknown(request);
    Json records = Json::array();
    // operator[] creates an empty list for equipment not seen before, so the answer is then an
    // empty array rather than a 404.
    for (const Json& record : calibrations->byEquipment[pieces[0]]) records.push_back(record);
    return LoopbackReply::json(200, Json{{"records", records}}.dump());
  });
  server.on("POST", equipment + "*", [plant, calibrations, equipment](const RecordedRequest& request) {
    const auto pieces = segmentsAfter(request.path, equipment);
    if (pieces.size() != 2 || pieces[1] != "records") return unknown(request);
    const Json body = bodyOf(request);
    const std::string performer = body.value("performerName", "");
    // Checked before the record is built, so a refused request uses up no number.
    if (performer.empty()) return refusal(422, "performer_required", {{"message", "Say who performed it"}});
    const std::string result = body.value("result", "pass");
    Json record = {{"id", "cal-" + std::to_string(calibrations->next++)},
                   {"calibratedAt", body.value("calibratedAt", isoNow())},
                   {"performerName", performer},
                   {"performedBy", body.value("performedBy", "external")},
                   {"result", result},
                   {"hasCertificate", false},
                   {"nextDueAt", isoAt(std::time(nullptr) + 365 * 86400)}};
    if (body.contains("certificateNumber")) record["certificateNumber"] = body["certificateNumber"];
    auto& records = calibrations->byEquipment[pieces[0]];
    // Inserted at the front, which keeps the list newest first by order of entry, whatever
    // "calibratedAt" says.
    records.insert(records.begin(), record);
    // Anything but "fail" lifts the warnings, including a result left out, which counts as "pass".
    // A failure leaves them as they stand.
    if (result != "fail") dropWarning(*plant, pieces[0]);
    return LoopbackReply::json(201, Json{{"record", record}}.dump());
  });
  const std::string single = api + "/calibration/records/";
  // Gives the list that holds the record and its place there, or a null list if the id is unknown.
  // The place is good only until that list changes, so callers use it at once.
  auto find = [calibrations](const std::string& id) -> std::pair<std::vector<Json>*, std::size_t> {
    for (auto& [equipmentId, records] : calibrations->byEquipment)
      for (std::size_t i = 0; i < records.size(); ++i)
        if (textOf(records[i], "id") == id) return {&records, i};
    return {nullptr, 0};
  };
  server.on("DELETE", single + "*", [find, single](const RecordedRequest& request) {
    const auto pieces = segmentsAfter(request.path, single);
    // A path of the wrong length yields the same null list as an unknown id, and one check answers
    // both. Deleting a record does not bring back a warning that it had lifted.
    const auto [records, index] = pieces.size() == 1 ? find(pieces[0]) : std::pair<std::vector<Json>*, std::size_t>{};
    if (!records) return refusal(404, "not_found", {{"message", "Calibration record not found"}});
    records->erase(records->begin() + static_cast<std::ptrdiff_t>(index));
    return LoopbackReply::json(200, "{}");
  });
  server.on("POST", single + "*", [find, single](const RecordedRequest& request) {
    const auto pieces = segmentsAfter(request.path, single);
    const auto [records, index] = pieces.size() == 2 && pieces[1] == "certificate"
                                      ? find(pieces[0])
                                      : std::pair<std::vector<Json>*, std::size_t>{};
    if (!records) return refusal(404, "not_found", {{"message", "Calibration record not found"}});
    const auto parts = testsupport::formPartsOf(request);
    // The upload needs a part named "file" with at least one byte. Its content is not kept: the
    // record just notes that it has a certificate.
    const bool sent = std::any_of(parts.begin(), parts.end(),
                                  [](const auto& part) { return part.name == "file" && !part.bytes.empty(); });
    if (!sent) return refusal(422, "file_required", {{"message", "No certificate was sent"}});
    (*records)[index]["hasCertificate"] = true;
    return LoopbackReply::json(200, "{}");
  });
}

}  // namespace

// Puts the starting state into the plant and registers the routes around it. The handlers share
// that one plant, so a hold, a calibration or an outcome saved through one route is seen by the
// others.
void addPlantQuality(LoopbackServer& server, const std::string& api, std::shared_ptr<Plant> plant) {
  seedQuality(*plant);
  addLabBench(server, api, plant);
  addCalibration(server, api, plant);
  server.on("GET", api + "/production/quality-status",
            [plant](const RecordedRequest&) { return LoopbackReply::json(200, qualityStatus(*plant).dump()); });
  // The outcome of any trip, the plan's or the board's: the key of a save that is tried again
  // gives the answer it gave.
  auto byKey = std::make_shared<std::map<std::string, Json>>();
  server.on("POST", api + "/concrete-trips/*", [plant, byKey, api](const RecordedRequest& request) {
    const auto pieces = segmentsAfter(request.path, api + "/concrete-trips/");
    // One handler serves two actions, told apart by the second piece of the path; any other is
    // answered as unknown.
    if (pieces.size() != 2) return unknown(request);
    const Json body = bodyOf(request);
    if (pieces[1] == "outcome") {
      const std::string key = request.header("Idempotency-Key").value_or("");
      // Keys are looked up without the trip, so a client must not use one key for two loads. A
      // refused outcome is not stored, and its key stays free.
      if (!key.empty() && byKey->count(key)) return LoopbackReply::json(200, byKey->at(key).dump());
      const std::string outcome = body.value("outcome", "");
      if (outcome != "delivered" && outcome != "partially_returned" && outcome != "rejected" && outcome != "returned")
        return refusal(422, "invalid_outcome");
      Json nc = {{"opened", false}};
      // The answer is built from the id in the path without looking the trip up on the board,
      // which is how trips of the plan are served too.
      Json trip = {
          {"id", pieces[0]}, {"outcome", outcome}, {"returnedVolumeM3", body.value("returnedVolumeM3", Json(nullptr))}};
      if (opensNonConformity(body)) {
        nc = {{"opened", true}, {"id", "nc-" + std::to_string(plant->nextNc++)}};
        trip["ncId"] = nc["id"];
      }
      // A later outcome of the same trip replaces the earlier one, and batchRecordOf adds it to
      // the load's record.
      plant->outcomes[pieces[0]] = trip;
      const Json answer = {{"trip", trip}, {"nc", nc}};
      if (!key.empty()) (*byKey)[key] = answer;
      return LoopbackReply::json(200, answer.dump());
    }
    if (pieces[1] == "release") {
      // Unlike an outcome, a release changes the trip itself, so the trip must be found on the
      // board.
      Json* trip = plant->trip(pieces[0]);
      if (!trip) return unknown(request);
      // Only "held" holds the load; another status, or none, releases it. qualityStatus reads the
      // flag written here, so the load joins or leaves its held list at the next request.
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
