// The tracker inventory and the installations list under Xvfb against a loopback server:
// who gets which buttons, paging, the empty views, the tracker's sheet with mounting and
// unmounting, the create sheet's checks and refusals, and the installation cards.
#include <gtest/gtest.h>

#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <router/router.h>
#include <ui/chip.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>

#include "app/support/auth_harness.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/busy_button.h"
#include "data/devices/device_inventory_providers.h"
#include "data/fleet/fleet_providers.h"
#include "data/orgs/org_providers.h"
#include "features/devices/device_create_sheet.h"
#include "features/devices/device_detail_sheet.h"
#include "features/devices/device_inventory_screen.h"
#include "features/devices/installations_screen.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"
#include "navigation/router/router_provider.h"

namespace {

using fw::Json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

const char* const kList = "/api/v1/gps-devices";

// device(1) is id "d1" with identifier "86451001". Adding 1000 keeps the identifiers equally long
// for all the rows the tests build.
Json device(int i) {
  return {{"id", "d" + std::to_string(i)}, {"identifier", "8645" + std::to_string(1000 + i)}, {"status", "active"}};
}

// Builds one list reply holding the ids from `from` up to, but not including, from + count:
// page(201, 200) runs from d201 to d400, so consecutive pages neither overlap nor leave a gap.
std::string page(int from, int count) {
  Json list = Json::array();
  for (int i = from; i < from + count; ++i) list.push_back(device(i));
  return Json{{"devices", list}}.dump();
}

// What the vehicle list gives the mount steps.
enum class Fleet { two, none, failing };

// The co_return below makes this a coroutine, so the exception ends up in the task instead of
// leaving the call itself. The provider therefore fails the way a failed request would.
fw::Task<std::vector<app::ApiVehicle>> vehiclesOf(Fleet fleet) {
  if (fleet == Fleet::failing) throw std::runtime_error("no vehicles today");
  std::vector<app::ApiVehicle> list;
  if (fleet == Fleet::two) {
    for (const char* id : {"v1", "v2"}) {
      app::ApiVehicle v;
      v.id = id;
      v.name = std::string("Pompe ") + id;
      v.plate = "123-16";
      list.push_back(v);
    }
  }
  co_return list;
}

// One harness, one router and one window for each scenario. The constructor only collects
// overrides and does not touch h.container(); the container is first read when a screen is opened,
// by which time the organisation, rights, fleet and router are all in the list. New overrides
// belong in the constructor for the same reason.
class DevicesRig : public ui_test::PageWindow {
 public:
  DevicesRig(std::optional<std::string> orgId, std::vector<std::string> rights, Fleet fleet = Fleet::two) {
    h.storeTokens();
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue("en"));
    o.push_back(app::orgTimezoneProvider.overrideWithValue("Africa/Algiers"));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::move(orgId)));
    // The rights are copied into the lambda because it is called long after the constructor's
    // parameter is gone. A right that is not listed is refused, so each test names exactly what
    // its user may do.
    o.push_back(app::hasOrgPermissionProvider.overrideWith([rights](fw::Ref&, const std::string& key) {
      return std::find(rights.begin(), rights.end(), key) != rights.end();
    }));
    o.push_back(app::vehiclesProvider.overrideWith(
        [fleet](fw::Ref&, const std::optional<std::string>&) { return vehiclesOf(fleet); }));
    // These are the routes the screens under test can lead to. The ":id" patterns must match an id
    // escaped into one segment, such as /more/installations/i%2F2.
    router = std::make_shared<fw::Router>(
        apptest::labelPages({"/more/devices", "/more/installations", "/more/installations/new",
                             "/more/installations/:id", "/more/installations/:id/fix", "/vehicles/:id"},
                            "/more/devices"));
    // The container and the screens get the same router object, so rig.router->location() shows a
    // navigation whichever of the two started it.
    o.push_back(app::routerProvider.overrideWithValue(router));
  }
  // Modal layers are closed from the top down, then pending main loop work runs, and the window
  // closes last. This has to happen in the destructor's body: the members, with the container the
  // screens were built on, are destroyed before the PageWindow base, so leaving it to the base
  // would come too late.
  ~DevicesRig() {
    while (auto* layer = host.topModal()) layer->close();
    ui_test::pumpPending();
    close();
  }

  app::DeviceInventoryScreen& open() {
    // A managed widget belongs to the parent it is put in, so `screen` is a plain observer and
    // must not be deleted here.
    screen = Gtk::make_managed<app::DeviceInventoryScreen>(h.container(), *router);
    return show(*screen, 900, 1200);
  }
  // Queries are kept in arrival order, so back() is the newest list request. The path must match
  // exactly, which leaves out the detail reads at /api/v1/gps-devices/d1.
  std::vector<std::string> listQueries() {
    std::vector<std::string> queries;
    for (const auto& r : h.server.requests())
      if (r.method == "GET" && r.path == kList) queries.push_back(r.rawQuery);
    return queries;
  }
  std::size_t count(const std::string& method, const std::string& path) { return h.server.countOf(method, path); }
  // Counts the visible cards by probing the ids d1 to d400, the highest id the paging test serves.
  // A test that serves higher ids must raise the bound or they go uncounted.
  int cards() {
    int n = 0;
    for (int i = 1; i <= 400; ++i) n += shows("device-card-d" + std::to_string(i));
    return n;
  }
  // Waits for the exact text and not just for a snack bar, since one from an earlier step may
  // still be showing when the next message is due.
  bool says(const std::string& text) {
    return waitFor([&] { return host.snackBars().showing() && host.snackBars().text() == text; });
  }
  bool saysKey(const std::string& key) { return says(app::tr(key, "en")); }
  // Returns "" both when the label does not exist and when it exists but is not mapped, so a
  // hidden empty view does not pass for a shown one.
  std::string emptyText() {
    auto* message = findAs<Gtk::Label>("live-empty-message");
    return message && message->get_mapped() ? std::string(message->get_text()) : "";
  }
  std::string textOf(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? std::string(label->get_text()) : "<none>";
  }
  // ASSERT_NE returns from this function only, which is why it must be void. The calling test goes
  // on after a missing field and will usually fail at its next step as well.
  void type(const std::string& field, const std::string& text) {
    auto* entry = findAs<Gtk::Entry>(field + "-entry");
    ASSERT_NE(entry, nullptr) << field;
    entry->set_text(text);
  }

  apptest::AuthHarness h;
  std::shared_ptr<fw::Router> router;
  app::DeviceInventoryScreen* screen = nullptr;
};

