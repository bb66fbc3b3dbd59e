// The delivery note composed from rows of the offline store: the record's members from
// a table of row fixtures, the paper order of trips created offline, and the note as the
// provider gives it from a real store or the server.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "base/api/api_failure.h"
#include "data/concrete/data/local_delivery_note.h"
#include "data/concrete/domain/delivery_note_compose.h"
#include "data/concrete/service/delivery_note_provider.h"

using fw::Json;

namespace {

// A fixed present, 18:00 UTC on the day of the fixtures, keeps elapsed times independent of when
// the tests run.
Glib::DateTime composeNow() { return Glib::DateTime::create_utc(2025, 3, 14, 18, 0, 0); }

// The row is taken by value, so the caller's fixture stays as it was. A member of the second
// object replaces the row's member whole; nested objects are not blended.
Json merged(Json row, const Json& extra) {
  for (auto& [key, value] : extra.items()) row[key] = value;
  return row;
}

// The trip belongs to order "o1", the id the order fixtures carry. A number of 0 stands for a trip
// that has not been numbered yet.
Json tripRow(const char* id, double number, const char* status, double volume, const Json& extra = Json::object()) {
  return merged(
      Json{{"id", id}, {"requestId", "o1"}, {"tripNumber", number}, {"status", status}, {"plannedVolumeM3", volume}},
      extra);
}

struct ComposeCase {
  const char* name;
  // Without an order the note still gets its members, but with empty texts, empty objects or null
  // in them.
  std::optional<Json> order;
  std::optional<Json> organization;
  // The trip the note is for. It may also appear among the order's trips, where it must not be
  // counted twice.
  Json trip;
  // The order's trips in any sequence; their place on paper comes from the trip number, then from
  // the creation time for unnumbered ones. With t1 numbered (8 m3) and t-a, t-b and t-c created
  // offline at 6, 7 and 8 o'clock, t-b is third of four and its cumulated volume is 8 + 3 + 2 =
  // 13. An empty list leaves the trip alone, as 1 of 1.
  std::vector<Json> orderTrips;
  // Members of the record, by JSON pointer, and their expected values.
  std::vector<std::pair<const char*, Json>> expected;
};

}  // namespace

