// Every concrete write sends one body whichever way it goes: the REST repository's
// request, the local-first repository's request when it cannot queue, the outbox entry it
// queues offline, and that entry as the synchronisation sends it, all against a loopback
// server and a real encrypted store.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "base/api/api_provider.h"
#include "data/concrete/data/dio_concrete_repository.h"
#include "data/concrete/data/local_concrete_repository.h"
#include "data/sync/outbox_table.h"

using namespace shared_data;

namespace {

// Handed by address to the local-first repository as its clock, so that what it derives from the
// time does not change with the day of the run.
Glib::DateTime localNow() { return Glib::DateTime::create_local(2026, 3, 14, 9, 30, 0); }

// 14 March 2026 at 08:00:00 UTC and `micro` microseconds.
Glib::DateTime eightUtc(int micro = 0) { return Glib::DateTime::create_utc(2026, 3, 14, 8, 0, micro / 1e6); }

// Each route of a write gets a rig of its own, so that the requests and outbox entries counted for
// one route cannot come from another.
struct BodiesRig : DataRig {
  // Offline, the API client points at a closed port: what is queued stays queued.
  explicit BodiesRig(bool offline) {
    if (offline) goOffline();
    withStore();
    // One reply serves every method and path under /api/v1. It carries a request, a trip and a mix
    // together, so that an order, trip or mix write each finds the part it reads.
    server.on("*", "/api/v1/*",
              LoopbackReply::json(200, R"({"request":{"id":"o1"},"trip":{"id":"t1"},"mix":{"id":"m1"}})"));
  }
  std::shared_ptr<app::ConcreteRepository> rest() {
    return std::make_shared<app::DioConcreteRepository>(container().read(app::apiProvider));
  }
  std::shared_ptr<app::ConcreteRepository> local() {
    // The local-first repository and the REST repository inside it share this API client, so a
    // write that is sent at once still ends at this rig's server.
    std::shared_ptr<app::KavriApi> api = container().read(app::apiProvider);
    return std::make_shared<app::LocalConcreteRepository>(openStore(), api,
                                                          std::make_shared<app::DioConcreteRepository>(api), &localNow);
  }
  // Every scope ready and every row that a write names held, so that each write queues.
  void holdRows() {
    // Readiness and held rows go together: with neither, the same repository sends the write at
    // once. The ids o1, t1, m1 and c1 are those in the paths of the write table.
    for (const char* scope : {"concreteOrders", "concreteTrips", "concreteMixes", "customers"}) markReady(scope);
    putServerRow("concreteOrders", Json{{"id", "o1"}, {"deliveryDate", "2026-03-14"}, {"status", "pending"}});
    // On its way with its note number already: a move gives it no new one.
    putServerRow("concreteTrips", Json{{"id", "t1"},
                                       {"requestId", "o1"},
                                       {"status", "arrived"},
                                       {"plannedVolumeM3", 8},
                                       {"deliveryNoteNumber", "BL-20260314-0001"}});
    putServerRow("concreteMixes", Json{{"id", "m1"}, {"code", "B25"}, {"isActive", false}});
    putServerRow("customers", Json{{"id", "c1"}, {"name", "Amel"}});
  }
  std::vector<app::OutboxEntry> outbox() { return onStore(app::OutboxTable::all); }
};

// A body as sent or queued, JSON null for none, so that "{}" and no body differ.
Json bodyOf(const std::optional<std::string>& text) {
  // An absent body and an empty one both become null here, since a queued entry holds an optional
  // text and a received request a plain one. The text "{}" parses to an empty object, which is not
  // equal to null.
  return text && !text->empty() ? Json::parse(*text) : Json(nullptr);
}

// Drops the result, so that writes returning an order, a trip result, a mix or nothing fit the one
// signature in the table. The task is taken by value and lives in this coroutine's frame until it
// ends.
template <class T>
fw::Task<void> settled(fw::Task<T> task) {
  co_await std::move(task);
}

// The call takes the repository's base type, so one closure runs unchanged against the REST and
// the local-first repository.
struct Write {
  const char* name;
  std::function<fw::Task<void>(app::ConcreteRepository&)> call;
  std::string method;
  std::string path;  // as queued; the server sees it under /api/v1
  const char* body;  // "" for none
};

// The inputs carry padding, blanks and stray microseconds, and the expected bodies show what
// becomes of them: padding is trimmed, blank instructions and reasons are left out, and instants
// are cut to the millisecond. A null stays in the body where it clears a value, as when a trip is
// assigned without a truck.
std::vector<Write> everyWrite() {
  app::OrderDraft order;
  order.orgId = kOrg;
  order.customerId = "c1";
  order.mixId = "m1";
  order.requestedVolumeM3 = 8;
  order.deliveryDate = "2026-03-14";
  order.instructions = "  ";
  order.requestedStartAt = "2026-03-14T07:00:00.000Z";
  app::TripDraft trip;
  trip.plannedVolumeM3 = 4;
  // An empty vehicle id in a new trip is left out of the body. In the patch below, the same empty
  // text is sent.
  trip.vehicleId = "";
  trip.notes = " gate 2 ";
  trip.scheduledAt = eightUtc(123456);
  // No notes are set on the patch, yet its expected body has "notes":"".
  app::TripPatch patch;
  patch.plannedVolumeM3 = 5;
  patch.vehicleId = "";
  patch.scheduledAt = eightUtc(999);
  const app::MixDraft mix{kOrg, "C9", "New", std::nullopt, 100, std::nullopt, std::nullopt, std::nullopt};
  // The window's end is 08:00:00.001500 plus 90 minutes and goes out as 09:30:00.001Z; the start's
  // 250 microseconds vanish altogether.
  const app::OrderApproval approval{"2026-03-15", eightUtc(250), eightUtc(1500).add_minutes(90), " fine "};
  return {
      {"create order", [order](auto& r) { return settled(r.createOrder(order)); }, "POST", "/concrete-requests",
       R"({"orgId":"org-1","customerId":"c1","mixId":"m1","requestedVolumeM3":8.0,"deliveryDate":"2026-03-14",)"
       R"("priority":"normal","pumpRequired":false,"requestedStartAt":"2026-03-14T07:00:00.000Z"})"},
      {"update order with a cleared site",
       [](auto& r) {
         // The null has to survive: dropped like an unset field, it would no longer tell the
         // server that the site is cleared.
         return settled(r.updateOrder("o1", Json{{"priority", "urgent"}, {"constructionSiteId", nullptr}}));
       },
       "PATCH", "/concrete-requests/o1", R"({"priority":"urgent","constructionSiteId":null})"},
      {"cancel order", [](auto& r) { return settled(r.cancelOrder("o1", " rain ")); }, "POST",
       "/concrete-requests/o1/cancel", R"({"reason":"rain"})"},
      {"cancel order without a reason", [](auto& r) { return settled(r.cancelOrder("o1", "  ")); }, "POST",
       "/concrete-requests/o1/cancel", "{}"},
      {"approve order", [approval](auto& r) { return settled(r.approveOrder("o1", approval)); }, "POST",
       "/concrete-requests/o1/approve",
       R"({"confirmedDate":"2026-03-15","confirmedWindowStart":"2026-03-14T08:00:00.000Z",)"
       R"("confirmedWindowEnd":"2026-03-14T09:30:00.001Z","note":"fine"})"},
      {"approve order with a date only",
       [](auto& r) {
         return settled(r.approveOrder("o1", {"2026-03-15", std::nullopt, std::nullopt, std::nullopt}));
       },
       "POST", "/concrete-requests/o1/approve", R"({"confirmedDate":"2026-03-15"})"},
      {"add trip", [trip](auto& r) { return settled(r.addTrip("o1", trip)); }, "POST", "/concrete-requests/o1/trips",
       R"({"plannedVolumeM3":4.0,"notes":"gate 2","scheduledAt":"2026-03-14T08:00:00.123Z"})"},
      {"edit trip", [patch](auto& r) { return settled(r.editTrip("t1", patch)); }, "PATCH", "/concrete-trips/t1",
       R"({"plannedVolumeM3":5.0,"vehicleId":"","notes":"","scheduledAt":"2026-03-14T08:00:00.000Z"})"},
      {"assign clearing the truck", [](auto& r) { return settled(r.assignTrip("t1", std::nullopt, "d1", " swap ")); },
       "POST", "/concrete-trips/t1/assignment", R"({"vehicleId":null,"driverId":"d1","reason":"swap"})"},
      {"assign with a dispatch override",
       [](auto& r) { return settled(r.assignTrip("t1", "v1", std::nullopt, "swap", " renewed ")); }, "POST",
       "/concrete-trips/t1/assignment",
       R"({"vehicleId":"v1","driverId":null,"reason":"swap","dispatchOverride":{"reason":"renewed"}})"},
      {"move with notes", [](auto& r) { return settled(r.moveTrip("t1", "in_transit", " gate ")); }, "POST",
       "/concrete-trips/t1/status", R"({"to":"in_transit","notes":"gate"})"},
      {"confirm", [](auto& r) { return settled(r.confirmTrip("t1", 7.5, " ok ")); }, "POST",
       "/concrete-trips/t1/confirm", R"({"deliveredVolumeM3":7.5,"notes":"ok"})"},
      {"confirm without a volume", [](auto& r) { return settled(r.confirmTrip("t1", std::nullopt, std::nullopt)); },
       "POST", "/concrete-trips/t1/confirm", "{}"},
      {"confirm over the discharge time limit",
       [](auto& r) { return settled(r.confirmTrip("t1", 7.5, "  ", " pump jammed ")); }, "POST",
       "/concrete-trips/t1/confirm", R"({"deliveredVolumeM3":7.5,"timeLimitOverrideReason":"pump jammed"})"},
      {"cancel trip", [](auto& r) { return settled(r.cancelTrip("t1", " no access ")); }, "POST",
       "/concrete-trips/t1/cancel", R"({"reason":"no access"})"},
      {"correct trip", [](auto& r) { return settled(r.correctTrip("t1", " weighed ", 6)); }, "POST",
       "/concrete-trips/t1/correct", R"({"deliveredVolumeM3":6.0,"reason":"weighed"})"},
      {"cancel a delivered trip", [](auto& r) { return settled(r.cancelDeliveredTrip("t1", " back ", {"m1"})); },
       "POST", "/concrete-trips/t1/cancel-delivered", R"({"reason":"back","mediaIds":["m1"]})"},
      {"cancel a delivered trip without media", [](auto& r) { return settled(r.cancelDeliveredTrip("t1", "b", {})); },
       "POST", "/concrete-trips/t1/cancel-delivered", R"({"reason":"b","mediaIds":[]})"},
      {"create mix", [mix](auto& r) { return settled(r.createMix(mix)); }, "POST", "/concrete-mixes",
       R"({"orgId":"org-1","code":"C9","name":"New","slumpMm":100})"},
      {"reactivate mix", [](auto& r) { return settled(r.reactivateMix("m1")); }, "PATCH", "/concrete-mixes/m1",
       R"({"isActive":true})"},
      {"retire mix", [](auto& r) { return settled(r.retireMix("m1")); }, "DELETE", "/concrete-mixes/m1", ""},
      {"delete customer", [](auto& r) { return settled(r.deleteCustomer("c1")); }, "DELETE", "/customers/c1", ""},
  };
}

// The one request of `method` to `path` that the server received, its body read.
Json sentBody(const DataRig& rig, const Write& write) {
  const auto sent = rig.requestsTo(write.method, "/api/v1" + write.path);
  // Not fatal, because gtest's fatal checks work only in functions that return void. With no
  // request, the text returned below equals no expected body, so the caller's comparison fails
  // too.
  EXPECT_EQ(sent.size(), 1u);
  return sent.empty() ? Json("(nothing sent)") : bodyOf(sent[0].body);
}

}  // namespace