Json detailOf(Json device, Json history) { return {{"device", std::move(device)}, {"mountHistory", std::move(history)}}; }

}  // namespace

TEST(DeviceInventoryScreen, StatesByOrganisationAndRight) {
  {
    // The right to manage is granted here on purpose: without an organisation it must bring
    // neither the add button nor a request.
    DevicesRig rig(std::nullopt, {"gps.devices.manage"});
    rig.open();
    EXPECT_TRUE(rig.waitFor([&] { return rig.emptyText() == app::tr("emptyOrgs", "en"); }));
    EXPECT_FALSE(rig.shows("devices-add"));
    EXPECT_TRUE(rig.listQueries().empty());
  }
  {
    DevicesRig rig("o1", {"gps.devices.read"});
    // One tracker is mounted and the other is free, so each sheet is checked for the button that a
    // manager would be offered there: unmount on d1, mount on d2.
    Json mounted = device(1);
    mounted["currentVehicle"] = {{"id", "v1"}, {"name", "Pompe 1"}};
    rig.h.server.on("GET", kList, LoopbackReply::json(200, Json{{"devices", {mounted, device(2)}}}.dump()));
    rig.h.server.on("GET", "/api/v1/gps-devices/d1", LoopbackReply::json(200, detailOf(mounted, Json::array()).dump()));
    rig.h.server.on("GET", "/api/v1/gps-devices/d2", LoopbackReply::json(200, detailOf(device(2), Json::array()).dump()));
    rig.open();
    ASSERT_TRUE(rig.waitShown("device-card-d1"));
    EXPECT_FALSE(rig.shows("devices-add")) << "reading only: no add";
    ASSERT_TRUE(rig.press("device-card-d1"));
    // Waiting for a part of the loaded detail comes first. Checked earlier, the missing button
    // could merely mean that the sheet had not been filled yet.
    ASSERT_TRUE(rig.waitShown("device-sheet-identifier"));
    EXPECT_FALSE(rig.shows("device-sheet-unmount"));
    rig.host.topModal()->close();
    ASSERT_TRUE(rig.press("device-card-d2"));
    ASSERT_TRUE(rig.waitShown("device-history-empty"));
    EXPECT_FALSE(rig.shows("device-sheet-mount"));
  }
  {
    DevicesRig rig("o1", {"gps.devices.manage"});
    rig.h.server.on("GET", kList, LoopbackReply::json(200, R"({"devices": []})"));
    rig.open();
    EXPECT_TRUE(rig.waitShown("devices-add"));
    EXPECT_TRUE(rig.waitFor([&] { return rig.emptyText() == app::tr("devicesEmpty", "en"); }));
    // The server's answer is the same empty list as before. Only the request has changed, so the
    // different message shows that the view tells an empty inventory from a filter that matches
    // nothing.
    rig.findAs<fw::ui::Chip>("devices-status-retired")->clicked();
    EXPECT_TRUE(rig.waitFor([&] { return rig.emptyText() == app::tr("devicesNoResults", "en"); }));
    // The first page is asked for without a page parameter; it appears from the second page on.
    EXPECT_EQ(rig.listQueries().back(), "orgId=o1&limit=200&status=retired");
  }
}

