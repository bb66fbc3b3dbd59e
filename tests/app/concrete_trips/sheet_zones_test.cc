// The desktop in Paris (or on UTC) and the organisation elsewhere, under Xvfb: the trip
// sheet's departure, the decision dialog and the order sheet's start tile all read on the
// organisation's clock, each read from the widgets themselves.
#include <async/spawn.h>
#include <gtest/gtest.h>

#include "app/concrete_trips/concrete_trips_rig.h"
#include "base/time/iso_date_time.h"
#include "components/show_ops_sheet.h"
#include "features/concrete/order_create_sheet.h"
#include "features/concrete/planning_decision_dialog.h"
#include "features/concrete_trips/delivery_sheet.h"
#include "support/zone_guard.h"

using namespace concretetrips;

namespace {

fw::Task<void> untilZoneSheetClosed(fw::Task<std::any> showing) { co_await showing; }
fw::Task<void> untilDecided(fw::Task<std::optional<app::PlanningDecision>> showing) { co_await showing; }
fw::Task<void> untilOrderSheetClosed(fw::Task<bool> showing) { co_await showing; }

app::ConcreteOrder zonesOrder(std::optional<std::string> start) {
  app::ConcreteOrder order;
  order.id = "o1";
  order.requestNumber = "CR-1";
  order.deliveryDate = "2024-03-08";
  order.confirmedDate = "2024-03-08T00:00:00Z";
  order.requestedStartAt = start;
  order.customerId = "c1";
  order.mixId = "m1";
  order.requestedVolumeM3 = 8;
  order.aggregates.unallocatedVolumeM3 = 6;
  return order;
}

class ZonesRig : public TripsRig {
 public:
  explicit ZonesRig(std::string zone = "Asia/Dubai", std::string language = "en")
      : TripsRig({"deliveries.allocate", "planning.manage"}, std::move(language), std::move(zone)) {
    page = &show(*Gtk::make_managed<Gtk::Label>("order"));
  }
  // The text of the label `name` once it is shown, then closes whatever was opened.
  std::string shownThenClosed(const std::string& name) {
    const std::string text = waitShown(name) ? textOf(name) : std::string("<not shown>");
    while (auto* layer = host.topModal()) layer->close();
    ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; });
    return text;
  }

  Gtk::Widget* page = nullptr;
};

}  // namespace

TEST(SheetZones, TheDepartureAndTheStartFollowTheOrganisation) {
  testsupport::ZoneGuard desktop("Europe/Paris");
  struct Case {
    const char* name;
    std::optional<std::string> scheduledAt;  // none: a new trip
    const char* now;                         // the desktop's clock
    const char* departure;                   // on the organisation's clock
    const char* start;                       // on the organisation's clock
  };
  const std::vector<Case> cases = {
      {"a winter morning", "2024-03-08T06:30:00Z", "2024-03-01T12:00:00Z", "2024-03-08 10:30", "10:30"},
      {"late evening, already the next day in Dubai", "2024-03-08T22:30:00Z", "2024-03-01T12:00:00Z",
       "2024-03-09 02:30", "02:30"},
      {"summer time in Paris", "2024-07-01T06:30:00Z", "2024-03-01T12:00:00Z", "2024-07-01 10:30", "10:30"},
      {"a new trip leaves now, past midnight in Paris", std::nullopt, "2024-03-08T23:30:00Z", "2024-03-09 03:30",
       "03:30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZonesRig rig;
    const std::string instant = c.scheduledAt.value_or(c.now);
    std::optional<app::ConcreteTrip> trip;
    if (c.scheduledAt) {
      trip.emplace();
      trip->id = "t1";
      trip->requestId = "o1";
      trip->tripNumber = 1;
      trip->plannedVolumeM3 = 8;
      trip->scheduledAt = c.scheduledAt;
    }
    const Glib::DateTime now = *app::parseIsoDateTime(c.now);
    auto& sheet =
        *Gtk::make_managed<app::DeliverySheet>(rig.container(), zonesOrder(instant), trip, [now] { return now; });
    fw::spawn(untilZoneSheetClosed(app::showOpsSheet(*rig.page, sheet)), "zones: ");
    EXPECT_EQ(rig.shownThenClosed("delivery-departure-value"), c.departure);

    fw::spawn(untilDecided(app::showPlanningDecisionDialog(*rig.page, rig.container(), zonesOrder(instant))),
              "zones: ");
    ASSERT_TRUE(rig.waitShown("plan-approval-date-value"));
    EXPECT_EQ(rig.textOf("plan-approval-date-value"), "2024-03-08");
    EXPECT_EQ(rig.shownThenClosed("plan-approval-time-subtitle"), c.start);

    fw::spawn(untilOrderSheetClosed(
                  app::showOrderCreateSheet(*rig.page, rig.container(), "org-1", "2024-03-08", zonesOrder(instant))),
              "zones: ");
    EXPECT_EQ(rig.shownThenClosed("order-start-hour-subtitle"), c.start);
  }
}

// A desktop on UTC and the organisation in Algiers: a new trip proposes the organisation's
// time, the one its card shows afterwards; in Arabic the date-time stays left to right.
TEST(SheetZones, ANewTripProposesTheOrganisationsTime) {
  testsupport::ZoneGuard desktop("UTC");
  for (const std::string language : {"en", "ar"}) {
    SCOPED_TRACE(language);
    ZonesRig rig("Africa/Algiers", language);
    const Glib::DateTime now = *app::parseIsoDateTime("2027-01-02T13:07:00Z");
    auto& sheet = *Gtk::make_managed<app::DeliverySheet>(rig.container(), zonesOrder("2027-01-02T13:07:00Z"),
                                                         std::nullopt, [now] { return now; });
    fw::spawn(untilZoneSheetClosed(app::showOpsSheet(*rig.page, sheet)), "zones: ");
    EXPECT_EQ(rig.shownThenClosed("delivery-departure-value"),
              language == "ar" ? "\u20662027-01-02 14:07\u2069" : "2027-01-02 14:07");
  }
}