TEST(ComposeDeliveryNote, MembersFromTheRows) {
  // Shared by most cases as the fallback: its mix is used when the trip has neither a usable
  // snapshot nor a mix of its own.
  const Json orderRow{{"id", "o1"},
                      {"requestNumber", "R-7"},
                      {"deliveryDate", "2025-03-14T00:00:00Z"},
                      {"requestedVolumeM3", 40},
                      {"pumpRequired", true},
                      {"pumpVehicle", {{"name", "Pompe 2"}, {"plate", "PP-2"}}},
                      {"customer", {{"name", "Bati"}, {"taxId", "123"}}},
                      {"constructionSite", {{"name", "Chantier"}}},
                      {"mixId", "m-order"},
                      {"mix", {{"id", "m-order"}, {"code", "B25"}, {"name", "Béton 25"}}}};
  // For t3 the cumulated volume is 8 + 8 = 16: the cancelled t2 adds nothing, and t3 moves up to
  // second of two. Seen from t2 itself, the index is 0.
  const Json t1 = tripRow("t1", 1, "delivered", 8);
  const Json t2 = tripRow("t2", 2, "cancelled", 8.25);
  const Json t3 = tripRow("t3", 3, "planned", 8);
  // Weights are the quantity per m3 times the snapshot's own volume: 350 * 6 = 2100, not 350 * 9
  // from the trip that carries it. The component without a unit gets "kg", and the 7 among the
  // components is skipped.
  const Json snapshot{{"mixId", "m-snap"},
                      {"code", "S1"},
                      {"volumeM3", 6},
                      {"takenAt", " 2025-03-14T06:00:00Z "},
                      {"components", Json::array({{{"label", "Ciment CPJ"}, {"quantityPerM3", 350}}, 7})}};
  // Takes over when the snapshot's mix id is blank. The weight then follows the trip's volume, 180
  // * 2.25 = 405, and the recipe is marked as reconstructed. A discharge limit of 0 is no limit,
  // so the default of 90 minutes applies.
  const Json mixWithComponents{
      {"id", "m-trip"},
      {"code", "B30"},
      {"maxDischargeMinutes", 0},
      {"components", Json::array({{{"label", "Eau"}, {"unit", "l"}, {"quantityPerM3", 180}}})}};
  // The time cases share one calculation. The clock starts at the loading time or, without one, at
  // the start of batching. From 08:00 to a delivery at 09:45 is 105 minutes; the trip's limit of
  // 0.5 is unusable, so the mix's 90.7 counts as 90 and -15 minutes remain. At 09:30:59 the
  // elapsed time is still 90 whole minutes, which reaches the limit without exceeding it. A
  // planned trip has no start yet, even with a loading time. Cumulated volumes are rounded to one
  // decimal: 7.25 becomes 7.3.
  const std::vector<ComposeCase> cases = {
      {"cancelled trips drop out of the cumulated volume and the rotation",
       orderRow,
       std::nullopt,
       t3,
       {t1, t2, t3},
       {{"/cumulatedM3", 16.0}, {"/rotation/index", 2}, {"/rotation/total", 2}, {"/orderedM3", 40}}},
      {"a cancelled trip has rotation index 0", orderRow, std::nullopt, t2, {t1, t2, t3}, {{"/rotation/index", 0}}},
      {"a trip without order is alone on its paper",
       std::nullopt,
       std::nullopt,
       Json{{"id", "t9"}, {"status", "planned"}, {"plannedVolumeM3", 7.25}},
       {},
       {{"/rotation/index", 1},
        {"/rotation/total", 1},
        {"/cumulatedM3", 7.3},
        {"/date", ""},
        {"/customer", Json::object()},
        {"/site", Json::object()},
        {"/order/pumpRequired", false},
        {"/order/id", nullptr},
        {"/orderedM3", nullptr}}},
      {"the delivered volume wins over the planned one",
       orderRow,
       std::nullopt,
       tripRow("t1", 1, "delivered", 8, {{"deliveredVolumeM3", 7.5}}),
       {},
       {{"/volumeM3", 7.5}}},
      {"the truck named in the notes when the trip has none",
       orderRow,
       std::nullopt,
       tripRow("t1", 1, "planned", 8, {{"notes", "Camion T12 · retour"}}),
       {},
       {{"/legacyTruck", "T12"}, {"/vehicle", nullptr}}},
      {"a vehicle leaves the notes' truck out",
       orderRow,
       std::nullopt,
       tripRow("t1", 1, "planned", 8, {{"notes", "Camion T12"}, {"vehicle", {{"name", "Toupie 4"}}}}),
       {},
       {{"/legacyTruck", nullptr}, {"/vehicle/name", "Toupie 4"}}},
      {"a snapshot weighs its own volume",
       orderRow,
       std::nullopt,
       tripRow("t1", 1, "planned", 9, {{"recipeSnapshot", snapshot}}),
       {},
       {{"/weights", Json::array({{{"label", "Ciment CPJ"}, {"unit", "kg"}, {"quantity", 2100.0}}})},
        {"/recipe/source", "snapshot"},
        {"/recipe/takenAt", "2025-03-14T06:00:00Z"},
        {"/mix/id", "m-snap"},
        {"/mix/code", "S1"}}},
      {"a blank snapshot mix id is reconstructed from the trip's mix",
       orderRow,
       std::nullopt,
       tripRow("t1", 1, "planned", 2.25,
               {{"recipeSnapshot", merged(snapshot, {{"mixId", "  "}})}, {"mix", mixWithComponents}}),
       {},
       {{"/recipe/source", "reconstructed"},
        {"/recipe/reconstructed", true},
        {"/recipe/takenAt", nullptr},
        {"/mix/id", "m-trip"},
        {"/mix/code", "B30"},
        {"/weights/0/label", "Eau"},
        {"/weights/0/unit", "l"},
        {"/weights/0/quantity", 405.0},
        {"/timeLimit/limitMinutes", 90}}},
      {"the order's mix when the trip carries none",
       orderRow,
       std::nullopt,
       tripRow("t1", 1, "planned", 8),
       {},
       {{"/mix/id", "m-order"}, {"/mix/name", "Béton 25"}, {"/mixId", "m-order"}, {"/weights", Json::array()}}},
      {"a planned trip with a loading time has no elapsed time",
       orderRow,
       std::nullopt,
       tripRow("t1", 1, "planned", 8, {{"loadedAt", "2025-03-14T08:00:00Z"}, {"timeLimitMinutes", 60}}),
       {},
       {{"/timeLimit/startedAt", nullptr},
        {"/timeLimit/elapsedMinutes", nullptr},
        {"/timeLimit/remainingMinutes", nullptr},
        {"/timeLimit/exceeded", false},
        {"/timeLimit/limitMinutes", 60}}},
      {"a delivered trip is measured to its delivery",
       orderRow,
       std::nullopt,
       tripRow("t1", 1, "delivered", 8,
               {{"loadedAt", "2025-03-14T08:00:00Z"},
                {"deliveredAt", "2025-03-14T09:45:00Z"},
                {"timeLimitMinutes", 0.5},
                {"mix", {{"maxDischargeMinutes", 90.7}}}}),
       {},
       {{"/timeLimit/startedAt", "2025-03-14T08:00:00.000Z"},
        {"/timeLimit/limitMinutes", 90},
        {"/timeLimit/elapsedMinutes", 105},
        {"/timeLimit/remainingMinutes", -15},
        {"/timeLimit/exceeded", true}}},
      {"the limit is reached but not exceeded",
       orderRow,
       std::nullopt,
       tripRow("t1", 1, "delivered", 8,
               {{"batchingStartedAt", "2025-03-14T08:00:00Z"}, {"deliveredAt", "2025-03-14T09:30:59Z"}}),
       {},
       {{"/timeLimit/elapsedMinutes", 90}, {"/timeLimit/exceeded", false}}},
      {"no organisation row",
       orderRow,
       std::nullopt,
       tripRow("t1", 1, "planned", 8),
       {},
       {{"/plant/name", ""}, {"/plant/timezone", "Africa/Algiers"}, {"/plant/phone", nullptr}, {"/terms", nullptr}}},
      {"the organisation's legal name, trimmed, and its zone",
       orderRow,
       Json{{"name", "Kavri"},
            {"legalName", " Groupe — Centrale Est "},
            {"timezone", "Africa/Tunis"},
            {"taxIdentifier", "NIF-9"},
            {"deliveryNoteTerms", "Conditions"}},
       tripRow("t1", 1, "planned", 8),
       {},
       {{"/plant/name", "Groupe — Centrale Est"},
        {"/plant/timezone", "Africa/Tunis"},
        {"/plant/taxId", "NIF-9"},
        {"/terms", "Conditions"}}},
      {"the order's date, pump and identity",
       orderRow,
       std::nullopt,
       tripRow("t1", 1, "planned", 8, {{"deliveryNoteNumber", "BL-1"}, {"scheduledAt", "2025-03-14T07:00:00Z"}}),
       {},
       {{"/date", "2025-03-14"},
        {"/number", "BL-1"},
        {"/issued", true},
        {"/departureAt", "2025-03-14T07:00:00Z"},
        {"/order/pumpRequired", true},
        {"/order/pump", "Pompe 2"},
        {"/order/pumpPlate", "PP-2"},
        {"/order/requestNumber", "R-7"},
        {"/customer/taxId", "123"},
        {"/site/name", "Chantier"},
        {"/media", Json::array()}}},
      // Trips created offline carry no number yet: they come after every numbered trip.
      {"an offline trip counts every numbered trip",
       orderRow,
       std::nullopt,
       tripRow("t-new", 0, "planned", 8),
       {tripRow("t-new", 0, "planned", 8), tripRow("t2", 2, "planned", 8), tripRow("t1", 1, "planned", 8)},
       {{"/cumulatedM3", 24.0}, {"/rotation/index", 3}, {"/rotation/total", 3}, {"/issued", false}}},
      {"two offline trips follow their creation",
       orderRow,
       std::nullopt,
       merged(tripRow("t-b", 0, "planned", 2), {{"createdAt", "2025-03-14T07:00:00Z"}}),
       {merged(tripRow("t-b", 0, "planned", 2), {{"createdAt", "2025-03-14T07:00:00Z"}}),
        merged(tripRow("t-a", 0, "planned", 3), {{"createdAt", "2025-03-14T06:00:00Z"}}),
        merged(tripRow("t-c", 0, "planned", 4), {{"createdAt", "2025-03-14T08:00:00Z"}}),
        tripRow("t1", 1, "planned", 8)},
       {{"/cumulatedM3", 13.0}, {"/rotation/index", 3}, {"/rotation/total", 4}}},
      {"a numbered trip does not count the offline ones",
       orderRow,
       std::nullopt,
       tripRow("t1", 1, "planned", 8),
       {tripRow("t-new", 0, "planned", 8), tripRow("t1", 1, "planned", 8)},
       {{"/cumulatedM3", 8.0}, {"/rotation/index", 1}}},
  };
  for (const ComposeCase& c : cases) {
    // The present is passed in rather than read from the clock inside, which is what lets the
    // table state exact minutes.
    const Json note = app::composeDeliveryNote(c.order, c.organization, c.trip, c.orderTrips, composeNow());
    for (const auto& [pointer, value] : c.expected) {
      const Json::json_pointer at(pointer);
      // A missing member gets its own message when null was expected, since "missing" and "null"
      // are easily confused in a report; the loop then goes on with the other members.
      if (value.is_null() && !note.contains(at)) {
        ADD_FAILURE() << c.name << ": " << pointer << " is missing";
        continue;
      }
      // The pointer is tested before it is followed, because at() throws on an absent path and
      // would end the whole table at the first gap. Numbers compare by value, so an expected 40
      // also matches 40.0.
      EXPECT_EQ(note.contains(at) ? note.at(at) : Json("<missing>"), value) << c.name << ": " << pointer;
    }
  }
}