TEST(DeviceInventoryScreen, PagesSearchAndRefresh) {
  DevicesRig rig("o1", {"gps.devices.manage"});
  // The search is tested before the page, so a search gives its single row whatever page is asked
  // for. Otherwise pages 1 and 2 are full with 200 rows each and page 3 is empty.
  rig.h.server.on("GET", kList, [](const RecordedRequest& r) {
    if (r.queryValue("search")) return LoopbackReply::json(200, page(7, 1));
    const std::string p = r.queryValue("page").value_or("1");
    if (p == "2") return LoopbackReply::json(200, page(201, 200));
    if (p == "3") return LoopbackReply::json(200, R"({"devices": []})");
    return LoopbackReply::json(200, page(1, 200));
  });
  rig.open();
  ASSERT_TRUE(rig.waitShown("device-card-d200"));
  // A page as long as the limit leaves the button in place. With 400 trackers both pages are full,
  // so the end only shows on the third request, which adds no card.
  ASSERT_TRUE(rig.press("load-more")) << "exactly 200 rows may have more";
  ASSERT_TRUE(rig.waitShown("device-card-d400"));
  EXPECT_EQ(rig.listQueries().back(), "orgId=o1&limit=200&page=2");
  ASSERT_TRUE(rig.press("load-more"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.listQueries().back() == "orgId=o1&limit=200&page=3"; }));
  // An absence cannot be waited for, so the loop runs for 300 ms and the button must not turn up
  // in that time.
  EXPECT_FALSE(ui_test::pumpUntil([&] { return rig.shows("load-more"); }, std::chrono::milliseconds(300)))
      << "an empty page ends the paging";
  EXPECT_EQ(rig.cards(), 400);

  // The search goes on Enter only.
  auto& search = rig.screen->searchField();
  search.set_text("  8645  ");
  ui_test::pumpPending();
  EXPECT_EQ(rig.listQueries().size(), 3u) << "typing sends nothing";
  // The surrounding spaces are trimmed before sending, so "  8645  " becomes search=8645. The
  // query has no page either: a new search starts again from the first page, although three pages
  // had been asked for.
  search.activate();
  ASSERT_TRUE(rig.waitShown("device-card-d7"));
  EXPECT_EQ(rig.listQueries().back(), "orgId=o1&limit=200&search=8645");
  EXPECT_FALSE(rig.shows("load-more"));

  // Pulling down goes back to one page of the request and reloads the family.
  search.set_text("");
  // Clearing the search restores the earlier request, whose pages are still held. That is why d400
  // appears without "load-more" being pressed again.
  search.activate();
  ASSERT_TRUE(rig.waitShown("device-card-d400")) << "the cached pages show at once";
  // The count is taken right before the refresh, so any growth belongs to it. The 400 cards
  // falling to 200 show that the page count was reset and the rows were not just fetched again.
  const std::size_t before = rig.listQueries().size();
  fw::runSync(app::DeviceInventoryScreen::refresh(rig.screen, rig.screen->request()));
  EXPECT_TRUE(rig.waitFor([&] { return rig.cards() == 200; }));
  EXPECT_GT(rig.listQueries().size(), before);
}

