/*
 * Puts the real production board in a test window over a loopback server, with its time, rights
 * and server answers under the test's control. The constructor registers provider overrides and
 * server handlers; `open` then builds the screen from the container and shows it. A test therefore
 * adds its own overrides, `start` or `dayReply` between the two. After that it finds widgets by
 * name, waits for them, and counts the requests the server recorded.
 */
#pragma once

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <router/router.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "app/data/manual_clock.h"
#include "app/data/shared_data_rig.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "navigation/router/route_access_provider.h"
#include "data/orgs/org_providers.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"
#include "features/production/production_board_hooks.h"
#include "features/production/production_board_screen.h"

namespace board_screen_test {

using shared_data::Json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

// The board of a member of kOrg holding `rights` (also as route keys), in `language`, over
// a scripted backend whose day is `day`, on a manual clock: the board starts on
// 2025-03-04 at 10:00 desktop time unless told otherwise.
struct BoardScreenRig : shared_data::DataRig, ui_test::PageWindow {
  // `rights` go both into the membership's permissions and into the route access, so one list
  // opens the board's controls and its links alike.
  explicit BoardScreenRig(std::vector<std::string> rights, std::string language = "en", bool localStore = false,
                          std::string day = "{}") {
    app::OrgMembership m;
    m.orgId = shared_data::kOrg;
    m.organization.id = shared_data::kOrg;
    m.organization.timezone = "Africa/Algiers";
    m.permissions = rights;
    if (localStore)
      withStore();
    else
      withoutStore();
    auto& o = extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue(std::move(language)));
    o.push_back(app::orgsProvider.overrideWithValue(fw::AsyncValue<std::vector<app::OrgMembership>>::data({m})));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::optional<std::string>(shared_data::kOrg)));
    o.push_back(app::routeAccessProvider.overrideWithValue(
        app::RouteAccess{app::AuthStatus::authenticated, true, true, true, rights}));
    o.push_back(app::boardTimersProvider.overrideWithValue(clock.timers()));
    // Reads `start` at each call, not now, so a test may still change it after building the rig.
    // This handler and the day's capture `this`, so the rig must stay where it was built.
    o.push_back(
        app::boardClockProvider.overrideWith([this](fw::Ref&) { return app::BoardClock([this] { return start; }); }));
    dayReply = testsupport::LoopbackServer::sequence({LoopbackReply::json(200, std::move(day))});
    server.on("GET", "/api/v1/production/day", [this](const RecordedRequest& r) { return dayReply(r); });
    server.on("GET", "/api/v1/production/calendar", LoopbackReply::json(200, R"({"days": []})"));
    router = std::make_unique<fw::Router>(
        apptest::labelPages({"/home", "/production", "/production/stats", "/production/quality",
                             "/more/plan/trip/:tripId/note", "/more/plan/trip/:tripId/media", "/more/rendement"},
                            "/home"));
  }
  // The order matters: layers close from the top down, detached tasks then run out while the
  // members they may use still exist, and the window closes before `router`, which the screen
  // refers to, is destroyed.
  ~BoardScreenRig() {
    while (auto* layer = host.topModal()) layer->close();
    ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; });
    close();
  }

  app::ProductionBoardScreen& open(int width = 800) {
    screen = Gtk::make_managed<app::ProductionBoardScreen>(container(), *router);
    show(*screen, width, 900);
    return *screen;
  }
  // Waits for the board of the day on screen.
  bool loaded() {
    // The heading also stays up during a reload, so a test waiting for new data has to check
    // `dayRequests` as well.
    return waitFor([&] { return find("prod-orders-heading") != nullptr; });
  }
  std::string snack() { return host.snackBars().showing() ? host.snackBars().text().raw() : ""; }
  std::string text(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : "<none>";
  }
  std::size_t dayRequests(const std::string& date) const {
    std::size_t count = 0;
    for (const RecordedRequest& r : server.requests())
      if (r.path == "/api/v1/production/day" && r.queryValue("date") == date) ++count;
    return count;
  }
  bool enabled(const std::string& name) {
    auto* widget = find(name);
    // A missing widget also gives false, so false alone does not prove that the control is there
    // and disabled.
    return widget && widget->get_sensitive();
  }
  // Whether `name` lies inside `ancestor`.
  bool inside(const std::string& name, const std::string& ancestor) {
    auto* widget = find(name);
    auto* outer = find(ancestor);
    return widget && outer && widget->is_ancestor(*outer);
  }

  // The answer to the day's requests; a test may replace it before the board opens.
  testsupport::LoopbackHandler dayReply;
  sync_testing::ManualClock clock;
  // Evaluated while the rig is being built, in the desktop zone of that moment.
  Glib::DateTime start = Glib::DateTime::create_local(2025, 3, 4, 10, 0, 0);
  std::unique_ptr<fw::Router> router;
  app::ProductionBoardScreen* screen = nullptr;
};

}  // namespace board_screen_test