// Even a trip with nothing but an id gives the full set of members, so readers can count on each
// key being there. The comparison covers the order too: adding, dropping or moving a member in the
// composer has to be matched in this list.
TEST(ComposeDeliveryNote, TheRecordsKeysInOrder) {
  const Json note = app::composeDeliveryNote(std::nullopt, std::nullopt, Json{{"id", "t"}}, {}, composeNow());
  std::vector<std::string> keys;
  for (auto& [key, value] : note.items()) keys.push_back(key);
  const std::vector<std::string> expected = {"number",
                                             "issued",
                                             "date",
                                             "plant",
                                             "order",
                                             "customer",
                                             "site",
                                             "mix",
                                             "volumeM3",
                                             "cumulatedM3",
                                             "orderedM3",
                                             "rotation",
                                             "status",
                                             "scheduledAt",
                                             "departureAt",
                                             "loadedAt",
                                             "vehicle",
                                             "vehicleId",
                                             "driverId",
                                             "mixId",
                                             "overrides",
                                             "legacyTruck",
                                             "driver",
                                             "notes",
                                             "weights",
                                             "media",
                                             "terms",
                                             "timeLimit",
                                             "recipe",
                                             "consumptionBasis",
                                             "batchingStartedAt"};
  EXPECT_EQ(keys, expected);
}