TEST(DeviceInventoryScreen, CardsAndTheTrackersSheet) {
  DevicesRig rig("o1", {"gps.devices.manage"});
  // The two trackers exercise the two sources of the summary: manufacturer and model joined with a
  // space, or the protocol when neither is given.
  Json made = {{"id", "d1"}, {"identifier", "AB-1"}, {"manufacturer", "Teltonika"}, {"model", "FMB920"},
               {"status", "inactive"}};
  Json proto = {{"id", "d2"}, {"identifier", "CD-2"}, {"protocol", "gt06"}, {"status", "lost"},
                {"currentVehicle", {{"id", ""}, {"name", "Vieux camion"}}}, {"mountedSince", "2026-03-01T10:00:00Z"}};
  rig.h.server.on("GET", kList, LoopbackReply::json(200, Json{{"devices", {made, proto}}}.dump()));
  rig.h.server.on("GET", "/api/v1/gps-devices/d1",
                  LoopbackReply::json(200, detailOf(made, Json::array({{{"id", "m1"}, {"vehicleId", "v9"},
                                                                        {"activeTo", "2026-03-01T10:00:00Z"}}}))
                                               .dump()));
  rig.open();
  ASSERT_TRUE(rig.waitShown("device-card-d1"));
  // Every card has a label of this same name, so the search has to start inside the given card;
  // over the whole window it could return another card's text.
  auto summaryOf = [&](const std::string& card) {
    auto* widget = rig.find(card);
    auto* label = widget ? fw::ui::findWidgetAs<Gtk::Label>(*widget, "device-card-summary") : nullptr;
    return label ? std::string(label->get_text()) : std::string("<none>");
  };
  EXPECT_EQ(summaryOf("device-card-d1"), "Teltonika FMB920");
  EXPECT_EQ(summaryOf("device-card-d2"), "gt06");
  auto* mount = fw::ui::findWidgetAs<Gtk::Label>(*rig.find("device-card-d2"), "device-card-mount");
  ASSERT_NE(mount, nullptr);
  EXPECT_EQ(std::string(mount->get_text()), "Mounted on Vieux camion • \u20662026-03-01 11:00\u2069");
  auto* status = fw::ui::findWidgetAs<Gtk::Label>(*rig.find("device-card-d2"), "device-card-status");
  EXPECT_EQ(std::string(status->get_text()), "lost") << "an unknown status shows as it is";

  ASSERT_TRUE(rig.press("device-card-d1"));
  ASSERT_TRUE(rig.waitShown("device-row-devicesLastSeen"));
  // Two rules for missing values meet here: the last-seen row stays and shows a dash, while the
  // name row disappears.
  EXPECT_EQ(rig.textOf("device-row-devicesLastSeen-value"), "\u2066—\u2069");
  EXPECT_FALSE(rig.shows("device-row-devicesName")) << "an empty row is left out";
  // The mount carries no vehicle name, so its title falls back to the vehicle id. It has no start
  // either, which the line below shows as a dash before the arrow.
  EXPECT_EQ(rig.textOf("device-history-m1-title"), "v9");
  EXPECT_EQ(rig.textOf("device-history-m1-subtitle"), "— → \u20662026-03-01 11:00\u2069");
  EXPECT_TRUE(rig.shows("device-sheet-mount"));
}

