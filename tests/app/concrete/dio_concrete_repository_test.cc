// The REST concrete repository against a loopback server: what each of the operations
// sends and what it makes of the answer, the operations that send nothing without an
// organisation, the failures they raise, and ids that cannot be one path segment.
#include <gtest/gtest.h>

#include <http/http_exception.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/data/shared_data_rig.h"
#include "base/api/api_provider.h"
#include "data/concrete/data/dio_concrete_repository.h"
#include "data/concrete/domain/iso_instant.h"

using app::DioConcreteRepository;
using app::TripWriteResult;
using namespace shared_data;

namespace {

using Operation = std::function<fw::Task<std::string>(DioConcreteRepository&)>;

// What an operation gave, as one short text.
std::string idsOf(const auto& rows) {
  // Once an id has been written, a row with an empty id still shows, as nothing between two
  // commas: v3, v1, an empty id and v2 give "v3,v1,,v2". That tells a row that was read as empty
  // from one that was dropped.
  std::string ids;
  for (const auto& row : rows) ids += (ids.empty() ? "" : ",") + row.id;
  return ids;
}
// This adapter and those after it turn each operation's own result type into one text, so that a
// single table can hold them all. Each takes the task by value and awaits it in its own frame, and
// a failure passes through untouched. The request count is read from the summary and not from the
// list of orders, so the two can differ.
fw::Task<std::string> dayText(fw::Task<app::PlanDay> task) {
  const app::PlanDay day = co_await std::move(task);
  co_return "orders " + idsOf(day.orders) + "; trips " + idsOf(day.trips) + "; requests " +
      std::to_string(day.summary.requestCount);
}
// The trip count comes from the aggregates, not from the length of the list printed before it.
fw::Task<std::string> detailText(fw::Task<app::PlanOrderDetail> task) {
  const app::PlanOrderDetail detail = co_await std::move(task);
  co_return detail.request.id + "; trips " + idsOf(detail.trips) + "; trip count " +
      std::to_string(detail.aggregates.tripCount);
}
// An order that the answer did not give shows as " pending": an empty id and the default status.
fw::Task<std::string> orderText(fw::Task<app::ConcreteOrder> task) {
  const app::ConcreteOrder order = co_await std::move(task);
  co_return order.id + " " + order.status;
}
// A missing trip reads " planned; delivered 0". The id and status come from the answer's trip, the
// count from its aggregates.
fw::Task<std::string> writeText(fw::Task<TripWriteResult> task) {
  const TripWriteResult result = co_await std::move(task);
  co_return result.trip.id + " " + result.trip.status + "; delivered " +
      std::to_string(result.aggregates.deliveredTripCount);
}
fw::Task<std::string> journalText(fw::Task<app::TripJournal> task) {
  const app::TripJournal journal = co_await std::move(task);
  co_return "steps " + idsOf(journal.steps) + "; audit " + idsOf(journal.audit);
}
fw::Task<std::string> refsText(fw::Task<std::vector<app::NamedRef>> task) {
  const std::vector<app::NamedRef> refs = co_await std::move(task);
  co_return idsOf(refs);
}
// Tells an answer with no usable mix, "none", from a mix that came back retired.
fw::Task<std::string> mixText(fw::Task<std::optional<app::NamedRef>> task) {
  const std::optional<app::NamedRef> mix = co_await std::move(task);
  co_return mix ? mix->id + (mix->isActive ? " active" : " retired") : std::string("none");
}
fw::Task<std::string> trucksText(fw::Task<std::vector<app::TruckOption>> task) {
  const std::vector<app::TruckOption> trucks = co_await std::move(task);
  co_return idsOf(trucks);
}
fw::Task<std::string> pumpsText(fw::Task<std::vector<app::FleetPumpOption>> task) {
  const std::vector<app::FleetPumpOption> pumps = co_await std::move(task);
  co_return idsOf(pumps);
}
// For an operation without a result, "done" shows that it ended without throwing.
fw::Task<std::string> doneText(fw::Task<void> task) {
  co_await std::move(task);
  co_return std::string("done");
}

// The REST repository is built from the API client alone, so the rig goes without a store.
struct RepositoryRig : DataRig {
  RepositoryRig() { withoutStore(); }
  // Returned by value. The tests keep it in a local variable, because the operations run on a
  // reference to it.
  DioConcreteRepository repository() { return DioConcreteRepository(container().read(app::apiProvider)); }
};

// The id t/1 differs from the ids passed in, and the status is "loading" whatever was asked, so a
// result with these values comes from the answer and not from the arguments.
const char* const kWrite = R"({"trip":{"id":"t/1","status":"loading"},"aggregates":{"deliveredTripCount":1}})";
const char* const kOrder = R"({"request":{"id":"o1","status":"confirmed"}})";

fw::Json parsedJson(const char* text) { return fw::Json::parse(text); }

// 14 March 2026 in UTC, `micro` microseconds past the minute.
Glib::DateTime utc(int hour, int minute, Glib::TimeSpan micro = 0) {
  // The microseconds are added as a whole number, not as a fraction of a second: 1042000 gives
  // exactly one second and 42 milliseconds.
  return Glib::DateTime::create_utc(2026, 3, 14, hour, minute, 0).add(micro);
}

// Each field set here appears in the expected body of the "create order" case, the instructions
// trimmed. The fields left unset do not appear there.
app::OrderDraft orderDraft() {
  app::OrderDraft draft;
  draft.orgId = "org-1";
  draft.customerId = "c1";
  draft.mixId = "m1";
  draft.requestedVolumeM3 = 8;
  draft.deliveryDate = "2026-03-14";
  draft.priority = "urgent";
  draft.pumpRequired = true;
  draft.pumpVehicleId = "p1";
  draft.instructions = " gate 2 ";
  return draft;
}

// A trip leaving at 07:00 UTC on 14 March 2026.
app::TripDraft tripDraft(double volume, std::optional<std::string> status) {
  app::TripDraft draft;
  draft.plannedVolumeM3 = volume;
  draft.status = std::move(status);
  draft.scheduledAt = utc(7, 0);
  return draft;
}

// Just the volume and an empty vehicle id are set, yet the expected body also has "notes":"". The
// unset time is not sent.
app::TripPatch tripPatch() {
  app::TripPatch patch;
  patch.plannedVolumeM3 = 6;
  patch.vehicleId = "";
  return patch;
}

}  // namespace