// A departed trip has no delivery time, so it is measured to the present that was passed in. From
// 17:50:30 to 18:00:00 is nine and a half minutes, cut to 9.
TEST(ComposeDeliveryNote, AnOpenTripIsMeasuredToNow) {
  const Json trip{{"id", "t"}, {"status", "departed"}, {"loadedAt", "2025-03-14T17:50:30Z"}};
  const Json late = app::composeDeliveryNote(std::nullopt, std::nullopt, trip, {}, composeNow());
  EXPECT_EQ(late.at("timeLimit").at("elapsedMinutes"), 9);
  // Here the present lies 50 minutes before the loading time, as with a clock that runs behind;
  // the result stops at 0.
  const Json early =
      app::composeDeliveryNote(std::nullopt, std::nullopt, trip, {}, Glib::DateTime::create_utc(2025, 3, 14, 17, 0, 0));
  EXPECT_EQ(early.at("timeLimit").at("elapsedMinutes"), 0) << "never negative";
}

// ---- the provider over a real store and a loopback server

namespace {

using shared_data::DataRig;
using testsupport::LoopbackReply;

const char* const kNotePath = "/api/v1/concrete-trips/t3/delivery-note";

// A rig with a real store in place of the bare one used for plain reads. By default it is online
// and holds no trips, so each test decides what the store can answer.
struct NoteRig : DataRig {
  explicit NoteRig(bool offline = false) {
    // The connection is cut before the store is set up, so an offline rig is offline from its
    // first step.
    if (offline) goOffline();
    withStore();
    storeTokens();
  }
  // Fills the store so that a note for t3 can be composed in full. The trips must be marked ready
  // as well as present, because the provider does not compose from a collection that is not ready.
  void holdThreeTrips() {
    markReady("concreteTrips");
    putServerRow("concreteOrders", Json{{"id", "o1"}, {"deliveryDate", "2025-03-14"}, {"requestedVolumeM3", 24}});
    // The delivered 7.5 replaces the planned 8 in the sum, so the note for t3 shows 7.5 + 8 + 8 =
    // 23.5.
    putServerRow("concreteTrips", tripRow("t1", 1, "delivered", 8, {{"deliveredVolumeM3", 7.5}}));
    putServerRow("concreteTrips", tripRow("t2", 2, "departed", 8));
    putServerRow("concreteTrips", tripRow("t3", 3, "planned", 8));
    putServerRow("organization", Json{{"id", shared_data::kOrg}, {"name", "Centrale"}});
  }
};

}  // namespace