TEST(DeviceDetailSheet, MountingAndUnmounting) {
  struct Case {
    const char* name;
    Fleet fleet;
  };
  // An empty fleet and a failed read must end the same way for the user: one message and no
  // picker.
  for (const Case& c : {Case{"an empty fleet", Fleet::none}, Case{"a failing fleet", Fleet::failing}}) {
    SCOPED_TRACE(c.name);
    DevicesRig rig("o1", {"gps.devices.manage"}, c.fleet);
    rig.h.server.on("GET", "/api/v1/gps-devices/d1", LoopbackReply::json(200, detailOf(device(1), Json::array()).dump()));
    rig.open();
    // The sheet is opened directly and not through a card, since this rig registers no reply for
    // the list.
    app::showDeviceSheet(*rig.screen, rig.h.container(), "d1", true, "o1");
    ASSERT_TRUE(rig.press("device-sheet-mount"));
    EXPECT_TRUE(rig.saysKey("devicesNoVehicles"));
    EXPECT_FALSE(rig.shows("device-picker"));
  }

  DevicesRig rig("o1", {"gps.devices.manage"});
  // The server's state for this test: the POST sets it and the detail reads it. The POST's own
  // reply names no vehicle, so the history row and the vehicle link can only appear if the sheet
  // fetches the detail again after mounting.
  bool mounted = false;
  rig.h.server.on("GET", kList, LoopbackReply::json(200, page(1, 1)));
  rig.h.server.on("GET", "/api/v1/gps-devices/d1", [&](const RecordedRequest&) {
    Json d = device(1);
    Json history = Json::array();
    if (mounted) {
      d["currentVehicle"] = {{"id", "v2"}, {"name", "Pompe v2"}};
      history.push_back({{"id", "m1"}, {"vehicleId", "v2"}, {"activeFrom", "2026-03-01T10:00:00Z"}});
    }
    return LoopbackReply::json(200, detailOf(d, history).dump());
  });
  rig.h.server.on("POST", "/api/v1/gps-devices/d1/assign-vehicle", [&](const RecordedRequest&) {
    mounted = true;
    return LoopbackReply::json(200, R"({"device": {"id": "d1"}})");
  });
  rig.h.server.on("POST", "/api/v1/gps-devices/d1/unassign-vehicle",
                  LoopbackReply::json(409, R"({"message": "The tracker is reporting"})"));
  rig.open();
  ASSERT_TRUE(rig.waitShown("device-card-d1"));
  ASSERT_TRUE(rig.press("device-card-d1"));
  // Closing the picker sends nothing.
  ASSERT_TRUE(rig.press("device-sheet-mount"));
  ASSERT_TRUE(rig.waitShown("device-pick-v2"));
  // The topmost layer is the picker, so this closes only that; the tracker's sheet beneath stays
  // open and its mount button is pressed again further down.
  rig.host.topModal()->close();
  ui_test::pumpPending();
  EXPECT_EQ(rig.count("POST", "/api/v1/gps-devices/d1/assign-vehicle"), 0u);
  // Choosing a vehicle mounts the tracker and reloads the list and the detail.
  const std::size_t lists = rig.listQueries().size();
  ASSERT_TRUE(rig.press("device-sheet-mount"));
  ASSERT_TRUE(rig.press("device-pick-v2"));
  EXPECT_TRUE(rig.saysKey("devicesMounted"));
  EXPECT_EQ(rig.count("POST", "/api/v1/gps-devices/d1/assign-vehicle"), 1u);
  for (const auto& r : rig.h.server.requests())
    if (r.method == "POST") EXPECT_EQ(r.body, R"({"vehicleId":"v2"})");
  ASSERT_TRUE(rig.waitShown("device-history-m1"));
  // A mount with a start and no end reads "start • current", where a finished one reads "start →
  // end".
  EXPECT_EQ(rig.textOf("device-history-m1-subtitle"), "\u20662026-03-01 11:00\u2069 • current");
  EXPECT_TRUE(rig.waitShown("truck-link-v2"));
  EXPECT_TRUE(rig.waitFor([&] { return rig.listQueries().size() > lists; })) << "the list reloads";
  // A refusal shows the server's words.
  ASSERT_TRUE(rig.press("device-sheet-unmount"));
  EXPECT_TRUE(rig.says("The tracker is reporting"));
}

