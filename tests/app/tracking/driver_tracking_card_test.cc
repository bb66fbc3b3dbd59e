// The driver tracking card under Xvfb, over a tracker whose state the test sets: what it
// shows for each phase and right, the last-sent line in the organisation's zone, and what
// the switch and the permission button call.
#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <gtkmm/switch.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "base/i18n/locale_provider.h"
#include "data/fixes/driver_tracker.h"
#include "data/orgs/org_providers.h"
#include "framework/ui/page_window.h"
#include "features/privacy/driver_tracker_link.h"
#include "features/tracking/driver_tracking_card.h"
#include "ui/action_button.h"

using app::DriverTrackingState;
using app::TrackingPhase;

namespace {

// Decides only whether the card counts the user as allowed to share. The tracker makes its own
// check of the right, which this does not satisfy, as the last test shows.
const fw::StateProvider<bool> cardRightProvider([](fw::Ref&) { return true; });

// The tracker as the test sets it.
class ShownTracker : public app::DriverTracker {
 public:
  using app::DriverTracker::DriverTracker;
  // Puts a state in place directly, with no start or stop behind it, so the card can be shown
  // phases that would otherwise take a service and a server.
  void show(DriverTrackingState state) { setState(std::move(state)); }
};

// The consent's way to start, which does nothing here. A phase that changes after a press on the
// permission button must therefore come from the tracker's own start.
fw::Task<bool> noStart() { co_return false; }
fw::Task<void> countStop(int* stops) {
  ++*stops;
  co_return;
}

class CardRig : public apptest::AuthHarness {
 public:
  CardRig() {
    extraOverrides.push_back(
        app::canReportOwnPositionProvider.overrideWith([](fw::Ref& ref) { return ref.watch(cardRightProvider); }));
    // The container owns the tracker and the rig keeps only a weak pointer, which is empty until
    // something reads the provider. set() uses it without a check and so relies on that having
    // happened.
    extraOverrides.push_back(app::driverTrackingProvider.overrideWith([this](fw::Ref& ref) {
      auto shown = std::make_shared<ShownTracker>(ref.container());
      tracker = shown;
      return shown;
    }));
    extraOverrides.push_back(app::orgTimezoneProvider.overrideWithValue("Africa/Algiers"));
    extraOverrides.push_back(app::localeProvider.overrideWith([](fw::Ref&) { return std::string("en"); }));
    // Replaces what the consent flow calls, so that switching off is counted in stops and does not
    // touch the tracker's state.
    extraOverrides.push_back(app::driverTrackerLinkProvider.overrideWith([this](fw::Ref&) {
      app::DriverTrackerLink link;
      link.start = [] { return noStart(); };
      link.stop = [this] { return countStop(&stops); };
      link.wantedOrSharing = [] { return false; };
      link.refreshDriverSelf = [] {};
      return link;
    }));
    // Built after all the overrides are in the list, since the card is handed the container they
    // apply to. As a managed widget it belongs to the GTK parent it is put in, and the rig's
    // pointer does not own it.
    card = Gtk::make_managed<app::DriverTrackingCard>(container());
    window.show(*card, 480, 320);
  }
  // Runs before the base class is destroyed, so the window is closed while the container the card
  // was given still exists.
  ~CardRig() { window.close(); }

  void set(DriverTrackingState state, bool right = true) {
    container().read(cardRightProvider.notifier())->set(right);
    tracker.lock()->show(std::move(state));
    // Lets the main loop handle the change, so the checks that follow see the card as redrawn.
    ui_test::pumpPending();
  }
  std::string text(const std::string& name) { return window.findAs<Gtk::Label>(name)->get_text(); }
  Gtk::Switch& toggle() { return *window.findAs<Gtk::Switch>("track-switch"); }