TEST(DioConcreteRepository, EveryOperationSendsItsRequestAndReadsItsAnswer) {
  struct Case {
    const char* name;
    Operation operation;
    const char* method;
    std::string path;
    std::string query;                // as sent
    // Compared as text and not as parsed JSON, so the order of the keys and the form of a number,
    // 8.0 and not 8, count too.
    std::optional<std::string> body;  // exact text; none: no body
    const char* answer;
    std::string result;
  };
  // The answers vary along with the requests. Some hold the parts asked for; others are empty, of
  // the wrong type or not JSON at all, and with status 200 these give empty results or defaults,
  // not a failure. Encoding depends on the place: a space becomes %20 in a path, as in retiring "m
  // 1", and + in a query, as in the day of "org 1".
  const std::vector<Case> cases = {
      {"day with status and customer none",
       [](auto& r) {
         // A filter that is none leaves no key in the query, not a key with an empty value.
         return dayText(r.day({"org-1", "2026-03-14", std::nullopt, std::nullopt}));
       },
       "GET", "/api/v1/concrete-requests", "orgId=org-1&date=2026-03-14", std::nullopt,
       R"({"requests":[{"id":"o1"},{"id":"o2"}],"trips":[{"id":"t1"}],"summary":{"requestCount":2}})",
       "orders o1,o2; trips t1; requests 2"},
      {"day with every filter",
       [](auto& r) {
         // The ampersand in the customer id has to become %26, or it would end the value and start
         // another parameter. In the answer the orders are a text and the trips an object; both
         // read as empty lists.
         return dayText(r.day({"org 1", "2026-03-14", "in_progress", "c&1"}));
       },
       "GET", "/api/v1/concrete-requests", "orgId=org+1&date=2026-03-14&status=in_progress&customerId=c%261",
       std::nullopt, R"({"requests":"none","trips":{"id":"t1"}})", "orders ; trips ; requests 0"},
      {"order", [](auto& r) { return detailText(r.order("o/1")); }, "GET", "/api/v1/concrete-requests/o%2F1", "",
       std::nullopt,
       R"({"request":{"id":"o/1"},"trips":[{"id":"t1"},{"id":"t2"}],"aggregates":{"tripCount":2},"audit":[{}]})",
       "o/1; trips t1,t2; trip count 2"},
      {"create order, the draft's body", [](auto& r) { return orderText(r.createOrder(orderDraft())); }, "POST",
       "/api/v1/concrete-requests", "",
       R"({"orgId":"org-1","customerId":"c1","mixId":"m1","requestedVolumeM3":8.0,"deliveryDate":"2026-03-14",)"
       R"("priority":"urgent","pumpRequired":true,"pumpVehicleId":"p1","instructions":"gate 2"})",
       kOrder, "o1 confirmed"},
      {"update order as given",
       [](auto& r) { return orderText(r.updateOrder("o1", parsedJson(R"({"priority":"urgent","mixId":null})"))); },
       "PATCH", "/api/v1/concrete-requests/o1", "", R"({"priority":"urgent","mixId":null})", kOrder, "o1 confirmed"},
      {"cancel order with a padded reason", [](auto& r) { return orderText(r.cancelOrder("o1", "  rain  ")); }, "POST",
       "/api/v1/concrete-requests/o1/cancel", "", R"({"reason":"rain"})", kOrder, "o1 confirmed"},
      {"cancel order with a blank reason", [](auto& r) { return orderText(r.cancelOrder("o1", " \t ")); }, "POST",
       "/api/v1/concrete-requests/o1/cancel", "", "{}", "", " pending"},
      {"cancel order without a reason", [](auto& r) { return orderText(r.cancelOrder("o1", std::nullopt)); }, "POST",
       "/api/v1/concrete-requests/o1/cancel", "", "{}", R"({"request":"o1"})", " pending"},
      {"duplicate order", [](auto& r) { return orderText(r.duplicateOrder("o1", "2026-03-15")); }, "POST",
       "/api/v1/concrete-requests/o1/duplicate", "", R"({"deliveryDate":"2026-03-15"})", kOrder, "o1 confirmed"},
      {"approve with only a date",
       [](auto& r) {
         // A note of blanks counts as none, and the two missing window times leave no keys, so the
         // date goes alone.
         return orderText(r.approveOrder("o1", {"2026-03-15", std::nullopt, std::nullopt, "   "}));
       },
       "POST", "/api/v1/concrete-requests/o1/approve", "", R"({"confirmedDate":"2026-03-15"})", kOrder, "o1 confirmed"},
      {"approve with everything",
       [](auto& r) {
         // The 250 microseconds after 09:30 are dropped, which leaves .000Z, and the note loses
         // its padding.
         return orderText(r.approveOrder("o1", {"2026-03-15", utc(6, 0), utc(9, 30, 250), " call first "}));
       },
       "POST", "/api/v1/concrete-requests/o1/approve", "",
       R"({"confirmedDate":"2026-03-15","confirmedWindowStart":"2026-03-14T06:00:00.000Z",)"
       R"("confirmedWindowEnd":"2026-03-14T09:30:00.000Z","note":"call first"})",
       kOrder, "o1 confirmed"},
      {"add trip, the draft's body", [](auto& r) { return writeText(r.addTrip("o1", tripDraft(8, "planned"))); },
       "POST", "/api/v1/concrete-requests/o1/trips", "",
       R"({"plannedVolumeM3":8.0,"status":"planned","scheduledAt":"2026-03-14T07:00:00.000Z"})", kWrite,
       "t/1 loading; delivered 1"},
      {"assign clearing the driver",
       [](auto& r) { return writeText(r.assignTrip("t1", "v1", std::nullopt, " swap ")); }, "POST",
       "/api/v1/concrete-trips/t1/assignment", "", R"({"vehicleId":"v1","driverId":null,"reason":"swap"})", kWrite,
       "t/1 loading; delivered 1"},
      {"assign with a dispatch override, which travels with it",
       [](auto& r) { return writeText(r.assignTrip("t1", "v1", "d1", "swap", " licence renewed ")); }, "POST",
       "/api/v1/concrete-trips/t1/assignment", "",
       R"({"vehicleId":"v1","driverId":"d1","reason":"swap","dispatchOverride":{"reason":"licence renewed"}})", kWrite,
       "t/1 loading; delivered 1"},
      {"assign with a blank override sends none",
       [](auto& r) { return writeText(r.assignTrip("t1", "v1", "d1", "swap", "  ")); }, "POST",
       "/api/v1/concrete-trips/t1/assignment", "", R"({"vehicleId":"v1","driverId":"d1","reason":"swap"})", kWrite,
       "t/1 loading; delivered 1"},
      {"assign clearing both with an empty reason",
       [](auto& r) { return writeText(r.assignTrip("t1", std::nullopt, std::nullopt, "")); }, "POST",
       "/api/v1/concrete-trips/t1/assignment", "", R"({"vehicleId":null,"driverId":null,"reason":""})", kWrite,
       "t/1 loading; delivered 1"},
      {"move with notes", [](auto& r) { return writeText(r.moveTrip("t1", "loading", " plant 2 ")); }, "POST",
       "/api/v1/concrete-trips/t1/status", "", R"({"to":"loading","notes":"plant 2"})", kWrite,
       "t/1 loading; delivered 1"},
      {"move with blank notes", [](auto& r) { return writeText(r.moveTrip("t1", "loaded", "  ")); }, "POST",
       "/api/v1/concrete-trips/t1/status", "", R"({"to":"loaded"})", kWrite, "t/1 loading; delivered 1"},
      {"confirm without volume and notes",
       [](auto& r) { return writeText(r.confirmTrip("t1", std::nullopt, std::nullopt)); }, "POST",
       "/api/v1/concrete-trips/t1/confirm", "", "{}", kWrite, "t/1 loading; delivered 1"},
      {"confirm with both", [](auto& r) { return writeText(r.confirmTrip("t1", 7.5, "ok ")); }, "POST",
       "/api/v1/concrete-trips/t1/confirm", "", R"({"deliveredVolumeM3":7.5,"notes":"ok"})", kWrite,
       "t/1 loading; delivered 1"},
      {"cancel trip", [](auto& r) { return writeText(r.cancelTrip("t1", " no site access ")); }, "POST",
       "/api/v1/concrete-trips/t1/cancel", "", R"({"reason":"no site access"})", kWrite, "t/1 loading; delivered 1"},
      {"correct trip", [](auto& r) { return writeText(r.correctTrip("t1", " weighed ", 6)); }, "POST",
       "/api/v1/concrete-trips/t1/correct", "", R"({"deliveredVolumeM3":6.0,"reason":"weighed"})", kWrite,
       "t/1 loading; delivered 1"},
      {"cancel delivered trip",
       [](auto& r) {
         // The media ids go out in the order given. With no media, as in the next case, the key is
         // still sent with an empty list.
         return writeText(r.cancelDeliveredTrip("t1", " returned ", {"m1", "m2"}));
       },
       "POST", "/api/v1/concrete-trips/t1/cancel-delivered", "", R"({"reason":"returned","mediaIds":["m1","m2"]})",
       kWrite, "t/1 loading; delivered 1"},
      {"cancel delivered trip without media", [](auto& r) { return writeText(r.cancelDeliveredTrip("t1", "x", {})); },
       "POST", "/api/v1/concrete-trips/t1/cancel-delivered", "", R"({"reason":"x","mediaIds":[]})", "{}",
       " planned; delivered 0"},
      {"edit trip, the patch's body", [](auto& r) { return writeText(r.editTrip("t1", tripPatch())); }, "PATCH",
       "/api/v1/concrete-trips/t1", "", R"({"plannedVolumeM3":6.0,"vehicleId":"","notes":""})", "",
       " planned; delivered 0"},
      {"trip history", [](auto& r) { return journalText(r.tripHistory("t1")); }, "GET",
       "/api/v1/concrete-trips/t1/history", "", std::nullopt,
       R"({"history":[{"id":"s1"},{"id":"s2"}],"audit":[{"id":"a1","fieldChanges":[]}]})", "steps s1,s2; audit a1"},
      {"mixes, active only", [](auto& r) { return refsText(r.mixes("org-1")); }, "GET", "/api/v1/concrete-mixes",
       "orgId=org-1", std::nullopt, R"({"mixes":[{"id":"m1"},{"id":5},{"id":"m2"},"m3"]})", "m1,m2"},
      {"mixes with the retired ones", [](auto& r) { return refsText(r.mixes("org-1", true)); }, "GET",
       "/api/v1/concrete-mixes", "orgId=org-1&includeInactive=true", std::nullopt, R"({"mixes":{}})", ""},
      {"create mix",
       [](auto& r) {
         // The empty strength class is left out, but the additive label of one space is sent as it
         // is: unlike an order's instructions, it is not trimmed.
         return mixText(r.createMix({"org-1", "B25", "Béton 25", "", 120, " ", std::nullopt, std::nullopt}));
       },
       "POST", "/api/v1/concrete-mixes", "",
       R"({"orgId":"org-1","code":"B25","name":"Béton 25","slumpMm":120,"additiveLabel":" "})",
       R"({"mix":{"id":"m9"}})", "m9 active"},
      {"create mix answered without a mix",
       [](auto& r) {
         // Code and name go out even when they are empty, while the empty additive label is left
         // out. An answer without a mix gives none, not a mix with an empty id.
         return mixText(r.createMix({"org-1", "", "", "C25/30", std::nullopt, "", "n", 90}));
       },
       "POST", "/api/v1/concrete-mixes", "",
       R"({"orgId":"org-1","code":"","name":"","strengthClass":"C25/30","notes":"n","maxDischargeMinutes":90})", "{}",
       "none"},
      {"retire mix", [](auto& r) { return mixText(r.retireMix("m 1")); }, "DELETE", "/api/v1/concrete-mixes/m%201", "",
       std::nullopt, R"({"mix":{"id":"m 1","isActive":false}})", "m 1 retired"},
      {"reactivate mix", [](auto& r) { return mixText(r.reactivateMix("m1")); }, "PATCH", "/api/v1/concrete-mixes/m1",
       "", R"({"isActive":true})", R"({"mix":{"id":""}})", "none"},
      {"customers never search", [](auto& r) { return refsText(r.customers("org-1")); }, "GET", "/api/v1/customers",
       "orgId=org-1", std::nullopt, R"({"customers":[{"id":"c1"},{"id":""},{"id":"c2"}]})", "c1,c2"},
      {"delete customer", [](auto& r) { return doneText(r.deleteCustomer("c?1")); }, "DELETE",
       "/api/v1/customers/c%3F1", "", std::nullopt, "", "done"},
      {"trucks in answer order",
       [](auto& r) {
         // The colons of the instant and the # of the trip id are encoded in the query. In the
         // answer, the 7 is not an object, yet it keeps its place as a truck with an empty id; the
         // mix and customer lists above drop rows without a usable id.
         return trucksText(r.trucks({"org-1", "2026-03-14", utc(7, 0), "t#1"}));
       },
       "GET", "/api/v1/concrete-trucks",
       "orgId=org-1&date=2026-03-14&scheduledAt=2026-03-14T07%3A00%3A00.000Z&excludeTripId=t%231", std::nullopt,
       R"({"trucks":[{"id":"v3"},{"id":"v1"},7,{"id":"v2"}]})", "v3,v1,,v2"},
      {"trucks without time and trip",
       [](auto& r) {
         // The answer is a bare list where an object with a "trucks" key is read, so no trucks are
         // found.
         return trucksText(r.trucks({"org-1", "2026-03-14", std::nullopt, std::nullopt}));
       },
       "GET", "/api/v1/concrete-trucks", "orgId=org-1&date=2026-03-14", std::nullopt, "[]", ""},
      {"pumps for an order",
       [](auto& r) {
         // The order's id is sent as orderId. The next case, a new order with no id yet, leaves
         // the key out.
         return pumpsText(r.pumps({"org-1", "2026-03-14", "o1"}));
       },
       "GET", "/api/v1/concrete-pumps", "orgId=org-1&date=2026-03-14&orderId=o1", std::nullopt,
       R"({"pumps":[{"id":"p2"},{"id":"p1"}]})", "p2,p1"},
      {"pumps for a new order",
       [](auto& r) {
         // Even a 200 whose body is not JSON reads as no pumps instead of raising a failure.
         return pumpsText(r.pumps({"org-1", "2026-03-14", std::nullopt}));
       },
       "GET", "/api/v1/concrete-pumps", "orgId=org-1&date=2026-03-14", std::nullopt, "not json", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case, so that the one request checked below is this case's own.
    RepositoryRig rig;
    // The answer is registered under the encoded path, so an id sent without encoding would not
    // get it.
    rig.server.on(c.method, c.path, LoopbackReply::json(200, c.answer));
    DioConcreteRepository repository = rig.repository();
    EXPECT_EQ(rig.run(c.operation(repository)), c.result);
    // Fatal, since the next line takes the first request. The exact count also rules out a request
    // sent twice.
    ASSERT_EQ(rig.server.requests().size(), 1u);
    const RecordedRequest& sent = rig.server.requests()[0];
    EXPECT_EQ(sent.method, c.method);
    EXPECT_EQ(sent.path, c.path);
    EXPECT_EQ(sent.rawQuery, c.query);
    // A case without a body expects an empty text here, so a "{}" sent by mistake fails.
    EXPECT_EQ(sent.body, c.body.value_or(""));
    if (c.body) {
      EXPECT_EQ(sent.header("Content-Type").value_or(""), "application/json");
    }
  }
}

TEST(DioConcreteRepository, WithoutAnOrganisationNothingIsSent) {
  struct Case {
    const char* name;
    Operation operation;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"day without organisation",
       [](auto& r) {
         // No organisation here and an empty one in the next case are treated alike: the result is
         // empty and no request goes out.
         return dayText(r.day({std::nullopt, "2026-03-14", std::nullopt, std::nullopt}));
       },
       "orders ; trips ; requests 0"},
      {"day with an empty organisation",
       [](auto& r) {
         return dayText(r.day({"", "2026-03-14", "pending", "c1"}));
       },
       "orders ; trips ; requests 0"},
      {"mixes", [](auto& r) { return refsText(r.mixes("", true)); }, ""},
      {"customers", [](auto& r) { return refsText(r.customers("")); }, ""},
      {"trucks",
       [](auto& r) {
         return trucksText(r.trucks({"", "2026-03-14", utc(7, 0), "t1"}));
       },
       ""},
      {"pumps",
       [](auto& r) {
         return pumpsText(r.pumps({"", "2026-03-14", "o1"}));
       },
       ""},
  };
  // One rig serves all the cases, because its list of requests has to stay empty to the end.
  RepositoryRig rig;
  // If a day's request did go out, this answer would put o1 into the text, so the result would
  // differ as well as the count.
  rig.server.on("GET", "/api/v1/concrete-requests", LoopbackReply::json(200, R"({"requests":[{"id":"o1"}]})"));
  DioConcreteRepository repository = rig.repository();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rig.run(c.operation(repository)), c.result);
  }
  EXPECT_TRUE(rig.server.requests().empty());
  // Compares the whole value, since dayText shows just a part of it.
  const app::PlanDay empty = rig.run(repository.day({"", "2026-03-14", std::nullopt, std::nullopt}));
  EXPECT_EQ(empty, app::PlanDay::empty());
}