TEST(DeviceDetailSheet, ClosedDuringAMountSaysNothingButTheListReloads) {
  DevicesRig rig("o1", {"gps.devices.manage"});
  rig.h.server.on("GET", kList, LoopbackReply::json(200, page(1, 1)));
  rig.h.server.on("GET", "/api/v1/gps-devices/d1", LoopbackReply::json(200, detailOf(device(1), Json::array()).dump()));
  // Holding the reply keeps the mount under way for as long as the test needs, so the sheet can be
  // closed in the middle without depending on timing.
  rig.h.server.on("POST", "/api/v1/gps-devices/d1/assign-vehicle",
                  LoopbackReply::heldUntilReleased(LoopbackReply::json(200, R"({"device": {"id": "d1"}})")));
  rig.open();
  ASSERT_TRUE(rig.waitShown("device-card-d1"));
  ASSERT_TRUE(rig.press("device-card-d1"));
  ASSERT_TRUE(rig.press("device-sheet-mount"));
  ASSERT_TRUE(rig.press("device-pick-v1"));
  // Waiting until the server holds the request makes sure that the mount was really sent before
  // the sheet closes.
  ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.waitingCount() == 1u; }));
  rig.host.topModal()->close();
  ui_test::pumpPending();
  // Counted after the close has been processed and before the release, so a further list request
  // can only follow from the mount's answer.
  const std::size_t lists = rig.listQueries().size();
  rig.h.server.releaseHeld();
  EXPECT_TRUE(rig.waitFor([&] { return rig.listQueries().size() > lists; })) << "the invalidations still happen";
  EXPECT_FALSE(ui_test::pumpUntil([&] { return rig.host.snackBars().showing(); }, std::chrono::milliseconds(300)));
}

TEST(DeviceCreateSheet, ChecksThenSavesOrShowsTheRefusal) {
  DevicesRig rig("o1", {"gps.devices.manage"});
  int posts = 0;
  rig.h.server.on("GET", kList, LoopbackReply::json(200, R"({"devices": []})"));
  // The first POST is refused and later ones succeed, which lets the same sheet go through a
  // refusal and then a save.
  rig.h.server.on("POST", kList, [&](const RecordedRequest&) {
    return ++posts == 1 ? LoopbackReply::json(409, R"({"message": "Already in stock"})")
                        : LoopbackReply::json(200, R"({"device": {"id": "d9"}})");
  });
  rig.open();
  ASSERT_TRUE(rig.press("devices-add"));
  ASSERT_TRUE(rig.waitShown("device-save"));
  // With its spaces this is five characters, but only three once trimmed, so the refusal shows
  // that the trimmed length counts.
  rig.type("device-identifier", " abc ");
  ASSERT_TRUE(rig.press("device-save"));
  EXPECT_TRUE(rig.saysKey("devicesIdentifierReq"));
  rig.type("device-identifier", "8645-1200");
  // A parser that stops at the first letter would read "12ab" as 12, so this checks that the whole
  // text must be digits. The "0" tried next is a valid number and still refused: the id has to be
  // positive.
  rig.type("device-traccar", "12ab");
  ASSERT_TRUE(rig.press("device-save"));
  EXPECT_TRUE(rig.saysKey("devicesTraccarIdReq"));
  rig.type("device-traccar", "0");
  ASSERT_TRUE(rig.press("device-save"));
  EXPECT_TRUE(rig.saysKey("devicesTraccarIdReq"));
  EXPECT_EQ(posts, 0) << "nothing is sent before the draft passes";

  // An emptied tracking id passes, so the field is optional; only a filled one is checked.
  rig.type("device-traccar", "");
  rig.type("device-name", "  ");
  ASSERT_TRUE(rig.press("device-save"));
  EXPECT_TRUE(rig.says("Already in stock"));
  auto* save = rig.findAs<app::BusyButton>("device-save");
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(rig.waitFor([&] { return !save->busy(); })) << "saving clears after a refusal";
  // The body holds two keys only: the empty tracking id and the blank name are left out, not sent
  // as "" or null. The hyphen in the identifier is kept.
  for (const auto& r : rig.h.server.requests())
    if (r.method == "POST") EXPECT_EQ(r.body, R"({"orgId":"o1","identifier":"8645-1200"})");
  // The refusal leaves the sheet open with its draft, so pressing again without retyping sends the
  // same tracker and gets the second reply.
  ASSERT_TRUE(rig.press("device-save"));
  EXPECT_TRUE(rig.saysKey("devicesSaved"));
  EXPECT_TRUE(rig.waitFor([&] { return rig.host.topModal() == nullptr; }));
  EXPECT_EQ(posts, 2);
}