// Rigs are built afresh for each write, so the order that one write cancels is pending again for
// the next.
TEST(ConcreteWriteBodies, EveryWriteSendsOneBodyOnlineAndOffline) {
  for (const Write& write : everyWrite()) {
    SCOPED_TRACE(write.name);
    const Json expected = bodyOf(std::string(write.body));

    BodiesRig rest(false);
    // The repository is a temporary that lives to the end of this statement, so making it,
    // starting the write and running it must stay in one expression.
    rest.run(write.call(*rest.rest()));
    EXPECT_EQ(sentBody(rest, write), expected) << "REST";

    // Nothing ready, nothing held: the local-first repository sends the write at once.
    BodiesRig direct(false);
    direct.run(write.call(*direct.local()));
    EXPECT_EQ(sentBody(direct, write), expected) << "local, sent at once";
    EXPECT_TRUE(direct.outbox().empty());

    BodiesRig offline(true);
    // Comes before the write, since the repository has to find the scopes ready and the rows held
    // in order to queue it.
    offline.holdRows();
    offline.run(write.call(*offline.local()));
    const std::vector<app::OutboxEntry> queued = offline.outbox();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].method, write.method);
    EXPECT_EQ(queued[0].path, write.path);
    EXPECT_EQ(bodyOf(queued[0].body), expected) << "queued";

    // Queued, then sent by the synchronisation as it was queued.
    BodiesRig synced(false);
    synced.holdRows();
    synced.run(write.call(*synced.local()));
    synced.run(synced.engine->sync(true));
    // Waits up to five seconds for the request, so that the body is not looked for before the
    // server has recorded it.
    ASSERT_TRUE(synced.server.waitUntil(
        [&] { return !synced.requestsTo(write.method, "/api/v1" + write.path).empty(); }, std::chrono::seconds(5)));
    EXPECT_EQ(sentBody(synced, write), expected) << "queued, then synchronised";
  }
}