TEST(DeliveryNoteProvider, AHeldTripIsComposedWithoutARequest) {
  // Offline shows that the store is enough by itself; online shows that it is preferred even when
  // the server could answer.
  for (const bool offline : {true, false}) {
    NoteRig rig(offline);
    rig.holdThreeTrips();
    // A decoy with an empty plant: if the server's note were used, the plant's name and the volume
    // checked below would not match.
    if (!offline) rig.server.on("GET", kNotePath, LoopbackReply::json(200, R"({"deliveryNote": {"plant": {}}})"));
    // The second member of the key chooses between the staff path, used here, and the client
    // portal.
    const app::DeliveryNoteData note = rig.settled(app::deliveryNoteProvider(app::TripMediaScope{"t3", false}));
    EXPECT_EQ(note.cumulated(), 23.5) << offline;
    EXPECT_EQ(note.rotation(), "3/3");
    EXPECT_EQ(note.plant(), "Centrale");
    EXPECT_TRUE(rig.requestsTo("GET", kNotePath).empty()) << "the store wins also online";
  }
}

TEST(DeliveryNoteProvider, TheServerAnswersWhatTheStoreCannot) {
  // Trips not ready: the server is asked, and a run is started for next time.
  NoteRig rig;
  rig.server.on("GET", kNotePath, LoopbackReply::json(200, R"({"deliveryNote": {"number": "BL-9"}})"));
  const app::DeliveryNoteData note = rig.settled(app::deliveryNoteProvider(app::TripMediaScope{"t3", false}));
  EXPECT_EQ(note.number(), "BL-9");
  EXPECT_EQ(rig.requestsTo("GET", kNotePath).size(), 1u);
  // Reading the store directly shows why the server was asked: while the trips are not ready there
  // is no local note, and that empty result sends the provider on to the server.
  EXPECT_FALSE(fw::runSync(app::localDeliveryNote(rig.container().read(app::localStoreProvider), "t3")).has_value());

  // Ready but the trip is not held.
  rig.markReady("concreteTrips");
  // The provider keeps its note for an equal key. Without dropping it, the next read would repeat
  // the first answer and the request count would stay at 1, whatever the store holds.
  rig.container().invalidate(app::deliveryNoteProvider(app::TripMediaScope{"t3", false}));
  rig.settled(app::deliveryNoteProvider(app::TripMediaScope{"t3", false}));
  EXPECT_EQ(rig.requestsTo("GET", kNotePath).size(), 2u);
}

// The store holds all that is needed to compose the note for t3, so the request to the client path
// shows that the portal passes it by on purpose.
TEST(DeliveryNoteProvider, TheClientPortalNeverReadsTheStore) {
  NoteRig rig;
  rig.holdThreeTrips();
  // The answer is an object without deliveryNote. That counts as an empty note, unlike a
  // deliveryNote of the wrong kind, which fails in the next test.
  rig.server.on("GET", "/api/v1/client/trips/t3/delivery-note", LoopbackReply::json(200, R"({"other": 1})"));
  const app::DeliveryNoteData note = rig.settled(app::deliveryNoteProvider(app::TripMediaScope{"t3", true}));
  EXPECT_EQ(note.json(), Json::object()) << "a missing deliveryNote is an empty note";
  EXPECT_EQ(rig.requestsTo("GET", "/api/v1/client/trips/t3/delivery-note").size(), 1u);
}

// A number or a text under deliveryNote must fail the read instead of passing for an empty note.
// No trips are held in these rigs, so the answer does come from the server.
TEST(DeliveryNoteProvider, ANoteThatIsNoObjectFails) {
  for (const char* body : {R"({"deliveryNote": 5})", R"({"deliveryNote": "x"})"}) {
    NoteRig rig;
    rig.server.on("GET", kNotePath, LoopbackReply::json(200, body));
    EXPECT_TRUE(rig.failureOf(app::deliveryNoteProvider(app::TripMediaScope{"t3", false}))) << body;
  }
  // A separate rig for the refusal, so that neither the script nor the kept failure of the bodies
  // above plays a part.
  NoteRig refused;
  refused.server.on("GET", kNotePath, LoopbackReply::json(403, R"({"error": "forbidden"})"));
  const std::exception_ptr failure = refused.failureOf(app::deliveryNoteProvider(app::TripMediaScope{"t3", false}));
  // The failure arrives as an exception_ptr, whose content can be reached only by throwing it
  // again; the first handler then reads the status from the typed failure.
  try {
    std::rethrow_exception(failure);
  } catch (const app::ApiFailure& refusal) {
    EXPECT_EQ(refusal.statusCode(), 403);
  } catch (...) {
    // Any other type lands here and fails the test, so an HTTP exception that was not turned into
    // an ApiFailure does not slip through.
    ADD_FAILURE() << "a refusal fails the note with the server's status";
  }
}