namespace {

Json installation(const std::string& id, const std::string& status) {
  return {{"id", id}, {"status", status}};
}

}  // namespace

TEST(InstallationsScreen, CardsLinesAndActions) {
  DevicesRig rig("o1", {"gps.devices.manage"});
  // The three installations walk down the title's fallbacks: i1 has a device name and a serial and
  // shows the name, i/2 has only the serial, and i3 has neither and shows its id.
  Json byName = installation("i1", "draft");
  byName["deviceName"] = "Malaxeur 1";
  byName["serialNumber"] = "8645";
  byName["simPhoneNumber"] = "+213661234567";
  byName["simPhoneNumberMasked"] = "+213 ••• 567";
  byName["profile"] = {{"id", "p1"}, {"manufacturer", "Teltonika"}, {"model", "FMB920"}};
  Json bySerial = installation("i/2", "failed");
  bySerial["serialNumber"] = "864512";
  bySerial["simIccidMasked"] = "8921••••1001";
  // Precedence differs by field. For the SIM number the masked form wins over the plain one, while
  // for the IMEI the plain form wins, so i/2 carries both to prove it.
  bySerial["simImeiMasked"] = "8645••••757";
  bySerial["simImei"] = "864512000023757";
  Json byId = installation("i3", "Active");
  rig.h.server.on("GET", "/api/v1/gps/installations",
                  LoopbackReply::json(200, Json{{"installations", {byName, bySerial, byId}}}.dump()));
  auto& screen = *Gtk::make_managed<app::InstallationsScreen>(rig.h.container(), *rig.router);
  rig.show(screen, 900, 1000);
  ASSERT_TRUE(rig.waitShown("installation-card-i3"));
  EXPECT_EQ(rig.h.server.requests().back().rawQuery, "orgId=o1");
  // A hidden label counts as missing here, so the check holds whether a card leaves out an empty
  // line or only hides it.
  auto in = [&](const std::string& card, const std::string& name) -> std::string {
    auto* label = fw::ui::findWidgetAs<Gtk::Label>(*rig.find(card), name);
    return label && label->get_visible() ? std::string(label->get_text()) : std::string("<none>");
  };
  EXPECT_EQ(in("installation-card-i1", "installation-title"), "Malaxeur 1");
  EXPECT_EQ(in("installation-card-i/2", "installation-title"), "864512");
  EXPECT_EQ(in("installation-card-i3", "installation-title"), "i3");
  EXPECT_EQ(in("installation-card-i1", "installation-profile"), "Teltonika FMB920");
  EXPECT_EQ(in("installation-card-i1", "installation-sim"), "+213 ••• 567") << "the masked number first";
  EXPECT_EQ(in("installation-card-i3", "installation-sim"), "—");
  EXPECT_EQ(in("installation-card-i/2", "installation-wiParsedIccid-i/2"), "ICCID \u20668921••••1001\u2069");
  EXPECT_EQ(in("installation-card-i/2", "installation-wiParsedImei-i/2"), "IMEI \u2066864512000023757\u2069")
      << "the plain IMEI before its masked form";
  EXPECT_EQ(in("installation-card-i1", "installation-wiParsedIccid-i1"), "<none>");
  EXPECT_EQ(in("installation-card-i3", "installation-status-chip"), app::tr("wiStatusDraft", "en"))
      << "a status in another case reads as a draft";
  // The fix is offered for the failed installation and not for a draft; findWidget searches this
  // card alone, so the button on i/2 does not interfere.
  EXPECT_EQ(fw::ui::findWidget(*rig.find("installation-card-i1"), "installation-fix"), nullptr);
  EXPECT_TRUE(rig.shows("installations-new"));
  EXPECT_TRUE(rig.shows("installations-add"));

  // A failed one offers both; each opens its route with the id as one segment.
  Gtk::Widget* failed = rig.find("installation-card-i/2");
  auto* fix = fw::ui::findWidgetAs<Gtk::Button>(*failed, "installation-fix");
  ASSERT_NE(fix, nullptr);
  fix->clicked();
  EXPECT_TRUE(rig.waitFor([&] { return rig.router->location().uri() == "/more/installations/i%2F2/fix"; }));
  // Going back only moves the router. The list was put in the window by the rig and not by a
  // route, so `failed` still points at the same card for the next press.
  rig.router->go("/more/installations");
  fw::ui::findWidgetAs<Gtk::Button>(*failed, "installation-resume")->clicked();
  EXPECT_TRUE(rig.waitFor([&] { return rig.router->location().uri() == "/more/installations/i%2F2"; }));
  rig.router->go("/more/installations");
  // The card itself is a button, and pressing it leads to the same kind of route as "resume".
  rig.findAs<Gtk::Button>("installation-card-i1")->clicked();
  EXPECT_TRUE(rig.waitFor([&] { return rig.router->location().uri() == "/more/installations/i1"; }));
  rig.router->go("/more/installations");
  ASSERT_TRUE(rig.press("installations-add"));
  EXPECT_TRUE(rig.waitFor([&] { return rig.router->location().uri() == "/more/installations/new"; }));
}