  ui_test::PageWindow window;
  app::DriverTrackingCard* card = nullptr;
  std::weak_ptr<ShownTracker> tracker;
  int stops = 0;
};

// Leaves the reason and the counts at their defaults; the cases below vary only the choice, the
// phase and the time of the last sending.
DriverTrackingState stateOf(bool wanted, TrackingPhase phase, std::optional<std::int64_t> lastSent = std::nullopt) {
  DriverTrackingState state;
  state.wanted = wanted;
  state.phase = phase;
  state.lastSentAtMs = lastSent;
  return state;
}

TEST(DriverTrackingCard, WhatEachStateShows) {
  struct Case {
    const char* name;
    bool right;
    DriverTrackingState state;
    bool card;
    // Follows the phase and not the choice: with the choice on but the permission missing, the
    // switch is still off.
    bool on = false;
    // False only while the user wants to share and the permission is missing. If the service did
    // not start, the choice is off and the switch can be used to try again.
    bool enabled = true;
    std::string status = "";
    bool permissionButton = false;
    bool refusedText = false;
  };
  const std::vector<Case> cases = {
      {"no right while sharing", false, stateOf(true, TrackingPhase::sharing), false},
      {"no right while refused", false, stateOf(false, TrackingPhase::refused), false},
      {"off", true, stateOf(false, TrackingPhase::off), true, false, true,
       "Off: your phone reports nothing, even while you drive."},
      {"waiting for the permission", true, stateOf(true, TrackingPhase::needsPermission), true, false, false,
       "Waiting for location permission (always allow)", true},
      {"the service did not start", true, stateOf(false, TrackingPhase::needsPermission), true, false, true,
       "Waiting for location permission (always allow)", true},
      {"sharing", true, stateOf(true, TrackingPhase::sharing), true, true, true,
       "Sharing: your company sees where you are"},
      {"refused", true, stateOf(false, TrackingPhase::refused), true, false, true,
       "Stopped: the company did not accept the position", false, true},
  };
  // One card goes through all the states in turn, so each must also take away what the one before
  // it showed, such as the permission button.
  CardRig rig;
  for (const auto& c : cases) {
    rig.set(c.state, c.right);
    EXPECT_EQ(rig.window.shows("track-switch"), c.card) << c.name;
    if (!c.card) {
      // Start at -1 so that the expected 0 can only come from the call. A hidden card must give up
      // its room and not leave a gap in the page.
      int least = -1, natural = -1;
      rig.card->get_preferred_height(least, natural);
      EXPECT_EQ(natural, 0) << c.name << ": no size at all";
      continue;
    }
    EXPECT_EQ(rig.text("track-title"), "Share my position") << c.name;
    EXPECT_EQ(rig.toggle().get_active(), c.on) << c.name;
    EXPECT_EQ(rig.toggle().get_sensitive(), c.enabled) << c.name;
    EXPECT_EQ(rig.text("track-subtitle"), c.status) << c.name;
    EXPECT_EQ(rig.window.shows("trackFixPermission"), c.permissionButton) << c.name;
    EXPECT_EQ(rig.window.shows("trackRefused"), c.refusedText) << c.name;
    EXPECT_FALSE(rig.window.shows("trackLastSent")) << c.name << ": never a fix accepted";
  }
  // Read after the loop, so it depends on the refused case being the last in the table.
  EXPECT_EQ(rig.text("trackRefused"),
            "The server refused this account’s positions. Ask your dispatcher to link your account to your driver "
            "profile.");
  EXPECT_EQ(rig.stops, 0) << "showing a state switches nothing";
}

TEST(DriverTrackingCard, TheLastSentLineInTheOrganisationsZone) {
  CardRig rig;
  // 08:15:30 in UTC becomes 09:15 in the organisation's zone, one hour ahead, and the seconds are
  // cut. The two invisible characters in the expected text are Unicode isolates that keep the date
  // reading left to right inside right-to-left text.
  rig.set(stateOf(true, TrackingPhase::sharing, 1'740'816'930'250));  // 2025-03-01T08:15:30.250Z
  ASSERT_TRUE(rig.window.shows("trackLastSent"));
  EXPECT_EQ(rig.text("trackLastSent"), "Last sent · \u20662025-03-01 09:15\u2069");
}

TEST(DriverTrackingCard, TheSwitchGoesThroughTheConsentAndTheButtonStartsDirectly) {
  CardRig rig;
  rig.set(stateOf(true, TrackingPhase::sharing));
  // Changes the switch as a user would. The stop runs as a task, so its count is waited for and
  // not read at once.
  rig.toggle().set_active(false);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return rig.stops == 1; })) << "off through the consent's stop";
  rig.set(stateOf(true, TrackingPhase::needsPermission));
  rig.window.findAs<fw::ui::ActionButton>("trackFixPermission")->clicked();
  // The tracker's own start: signed out, it ends for want of the right, no notice shown.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return rig.tracker.lock()->state().phase == TrackingPhase::off; }));
  EXPECT_EQ(rig.tracker.lock()->state().reason, std::optional<std::string>("gps.driver.report"));
  // Still 1: neither the new state, which turns the switch off on the card, nor the button has
  // gone through the consent's stop.
  EXPECT_EQ(rig.stops, 1);
}

}  // namespace
