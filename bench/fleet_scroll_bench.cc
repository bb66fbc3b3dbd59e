// Fleet scrolling benchmark: the fleet list of 10,000 vehicles (with positions, papers and
// 20 bases) opened in a window of 1000 by 900: the time from the push of its screen to the
// window's first frame and to the first frame with cards, and, from the push until the list
// is idle (no event for 200 ms), the longest turn of the main loop (the push itself counts
// as one) and the longest frame. Then scrolled down by a quarter of a page at
// a time, 300 steps (about the first 700 cards). Every frame the window paints while it
// scrolls counts, whatever asked for it (a scroll, or cards made as the list nears them):
// its time is the frame clock's paint cycle, from its start to its end (the cards made in
// it, the layout and the drawing), plus the work of the scroll that came before it; the
// wait for the frame's turn is left out. Prints the opening time, the frames' median, 95th
// percentile and longest (with the longest's layout and drawing), and the longest turn of
// the main loop while scrolling (whatever holds a frame back, inside a frame or between
// two), against the 16 ms of one frame at 60 Hz. Then a position refresh bringing the same
// positions, the view where the scroll left it: the longest turn of the main loop it takes,
// and whether the view stayed; and one where a single truck moved: the longest turn and
// frame until the list is idle, and whether the view stayed.
// Arguments: --steps N (default 300). Needs a display (Xvfb).
#include <gtk/gtk.h>
#include <gtkmm.h>
#include <router/router.h>
#include <ui/find_widget.h>
#include <ui/window_host.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/support/auth_harness.h"
#include "base/i18n/locale_provider.h"
#include "big_fleet.h"
#include "components/rows_as_they_show.h"
#include "data/fleet/fleet_bases_provider.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/paper_providers.h"
#include "data/orgs/org_providers.h"
#include "data/sync/store_providers.h"
#include "data/sync/sync_providers.h"
#include "data/tracking/location_providers.h"
#include "features/fleet/fleet_list_screen.h"
#include "navigation/router/route_access_provider.h"
#include "paint_cycles.h"
#include "paired_runs.h"

namespace {

using bench::Clock;
using bench::Frame;
using bench::longestOf;
using bench::longestTurnMs;
using bench::msBetween;
using bench::PaintCycles;
using bench::turn;
using bench::turnWhilePending;
using bench::untilIdle;
using bench::untilPainted;
using Vehicles = std::vector<app::ApiVehicle>;
using Locations = app::FleetLocations;

constexpr double kFrameMs = 16.0;

fw::Task<Vehicles> fixedVehicles(Vehicles v) { co_return v; }
fw::Task<Locations> fixedLocations(Locations l) { co_return l; }
fw::Task<std::optional<app::FleetPapersSummary>> fixedSummary(app::FleetPapersSummary s) { co_return s; }
fw::Task<std::vector<app::FleetBase>> fixedBases(std::vector<app::FleetBase> b) { co_return b; }
fw::Task<std::vector<app::OrgMembership>> fixedMemberships(std::vector<app::OrgMembership> m) { co_return m; }
fw::Task<std::set<std::string>> noPending() { co_return std::set<std::string>(); }

std::size_t cardsMade(Gtk::Widget& host) {
  auto* cards = dynamic_cast<app::RowColumn*>(fw::ui::findWidget(host, "fleet-cards"));
  return cards ? cards->size() : 0;
}

double percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
  return values[at];
}

}  // namespace