TEST(InstallationsScreen, WithoutTheRightToManage) {
  DevicesRig rig("o1", {"gps.devices.read"});
  // The server does have a failed installation to show, so the missing card comes from the right
  // and not from an empty list.
  rig.h.server.on("GET", "/api/v1/gps/installations",
                  LoopbackReply::json(200, Json{{"installations", {installation("i1", "failed")}}}.dump()));
  auto& screen = *Gtk::make_managed<app::InstallationsScreen>(rig.h.container(), *rig.router);
  rig.show(screen, 900, 1000);
  ASSERT_TRUE(rig.waitShown("installations-locked"));
  EXPECT_EQ(rig.textOf("installations-locked-title"), app::tr("wiNoPermission", "en"));
  EXPECT_FALSE(rig.shows("installations-new"));
  EXPECT_FALSE(rig.shows("installations-add"));
  EXPECT_FALSE(rig.shows("installation-card-i1"));
}

TEST(InstallationsScreen, EmptyFailedAndRetried) {
  DevicesRig rig("o1", {"gps.devices.manage"});
  // The replies are handed out in turn: the 500 brings up the error view, and the retry gets the
  // empty list. Reaching the empty message therefore proves that the button sent a second request.
  rig.h.server.on("GET", "/api/v1/gps/installations",
                  testsupport::LoopbackServer::sequence({LoopbackReply::json(500, "{}"), LoopbackReply::json(200, R"({"installations": []})")}));
  auto& screen = *Gtk::make_managed<app::InstallationsScreen>(rig.h.container(), *rig.router);
  rig.show(screen, 900, 1000);
  ASSERT_TRUE(rig.press("live-error-action"));
  EXPECT_TRUE(rig.waitFor([&] { return rig.emptyText() == app::tr("wiEmptyInstallations", "en"); }));
}
