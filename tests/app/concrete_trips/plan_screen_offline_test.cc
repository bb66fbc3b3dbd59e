// The plan screen over a real offline store with both concrete scopes ready: writes that
// another screen queues reach the board through the scopes' revisions, without the
// loading view coming back, and the order's pending badge stays until a run has sent the
// order's change.
#include <gtest/gtest.h>

#include "app/concrete_trips/stored_concrete_rig.h"
#include "features/concrete_trips/plan_screen.h"
#include "components/pending_badge.h"

namespace {

// Online, on the plan's page.
struct StoredPlanRig : storedconcrete::StoredConcreteRig {
  StoredPlanRig()
      : StoredConcreteRig({"planning.read", "planning.manage", "deliveries.allocate"}, {"/more/plan", "/more/plan/:id"},
                          "/more/plan", false) {}
  std::size_t tripChips() {
    auto* card = find("plan-order-o1");
    if (!card) return 0;
    std::size_t n = 0;
    count(*card, n);
    return n;
  }
  static void count(Gtk::Widget& widget, std::size_t& n) {
    if (widget.get_name() == "plan-trip-chip") ++n;
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
      for (Gtk::Widget* child : container->get_children()) count(*child, n);
  }
};

template <class T>
fw::Task<void> planWrite(fw::Task<T> write) {
  co_await std::move(write);
}

}  // namespace

TEST(PlanScreenOffline, QueuedWritesReachTheBoardAndThePendingBadgeLastsUntilSent) {
  StoredPlanRig rig;
  auto open = std::make_shared<bool>(false);
  for (const char* method : {"PATCH", "POST"}) {
    const std::string path =
        std::string("/api/v1/concrete-requests/o1") + (method == std::string("POST") ? "/trips" : "");
    rig.server.on(method, path, [open, method](const RecordedRequest&) {
      if (!*open) return LoopbackReply::json(503, R"({"message":"Maintenance"})");
      if (method == std::string("POST"))
        return LoopbackReply::json(
            201, R"({"trip":{"id":"srv-t2","requestId":"o1","status":"planned","version":1},"aggregates":{}})");
      return LoopbackReply::json(200, R"({"request":{"id":"o1","status":"scheduled","version":2}})");
    });
  }
  rig.openStore();
  rig.putOrder("2026-03-14");
  rig.putServerRow(
      "concreteTrips",
      fw::Json{{"id", "t1"}, {"requestId", "o1"}, {"tripNumber", 1}, {"status", "planned"}, {"plannedVolumeM3", 8}});
  rig.markReady("concreteOrders");
  rig.markReady("concreteTrips");
  auto& screen = rig.show(*Gtk::make_managed<app::ConcretePlanScreen>(rig.container(), *rig.router), 900, 1000);
  screen.showDay("2026-03-14");
  ASSERT_TRUE(rig.waitFor([&] { return rig.tripChips() == 1; }));
  EXPECT_FALSE(rig.shows(app::PendingBadge::keyFor("concreteOrders", "o1")));

  // Another screen adds a trip: the board follows the trips' revision, never showing the
  // loading view again.
  std::shared_ptr<app::ConcreteRepository> repository = rig.container().read(app::concreteRepositoryProvider);
  app::TripDraft draft;
  draft.plannedVolumeM3 = 4;
  draft.scheduledAt = Glib::DateTime::create_utc(2026, 3, 14, 8, 0, 0);
  fw::spawn(planWrite(repository->addTrip("o1", draft)), "plan test: ");
  bool loadingSeen = false;
  ASSERT_TRUE(rig.waitFor([&] {
    loadingSeen = loadingSeen || rig.shows("live-loading");
    return rig.tripChips() == 2;
  }));
  EXPECT_FALSE(loadingSeen);

  // A change of the order itself: pending until a run sends it.
  fw::spawn(planWrite(repository->updateOrder("o1", fw::Json{{"priority", "urgent"}})), "plan test: ");
  ASSERT_TRUE(rig.waitShown(app::PendingBadge::keyFor("concreteOrders", "o1")));
  ASSERT_TRUE(rig.waitFor([] { return fw::detachedTasksRunning() == 0; }));
  rig.run(rig.engine->sync());
  EXPECT_TRUE(rig.shows(app::PendingBadge::keyFor("concreteOrders", "o1"))) << "refused, still queued";
  *open = true;
  rig.run(rig.engine->sync(true));
  ASSERT_TRUE(rig.waitFor([&] { return !rig.shows(app::PendingBadge::keyFor("concreteOrders", "o1")); }));
  EXPECT_EQ(rig.outboxCount(), 0);
  EXPECT_EQ(rig.requestsTo("PATCH", "/api/v1/concrete-requests/o1").back().body, R"({"priority":"urgent"})");
  EXPECT_TRUE(rig.shows("plan-order-o1"));
}