TEST(DioConcreteRepository, FailureFromAnHttpFailure) {
  struct Case {
    const char* name;
    fw::HttpErrorKind kind;
    std::optional<int> status;  // none: no answer
    std::string body;
    app::DeliveryFailure expected;
  };
  // Builds a failure with just a message. The other fields keep their defaults, which the
  // comparisons below check as well.
  auto failure = [](std::optional<std::string> message) { return app::DeliveryFailure(std::move(message)); };
  // Expected from the first 409. The issue with a code alone gets an empty message, and the 5 and
  // the "x" in the list are skipped. 90.7 minutes become 90, the elapsed "4" is text and is not
  // taken, and the empty trip id and error count as none.
  app::DeliveryFailure conflict(std::nullopt);
  conflict.issues = {{"over_capacity", ""}};
  conflict.overrideable = true;
  conflict.limitMinutes = 90;
  // Expected from the 409 with every detail. The numeric code 12 becomes the text "12", -3.5 is
  // cut towards zero to -3, and 1e300 is beyond an integer, so no limit is set. The text "true"
  // does not make the failure overrideable.
  app::DeliveryFailure timeLimit("Past the discharge limit");
  timeLimit.issues = {{"12", "too late"}};
  timeLimit.conflictTripId = "t9";
  timeLimit.error = "time_limit_exceeded";
  timeLimit.elapsedMinutes = -3;
  // The status decides how much is read: the 422 carries issues and an override as well, but gives
  // just its message. An empty message, or one that is not text, falls back to the error code, so
  // the 422 gives "volume_required" and the 500 with the number 5 gives "db". Without an answer
  // there is no message at all.
  const std::vector<Case> cases = {
      {"422 with an empty message and an error code", fw::HttpErrorKind::badResponse, 422,
       R"({"message":"","error":"volume_required","issues":[{"code":"x"}],"overrideable":true})",
       failure("volume_required")},
      {"409 with issues and an override", fw::HttpErrorKind::badResponse, 409,
       R"({"issues":[{"code":"over_capacity"},5,"x"],"overrideable":true,"limitMinutes":90.7,"elapsedMinutes":"4",)"
       R"("conflictTripId":"","error":""})",
       conflict},
      {"409 with every detail", fw::HttpErrorKind::badResponse, 409,
       R"({"message":"Past the discharge limit","error":"time_limit_exceeded","issues":[{"code":12,"message":"too late"}],)"
       R"("overrideable":"true","conflictTripId":"t9","elapsedMinutes":-3.5,"limitMinutes":1e300})",
       timeLimit},
      {"409 with issues that are not a list", fw::HttpErrorKind::badResponse, 409,
       R"({"message":"Busy","issues":{"code":"over_capacity"}})", failure("Busy")},
      {"409 with a plain-text body", fw::HttpErrorKind::badResponse, 409, "Conflict", failure(std::nullopt)},
      {"500 with a message", fw::HttpErrorKind::badResponse, 500, R"({"message":"Database down","error":"db"})",
       failure("Database down")},
      {"500 with a message that is not text", fw::HttpErrorKind::badResponse, 500, R"({"message":5,"error":"db"})",
       failure("db")},
      {"refused connection", fw::HttpErrorKind::connectionError, std::nullopt, "", failure(std::nullopt)},
      {"receive time-out", fw::HttpErrorKind::receiveTimeout, std::nullopt, "", failure(std::nullopt)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stays empty for a case without a status, which is how a refused connection or a time-out
    // reaches the conversion.
    std::optional<fw::HttpResponse> response;
    if (c.status) {
      response.emplace();
      response->status = *c.status;
      response->body = c.body;
    }
    const fw::HttpException error(c.kind, "failed", fw::HttpRequest::get("/concrete-requests"), response);
    const app::DeliveryFailure got = app::deliveryFailureFrom(error);
    // Compared field by field, so that a failing case names the field that differs.
    EXPECT_EQ(got.message, c.expected.message);
    EXPECT_EQ(got.issues, c.expected.issues);
    EXPECT_EQ(got.overrideable, c.expected.overrideable);
    EXPECT_EQ(got.conflictTripId, c.expected.conflictTripId);
    EXPECT_EQ(got.error, c.expected.error);
    EXPECT_EQ(got.limitMinutes, c.expected.limitMinutes);
    EXPECT_EQ(got.elapsedMinutes, c.expected.elapsedMinutes);
  }
}

namespace {

// The co_return is never reached, but it makes this a coroutine. Without it the function would
// throw as soon as it was called, before there was a task for the guard to await.
fw::Task<int> throwingReader() {
  throw std::logic_error("reader failed");
  co_return 0;
}

fw::Task<int> failingRequest() {
  throw fw::HttpException(fw::HttpErrorKind::connectionTimeout, "timed out", fw::HttpRequest::get("/x"));
  co_return 0;
}

}  // namespace

TEST(DioConcreteRepository, RefusalsAndTransportFailuresBecomeDeliveryFailures) {
  {
    RepositoryRig rig;
    rig.server.on("POST", "/api/v1/concrete-requests/o1/trips",
                  LoopbackReply::json(409, R"({"message":"Over capacity","issues":[{"code":"over_capacity",)"
                                           R"("message":"9 m3 > 8 m3"}],"overrideable":true})"));
    DioConcreteRepository repository = rig.repository();
    try {
      rig.run(repository.addTrip("o1", tripDraft(9, std::nullopt)));
      // The checks stand in the handler, so without this line an operation that returned normally
      // would pass.
      ADD_FAILURE() << "no failure";
    } catch (const app::DeliveryFailure& failure) {
      EXPECT_EQ(failure.message, "Over capacity");
      EXPECT_EQ(failure.issues, (std::vector<app::ValidationIssue>{{"over_capacity", "9 m3 > 8 m3"}}));
      EXPECT_TRUE(failure.overrideable);
    }
  }
  {
    RepositoryRig rig;
    // The connection is dropped without an answer, so the failure below has neither a message nor
    // issues.
    rig.server.on("GET", "/api/v1/concrete-trips/t1/history", LoopbackReply::dropped());
    DioConcreteRepository repository = rig.repository();
    try {
      rig.run(repository.tripHistory("t1"));
      ADD_FAILURE() << "no failure";
    } catch (const app::DeliveryFailure& failure) {
      EXPECT_EQ(failure.message, std::nullopt);
      EXPECT_TRUE(failure.issues.empty());
    }
  }
  {
    RepositoryRig rig;
    rig.goOffline();
    DioConcreteRepository repository = rig.repository();
    // An operation without a result has to report a refused connection too, or the caller would
    // take the customer for deleted.
    EXPECT_THROW(rig.run(repository.deleteCustomer("c1")), app::DeliveryFailure);
  }
  // The guard turns only the HTTP client's failures into delivery failures.
  EXPECT_THROW(fw::runSync(app::guardDelivery(throwingReader())), std::logic_error);
  // The HTTP client's time-out is converted, while the logic_error just above keeps its own type,
  // so an error in the program is not taken for a failed delivery.
  EXPECT_THROW(fw::runSync(app::guardDelivery(failingRequest())), app::DeliveryFailure);
}

TEST(DioConcreteRepository, AnswersWithMissingPartsTakeTheDefaults) {
  RepositoryRig rig;
  // Three ways for parts to be missing: an empty body, a list in place of the object, and an
  // object whose parts have the wrong type. None of them is a failure; each gives the default
  // value of its result.
  rig.server.on("POST", "/api/v1/concrete-trips/t1/cancel", LoopbackReply::text(200, ""));
  rig.server.on("GET", "/api/v1/concrete-requests/o1", LoopbackReply::json(200, "[1]"));
  rig.server.on("GET", "/api/v1/concrete-trips/t1/history",
                LoopbackReply::json(200, R"({"history":{"id":"s1"},"audit":"none"})"));
  DioConcreteRepository repository = rig.repository();
  const TripWriteResult write = rig.run(repository.cancelTrip("t1", "x"));
  EXPECT_EQ(write.trip, app::ConcreteTrip{});
  EXPECT_EQ(write.trip.id, "");
  EXPECT_EQ(write.aggregates, app::PlanAggregates{});
  EXPECT_EQ(rig.run(repository.order("o1")), app::PlanOrderDetail{});
  EXPECT_EQ(rig.run(repository.tripHistory("t1")), app::TripJournal{});
  // The conversion is also called directly, with JSON that is a text and not an object.
  EXPECT_EQ(app::concreteWriteResult(fw::Json("text")), TripWriteResult{});
}

TEST(DioConcreteRepository, IdsGoInAsOneSegmentOrNotAtAll) {
  RepositoryRig rig;
  // Left as they are, the slash would split the id into two segments, the ? would start a query
  // and the # a fragment. Encoded, the id stays one segment.
  rig.server.on("POST", "/api/v1/concrete-trips/a%2Fb%3Fc%23d/status", LoopbackReply::json(200, kWrite));
  DioConcreteRepository repository = rig.repository();
  EXPECT_EQ(rig.run(writeText(repository.moveTrip("a/b?c#d", "loading", std::nullopt))), "t/1 loading; delivered 1");
  ASSERT_EQ(rig.server.requests().size(), 1u);
  // Nothing after the id's ? has ended up in the query.
  EXPECT_EQ(rig.server.requests()[0].rawQuery, "");
  // Clears the request above, so that the last check covers the refused ids alone.
  rig.server.clearRequests();
  // Encoding cannot help these ids: an empty one leaves no segment, and URL rules resolve . and ..
  // as the current and the parent path. They are refused before a request is sent, with
  // invalid_argument and not with a delivery failure.
  for (const char* id : {"", ".", ".."}) {
    SCOPED_TRACE(id);
    EXPECT_THROW(rig.run(repository.moveTrip(id, "loading", std::nullopt)), std::invalid_argument);
    EXPECT_THROW(rig.run(repository.order(id)), std::invalid_argument);
    EXPECT_THROW(rig.run(repository.addTrip(id, tripDraft(1, std::nullopt))), std::invalid_argument);
    EXPECT_THROW(rig.run(repository.deleteCustomer(id)), std::invalid_argument);
  }
  EXPECT_TRUE(rig.server.requests().empty());
}

// Every instant goes out to the millisecond: microseconds below it are dropped, never
// written as three more digits.
TEST(IsoUtcInstant, MillisecondsInUtc) {
  struct Case {
    Glib::DateTime instant;
    const char* text;
  };
  // One hour ahead of UTC, so 00:30:59.5 on 1 January 2026 there is 23:30:59.500 on 31 December
  // 2025: the conversion changes the day and the year as well as the hour.
  const Glib::TimeZone algiers = Glib::TimeZone::create("+01:00");
  // 1999999 microseconds are 1.999999 seconds and give 01.999, cut and not rounded up to 02.000.
  // The year 999 is padded to four digits, unlike the one in a delivery-note number.
  for (const Case& c :
       {Case{utc(7, 0), "2026-03-14T07:00:00.000Z"}, Case{utc(7, 0, 1042000), "2026-03-14T07:00:01.042Z"},
        Case{utc(7, 0, 1000250), "2026-03-14T07:00:01.000Z"}, Case{utc(7, 0, 1999999), "2026-03-14T07:00:01.999Z"},
        Case{Glib::DateTime::create(algiers, 2026, 1, 1, 0, 30, 59.5), "2025-12-31T23:30:59.500Z"},
        Case{Glib::DateTime::create_utc(999, 2, 3, 4, 5, 6), "0999-02-03T04:05:06.000Z"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(app::isoUtcInstant(c.instant), c.text);
  }
  // A default-constructed DateTime holds no instant, so it is refused with an exception and not
  // formatted.
  EXPECT_THROW(app::isoUtcInstant(Glib::DateTime()), std::invalid_argument);
}