int main(int argc, char** argv) {
  int steps = 300;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--steps") == 0) steps = std::max(1, std::atoi(argv[i + 1]));
  auto application = Gtk::Application::create("org.tolbrenn.fleetscrollbench", Gio::APPLICATION_NON_UNIQUE);
  application->register_application();

  const bench::BigFleet& fleet = bench::bigFleet();
  apptest::AuthHarness harness;
  harness.storeTokens();
  app::OrgMembership member;
  member.orgId = "o1";
  member.organization.id = "o1";
  member.permissions = {"vehicles.read", "vehicles.write", "documents.read"};
  auto& o = harness.extraOverrides;
  o.push_back(app::localeProvider.overrideWithValue(std::string("fr")));
  o.push_back(app::orgsProvider.overrideWith([member](fw::Ref&) { return fixedMemberships({member}); }));
  o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>("o1")));
  o.push_back(app::routeAccessProvider.overrideWith([member](fw::Ref&) {
    return app::RouteAccess{app::AuthStatus::authenticated, true, true, true, member.permissions};
  }));
  o.push_back(app::localStoreProvider.overrideWithValue(std::shared_ptr<app::LocalStore>()));
  o.push_back(app::pendingRowIdsProvider.overrideWith([](fw::Ref&, const std::string&) { return noPending(); }));
  o.push_back(app::vehiclesProvider.overrideWith(
      [&fleet](fw::Ref&, const std::optional<std::string>&) { return fixedVehicles(fleet.vehicles); }));
  // The positions the next load gives: the refreshes below change them.
  Locations positions = fleet.locations;
  o.push_back(app::fleetLocationsProvider.overrideWith(
      [&positions](fw::Ref&, const std::optional<std::string>&) { return fixedLocations(positions); }));
  o.push_back(app::fleetPapersSummaryProvider.overrideWith(
      [&fleet](fw::Ref&, const std::optional<std::string>&) { return fixedSummary(fleet.summary); }));
  o.push_back(app::fleetBasesProvider.overrideWith(
      [&fleet](fw::Ref&, const std::optional<std::string>&) { return fixedBases(fleet.bases); }));

  fw::RouterOptions options;
  for (const char* path :
       {"/home", "/vehicles", "/vehicles/new", "/vehicles/:id", "/map", "/trips/playback", "/more/papers/renew"})
    options.routes.push_back(fw::Route::page(path, [](fw::Router&, const fw::RouteMatch&) -> Gtk::Widget* {
      return Gtk::make_managed<Gtk::Label>("page");
    }));
  options.initialLocation = "/home";
  fw::Router router(std::move(options));

  Gtk::Window window;
  fw::ui::WindowHost host;
  window.add(host);
  window.set_default_size(1000, 900);
  window.show_all();
  while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
  PaintCycles cycles;
  cycles.follow(window);

  longestTurnMs = 0;
  cycles.recording = true;
  const auto opened = Clock::now();
  auto* screen = Gtk::make_managed<app::FleetListScreen>(harness.container(), router);
  host.setContent(*screen);
  screen->show();
  longestTurnMs = msBetween(opened, Clock::now());
  const auto deadline = opened + std::chrono::seconds(120);
  while (cardsMade(host) == 0 && Clock::now() < deadline) turn();
  if (cardsMade(host) == 0) {
    std::fprintf(stderr, "fleet scroll bench: no cards\n");
    return 1;
  }
  untilPainted(cycles, cycles.count, std::chrono::seconds(5));
  const double openMs = msBetween(opened, cycles.ended);
  untilIdle(std::chrono::milliseconds(200), std::chrono::seconds(30));
  cycles.recording = false;
  const double firstFrameMs = cycles.firstEnded ? msBetween(opened, *cycles.firstEnded) : -1;
  const double settledMs = msBetween(opened, cycles.ended);
  const double openTurnMs = longestTurnMs;
  const std::vector<Frame> openFrames = std::exchange(cycles.frames, {});
  const std::size_t openCards = cardsMade(host);

  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(fw::ui::findWidget(host, "fleet-list-scroller"));
  if (!scroller) {
    std::fprintf(stderr, "fleet scroll bench: no scroller\n");
    return 1;
  }
  auto adjustment = scroller->get_vadjustment();
  int unpainted = 0;
  longestTurnMs = 0;
  cycles.scrollMs = 0;
  cycles.recording = true;
  for (int step = 0; step < steps; ++step) {
    const double target = std::min(adjustment->get_value() + adjustment->get_page_size() / 4,
                                   adjustment->get_upper() - adjustment->get_page_size());
    if (target <= adjustment->get_value()) {
      // At the end of the cards made so far: the loop makes more before the list moves on.
      turn();
      --step;
      continue;
    }
    const int before = cycles.count;
    const auto scrolled = Clock::now();
    adjustment->set_value(target);
    cycles.scrollMs += msBetween(scrolled, Clock::now());
    if (!untilPainted(cycles, before, std::chrono::milliseconds(500))) {
      // GDK asked for no paint after this scroll: no frame to count.
      if (++unpainted > 20) {
        std::fprintf(stderr, "fleet scroll bench: the list stopped painting at step %d\n", step);
        return 1;
      }
    }
    turnWhilePending();
  }
  cycles.recording = false;
  const double scrollTurnMs = longestTurnMs;
  const std::vector<Frame> scrollFrames = std::exchange(cycles.frames, {});

  // Then the timed position refresh, with the same positions, the view deep in the list:
  // the longest turn of the main loop until the positions are in and the window is idle,
  // and whether the view stayed where it was.
  const double place = adjustment->get_value();
  const std::optional<std::string> org("o1");
  auto& container = harness.container();
  longestTurnMs = 0;
  container.invalidate(app::fleetLocationsProvider(org));
  const auto refreshDeadline = Clock::now() + std::chrono::seconds(30);
  auto positionsIn = [&] {
    const auto positions = container.read(app::fleetLocationsProvider(org));
    return positions.hasValue() && !positions.isLoading();
  };
  while (!positionsIn() && Clock::now() < refreshDeadline) turn();
  turnWhilePending();
  untilPainted(cycles, cycles.count, std::chrono::milliseconds(200));
  turnWhilePending();
  const double refreshTurnMs = longestTurnMs;
  const bool viewKept = adjustment->get_value() == place;

  // Then one where a single truck moved, one with a card made ("Camion 30"): until the list
  // is idle again, the longest turn and frame, and whether the view stayed.
  positions.at("v30").latitude += 0.01;
  longestTurnMs = 0;
  cycles.recording = true;
  container.invalidate(app::fleetLocationsProvider(org));
  while (!positionsIn() && Clock::now() < refreshDeadline) turn();
  untilIdle(std::chrono::milliseconds(200), std::chrono::seconds(30));
  cycles.recording = false;
  const double movedTurnMs = longestTurnMs;
  const double movedFrameMs = longestOf(cycles.frames);
  const bool movedViewKept = adjustment->get_value() == place;

  std::vector<double> frames;
  for (const Frame& f : scrollFrames) frames.push_back(f.ms);
  Frame longest;
  for (const Frame& f : scrollFrames)
    if (f.ms > longest.ms) longest = f;
  std::printf(
      "fleet-scroll: the fleet list of 10,000 vehicles opened: the window's first frame %.1f ms after the push, the "
      "first with cards at %.1f ms; until the list was idle (%.0f ms, %zu frames, %zu cards made): longest turn of "
      "the main loop %.1f ms, longest frame %.1f ms (goal: both <= %.0f ms); then %d scroll steps of "
      "a quarter page (%zu cards made, %zu frames, %d steps painted nothing): frames median %.1f ms, 95th percentile "
      "%.1f ms, longest %.1f ms (%.1f to its layout's end, %.1f drawing); longest turn of the main loop %.1f ms "
      "(goal: longest frame and turn <= %.0f ms); a position refresh with the same positions: longest turn %.1f ms, "
      "view %s; one where a truck moved: longest turn %.1f ms, longest frame %.1f ms, view %s\n",
      firstFrameMs, openMs, settledMs, openFrames.size(), openCards, openTurnMs, longestOf(openFrames), kFrameMs, steps,
      cardsMade(host), frames.size(), unpainted, bench::median(frames), percentile(frames, 0.95), longest.ms,
      longest.layoutMs, longest.drawMs, scrollTurnMs, kFrameMs, refreshTurnMs, viewKept ? "kept" : "moved", movedTurnMs,
      movedFrameMs, movedViewKept ? "kept" : "moved");
  std::fflush(stdout);
  host.setContent(*Gtk::make_managed<Gtk::Label>("closed"));
  while (Gtk::Main::events_pending()) Gtk::Main::iteration(false);
  return 0;
}
