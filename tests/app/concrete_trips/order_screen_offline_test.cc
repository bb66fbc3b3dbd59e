// The order screen over a real offline store with both concrete scopes ready and no
// server to reach: a trip advance and the order's cancellation are queued and shown at
// once; duplicating, which needs the server, says that it could not save.
#include <gtest/gtest.h>
#include <router/router.h>

#include "app/data/shared_data_rig.h"
#include "components/fleet_form_input.h"
#include "concrete_trips/delivery_sheet.h"
#include "concrete_trips/order_screen.h"
#include "core/i18n/locale_provider.h"
#include "core/router/route_access_provider.h"
#include "data/concrete/service/concrete_providers.h"
#include "data/fleet/fleet_providers.h"
#include "data/orgs/org_providers.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"

namespace {

fw::Task<std::vector<app::ApiVehicle>> noTrucks() { co_return std::vector<app::ApiVehicle>{}; }
fw::Task<std::vector<app::Driver>> noDrivers() { co_return std::vector<app::Driver>{}; }
fw::Task<void> sheetClosed(fw::Task<std::any> showing) { co_await std::move(showing); }

struct StoredOrderRig : shared_data::DataRig, ui_test::PageWindow {
  StoredOrderRig() {
    const std::vector<std::string> rights = {"planning.manage", "planning.schedule", "deliveries.allocate",
                                             "deliveries.execute"};
    app::OrgMembership m;
    m.orgId = shared_data::kOrg;
    m.organization.id = shared_data::kOrg;
    m.organization.timezone = "Africa/Algiers";
    m.permissions = rights;
    goOffline();
    withStore();
    auto& o = extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue("en"));
    o.push_back(app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data({m})));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>(shared_data::kOrg)));
    o.push_back(app::orgTimezoneProvider.overrideWithValue("Africa/Algiers"));
    o.push_back(app::routeAccessProvider.overrideWithValue(
        app::RouteAccess{app::AuthStatus::authenticated, true, true, true, rights}));
    o.push_back(
        app::vehiclesProvider.overrideWith([](fw::Ref&, const std::optional<std::string>&) { return noTrucks(); }));
    o.push_back(
        app::driversProvider.overrideWith([](fw::Ref&, const std::optional<std::string>&) { return noDrivers(); }));
    fw::RouterOptions options;
    for (const char* path : {"/home", "/more/plan/:id"})
      options.routes.push_back(fw::Route::page(path, [](fw::Router&, const fw::RouteMatch& match) -> Gtk::Widget* {
        return Gtk::make_managed<Gtk::Label>(match.path());
      }));
    options.initialLocation = "/home";
    router = std::make_unique<fw::Router>(std::move(options));
    router->push("/more/plan/o1");
  }
  ~StoredOrderRig() {
    while (auto* layer = host.topModal()) layer->close();
    ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; });
    close();
  }
  std::string snack() { return host.snackBars().showing() ? host.snackBars().text().raw() : ""; }
  std::string labelText(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : "<none>";
  }

  std::unique_ptr<fw::Router> router;
};

}  // namespace

TEST(OrderScreenOffline, WritesAreQueuedAndShownAtOnce) {
  StoredOrderRig rig;
  rig.openStore();
  // Today, so that the copy's date picker starts on a day it offers.
  const std::string today = Glib::DateTime::create_now_local().format("%Y-%m-%d").raw();
  rig.putServerRow("concreteOrders", fw::Json{{"id", "o1"},
                                              {"organizationId", shared_data::kOrg},
                                              {"requestNumber", "CR-9"},
                                              {"deliveryDate", today},
                                              {"status", "scheduled"},
                                              {"requestedVolumeM3", 16}});
  rig.putServerRow("concreteTrips", fw::Json{{"id", "t1"},
                                             {"requestId", "o1"},
                                             {"tripNumber", 1},
                                             {"status", "planned"},
                                             {"plannedVolumeM3", 8},
                                             {"vehicleId", "v1"}});
  rig.markReady("concreteOrders");
  rig.markReady("concreteTrips");
  auto& screen = rig.show(*Gtk::make_managed<app::ConcreteOrderScreen>(rig.container(), *rig.router, "o1"), 900, 1000);
  ASSERT_TRUE(rig.waitShown("delivery-card-t1"));
  EXPECT_EQ(rig.labelText("order-status"), "Approved");

  app::ConcreteTrip trip;
  trip.id = "t1";
  trip.requestId = "o1";
  trip.status = "planned";
  trip.plannedVolumeM3 = 8;
  screen.onTripAction(trip, "status:loading");
  ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Saved."; }));
  EXPECT_EQ(rig.outboxCount(), 1);
  ASSERT_TRUE(rig.waitFor([&] { return rig.labelText("delivery-status") == "Loading"; }));

  screen.onOrderAction("cancel");
  ASSERT_TRUE(rig.waitShown("order-cancel-dialog"));
  rig.findAs<app::FleetFormInput>("order-cancel")->setText(" Site closed ");
  ASSERT_TRUE(rig.press("order-cancel-save"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Order cancelled."; }));
  EXPECT_EQ(rig.outboxCount(), 2);
  ASSERT_TRUE(rig.waitFor([&] { return rig.labelText("order-status") == "Cancelled"; }));

  // Duplicating always needs the server.
  screen.onOrderAction("duplicate");
  ASSERT_TRUE(rig.waitShown("order-duplicate-day"));
  ASSERT_TRUE(rig.press("day-dialog-ok"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Could not save. Check the values and retry."; }));
  EXPECT_EQ(rig.outboxCount(), 2);
  EXPECT_EQ(rig.router->location().path(), "/more/plan/o1");
}

TEST(DeliverySheetOffline, ANewTripIsQueuedWithTheTrucksUnreachable) {
  StoredOrderRig rig;
  rig.openStore();
  rig.putServerRow("concreteOrders", fw::Json{{"id", "o1"},
                                              {"organizationId", shared_data::kOrg},
                                              {"requestNumber", "CR-9"},
                                              {"deliveryDate", "2026-03-14"},
                                              {"status", "scheduled"},
                                              {"requestedVolumeM3", 16}});
  rig.markReady("concreteOrders");
  rig.markReady("concreteTrips");
  app::ConcreteOrder order;
  order.id = "o1";
  order.deliveryDate = "2026-03-14";
  order.aggregates.unallocatedVolumeM3 = 16;
  auto& page = rig.show(*Gtk::make_managed<Gtk::Label>("order"), 900, 1000);
  fw::spawn(sheetClosed(app::showDeliverySheet(page, rig.container(), order)), "sheet: ");
  ASSERT_TRUE(rig.waitShown(app::DeliverySheet::kKey));
  // The trucks always come from the server: without it, the error view stands in their
  // place and the rest of the form still works.
  ASSERT_TRUE(rig.waitShown("live-error"));
  rig.findAs<fw::ui::TextField>("delivery-quantity")->setText("7,5");
  ASSERT_TRUE(rig.press("delivery-save"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Saved."; }));
  EXPECT_TRUE(rig.waitFor([&] { return rig.find(app::DeliverySheet::kKey) == nullptr; }));
  EXPECT_EQ(rig.outboxCount(), 1);
  // The new trip is the order's at once, from the local rows.
  const app::PlanOrderDetail detail = rig.settled(app::planOrderProvider("o1"));
  ASSERT_EQ(detail.trips.size(), 1u);
  EXPECT_EQ(detail.trips[0].plannedVolumeM3, 7.5);
}
