// Papers to renew: the list's reading, the renewal targets and their routes, the
// suggested expiry, the licence patch, and the board under Xvfb against a loopback
// server (groups, counts, filters, status lines, buttons by right).
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <gtkmm/label.h>
#include <router/router.h>
#include <text/filled_text.h>
#include <ui/chip.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>

#include "app/support/auth_harness.h"
#include "app/support/label_pages.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fleet_form_input.h"
#include "components/fleet_form_sheet.h"
#include "data/documents/licence_renewal.h"
#include "data/documents/papers_to_renew.h"
#include "data/fleet/paper_days.h"
#include "data/orgs/org_providers.h"
#include "features/documents/papers_to_renew_home_line.h"
#include "features/documents/papers_to_renew_screen.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"
#include "navigation/router/route_access_provider.h"
#include "navigation/router/router_provider.h"
#include "support/zone_guard.h"

namespace {

using fw::Json;
using namespace std::chrono;

// Without a day the key expiresAt is left out altogether and not sent as null.
Json item(const std::string& type, const std::string& id, const std::string& kind, const std::string& status,
          std::optional<std::string> expiresAt = std::nullopt) {
  Json j = {{"entityType", type}, {"entityId", id}, {"name", "Owner " + id}, {"documentType", kind},
            {"status", status}};
  if (expiresAt) j["expiresAt"] = *expiresAt;
  return j;
}

}  // namespace

TEST(PapersToRenew, ReadsTheListAndItsCounts) {
  // Five entries of which two can be used: the customer, the vehicle with an empty id and the
  // plain text are dropped without failing the rest of the list.
  const Json mixed = {{"items",
                       {item("customer", "c1", "insurance", "expired"), item("vehicle", "", "insurance", "expired"),
                        item("vehicle", "v1", "insurance", "expired"), item("driver", "d1", "license", "expiring"),
                        "not an object"}}};
  const app::PapersToRenew recounted = app::PapersToRenew::fromJson(mixed);
  ASSERT_EQ(recounted.items.size(), 2u) << "a customer's paper and one without an owner id are left out";
  // The body has no counts here, so they are made from the remaining items: one expired and one
  // expiring. The dropped expired papers must not be counted.
  EXPECT_EQ(recounted.expired, 1);
  EXPECT_EQ(recounted.expiring, 1);
  // The value used when the body does not say how many days count as soon.
  EXPECT_EQ(recounted.soonDays, 30);

  // `counts` is put into an otherwise unchanged body, and `expired` is what the reader must make
  // of it.
  struct Case {
    const char* name;
    Json counts;
    int expired;
  };
  // A missing count and an unreadable one differ: with no key the items are counted, which gives
  // 1, while "seven" is there but no number and gives 0. A real is cut and not rounded, so 7.9
  // gives 7.
  const Case cases[] = {
      {"a number", {{"expired", 7}}, 7},
      {"a text that is a number", {{"expired", "7"}}, 7},
      {"a text that spells none", {{"expired", "seven"}}, 0},
      {"absent: the remaining items", Json::object(), 1},
      {"a real made whole", {{"expired", 7.9}}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json body = mixed;
    body["counts"] = c.counts;
    body["soonDays"] = 45;
    const app::PapersToRenew list = app::PapersToRenew::fromJson(body);
    EXPECT_EQ(list.expired, c.expired);
    EXPECT_EQ(list.soonDays, 45);
  }
  // A body that is a list instead of an object gives an empty result and does not throw.
  const app::PapersToRenew none = app::PapersToRenew::fromJson(Json::array());
  EXPECT_TRUE(none.items.empty());
  EXPECT_EQ(none.expired + none.expiring, 0);

  // Each field falls back on its own: no kind becomes "other", an unknown status becomes
  // "expiring", and an empty day counts as no day.
  const app::RenewItem read = app::RenewItem::fromJson({{"entityType", "vehicle"}, {"entityId", "v"},
                                                        {"status", "odd"}, {"expiresAt", ""}, {"documentId", "x"}});
  EXPECT_EQ(read.documentType, "other");
  EXPECT_EQ(read.status, "expiring");
  EXPECT_FALSE(read.expiresAt);
  // A target is matched by owner type, owner id and kind. The document id "other-id" is on no item
  // and the paper is still found, while another kind for the same vehicle is not.
  const app::RenewTarget target{"vehicle", "v1", "insurance", std::string("other-id")};
  ASSERT_TRUE(recounted.find(target)) << "the document id takes no part";
  EXPECT_FALSE(recounted.find(app::RenewTarget{"vehicle", "v1", "vignette", std::nullopt}));
}

// Targets come from outside, through route parameters or a push message, so they are checked
// before use: exact lower-case types, a kind that must be there and an id of limited length.
TEST(PapersToRenew, TargetsFromParamsAndPushAndTheirRoutes) {
  struct Case {
    const char* name;
    app::NotificationData params;
    bool valid;
  };
  // The longest id that is accepted. The case with one more character shows that 64 itself is
  // still allowed.
  const std::string id64(64, 'a');
  const Case cases[] = {
      {"a capital letter", {{"entityType", "Vehicle"}, {"entityId", "v1"}, {"documentType", "insurance"}}, false},
      {"a customer", {{"entityType", "customer"}, {"entityId", "c1"}, {"documentType", "insurance"}}, false},
      {"64 characters", {{"entityType", "vehicle"}, {"entityId", id64}, {"documentType", "insurance"}}, true},
      {"65 characters", {{"entityType", "vehicle"}, {"entityId", id64 + "a"}, {"documentType", "insurance"}}, false},
      {"no kind", {{"entityType", "driver"}, {"entityId", "d1"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::RenewTarget::fromParams(c.params).has_value(), c.valid);
  }
  // The id has spaces around it and both a space and an ampersand inside. Trimming takes away the
  // outer ones only, leaving "d 1&2".
  const std::optional<app::RenewTarget> trimmed = app::RenewTarget::fromParams(
      {{"entityType", "driver"}, {"entityId", "  d 1&2 "}, {"documentType", " license "}, {"documentId", "   "}});
  ASSERT_TRUE(trimmed);
  EXPECT_EQ(trimmed->entityId, "d 1&2");
  EXPECT_FALSE(trimmed->documentId) << "a blank document id is absent";
  EXPECT_TRUE(trimmed->isDriverLicence());
  EXPECT_EQ(trimmed->key(), "driver:d 1&2:license");
  // The space becomes + and the ampersand %26. A bare ampersand would end the entityId value and
  // start another parameter. The absent document id adds no parameter.
  EXPECT_EQ(trimmed->route(), "/more/papers/renew?entityType=driver&entityId=d+1%262&documentType=license");
  EXPECT_EQ(trimmed->describe(), "RenewTarget(driver:d 1&2:license, null)");

  const app::NotificationData push = {{"action", "renew"}, {"entityType", "vehicle"}, {"entityId", "v1"},
                                      {"documentType", "insurance"}, {"documentId", "p9"}};
  const std::optional<app::RenewTarget> pushed = app::renewTargetFromPush(push);
  ASSERT_TRUE(pushed);
  EXPECT_EQ(pushed->route(), "/more/papers/renew?entityType=vehicle&entityId=v1&documentType=insurance&documentId=p9");
  // Same fields, and still no target: this message type is ruled out even though it names a valid
  // paper and the action renew.
  app::NotificationData submitted = push;
  submitted["type"] = "staff_paper.submitted";
  EXPECT_FALSE(app::renewTargetFromPush(submitted));
}

// The id is placed into a path here, so whatever it contains must stay within one segment and
// cannot lead to another page.
TEST(PapersToRenew, TheOwnersPageTakesTheIdAsOneSegment) {
  EXPECT_EQ((app::RenewTarget{"vehicle", "42", "insurance", std::nullopt}.ownerRoute()), "/vehicles/42");
  EXPECT_EQ((app::RenewTarget{"driver", "d7", "license", std::nullopt}.ownerRoute()), "/more/drivers/d7");
  const std::string climbing = app::RenewTarget{"vehicle", "../more/users", "insurance", std::nullopt}.ownerRoute();
  EXPECT_EQ(climbing.rfind("/vehicles/", 0), 0u);
  // The prefix "/vehicles/" is 10 characters long, so the search starts right behind it and finds
  // any slash that the id brought along.
  EXPECT_EQ(climbing.find('/', 10), std::string::npos) << climbing;
  // An id of two dots contains no slash to escape, but as a path segment it would mean the parent,
  // so the dots themselves are encoded.
  const std::string dots = app::RenewTarget{"driver", "..", "license", std::nullopt}.ownerRoute();
  EXPECT_EQ(dots, "/more/drivers/%2E%2E");
}

// The suggestion is one year after the old expiry if that paper is due or past, and one year after
// today otherwise. It also falls back to today when a year after the old expiry would already be
// over.
TEST(PapersToRenew, TheSuggestedExpiry) {
  struct Case {
    const char* name;
    app::CalendarDay today;
    int window;
    std::optional<std::string> expiry;
    app::CalendarDay suggested;
  };
  // With today at 10 June 2026 and a window of 30 days, 20 June is due and gives 20 June 2027,
  // while 15 December is not due and gives 10 June 2027. The expiry of 2020 would give 2021, which
  // is past, so today counts again. 29 February 2028 has no match in 2029 and becomes the 28th.
  const Case cases[] = {
      {"due within the window", 2026y / 6 / 10, 30, "2026-06-20T00:00:00.000Z", 2027y / 6 / 20},
      {"already past", 2026y / 6 / 10, 30, "2026-03-01", 2027y / 3 / 1},
      {"not yet due", 2026y / 6 / 10, 30, "2026-12-15", 2027y / 6 / 10},
      {"long past: a year on is past too", 2026y / 6 / 10, 30, "2020-01-01", 2027y / 6 / 10},
      {"missing", 2026y / 6 / 10, 30, std::nullopt, 2027y / 6 / 10},
      {"unreadable", 2026y / 6 / 10, 30, "soon", 2027y / 6 / 10},
      {"29 February", 2028y / 2 / 20, 30, "2028-02-29", 2029y / 2 / 28},
  };
  // The expiry's day is its UTC day wherever the desktop is.
  for (const char* zone : {"Pacific/Kiritimati", "America/Los_Angeles"}) {
    // The two zones lie on either side of UTC. Midnight UTC on 20 June is still 19 June in Los
    // Angeles, so reading the expiry in local time would suggest a day too early there.
    const testsupport::ZoneGuard guard(zone);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(zone) + ": " + c.name);
      EXPECT_EQ(app::suggestedRenewExpiry(c.expiry, c.window, c.today), c.suggested);
    }
  }
}

// The patch holds the new expiry and otherwise only what was changed, so a renewal does not write
// back fields that the user left alone.
TEST(PapersToRenew, TheLicencePatchAndWhichLicence) {
  app::DriverLicense licence;
  licence.id = "l1";
  licence.licenseNumber = "PC-1";
  licence.licenseCategory = "C";
  licence.issuingAuthority = "Wilaya 16";
  licence.verificationStatus = "verified";
  // Expiry and number stay the same in all calls; only the category and the authority vary, the
  // two fields whose changes are tested.
  const auto values = [](std::string category, std::optional<std::string> authority) {
    return app::LicenceRenewalValues{{"expiresAt", "2027-06-20T00:00:00.000Z"},
                                     {"number", "PC-1"},
                                     {"category", std::move(category)},
                                     {"authority", std::move(authority)}};
  };
  // The spaces around the values do not make a change, so only the expiry is sent. The patches are
  // compared as text, which means that the order of the keys counts too.
  EXPECT_EQ(app::licenceRenewalPatch(licence, values(" C ", " Wilaya 16")).dump(),
            R"({"expiresAt":"2027-06-20T00:00:00.000Z"})");
  // A cleared authority is sent as null. Leaving the key out would tell the server nothing about
  // the change.
  EXPECT_EQ(app::licenceRenewalPatch(licence, values("CE", std::nullopt)).dump(),
            R"({"expiresAt":"2027-06-20T00:00:00.000Z","licenseCategory":"CE","issuingAuthority":null})");
  // A licence stored as expired goes back to unverified with its new expiry. The verified one
  // above kept its status, as its patch does not mention it.
  licence.verificationStatus = "expired";
  EXPECT_EQ(app::licenceRenewalPatch(licence, values("C", "Wilaya 16")).dump(),
            R"({"expiresAt":"2027-06-20T00:00:00.000Z","verificationStatus":"unverified"})");

  // The copies differ in number and expiry, and the unreadable one keeps the number PC-1. It
  // stands first in the list and the newest last, so taking simply the first would give the wrong
  // one.
  app::DriverLicense older = licence;
  older.id = "old";
  older.licenseNumber = "PC-0";
  older.expiresAt = "2020-01-01";
  app::DriverLicense newer = licence;
  newer.id = "new";
  newer.licenseNumber = "PC-2";
  newer.expiresAt = "2026-01-01";
  app::DriverLicense unreadable = licence;
  unreadable.id = "odd";
  unreadable.expiresAt = "later";
  const std::vector<app::DriverLicense> list = {unreadable, older, newer};
  EXPECT_EQ(app::licenceToRenew(list, std::string("PC-0"))->id, "old") << "by number first";
  // No licence has the number PC-9, so the readable expiries are compared: 2026-01-01 is later
  // than 2020-01-01. The expiry "later" takes no part.
  EXPECT_EQ(app::licenceToRenew(list, std::string("PC-9"))->id, "new") << "else the latest readable expiry";
  EXPECT_EQ(app::licenceToRenew(list, std::nullopt)->id, "new");
  // An empty list gives no licence, which callers must expect.
  EXPECT_FALSE(app::licenceToRenew({}, std::nullopt));
}

// `today` is passed in and not read from the clock, so the texts stay the same on whatever day the
// test runs.
TEST(PapersToRenew, StatusLines) {
  const app::CalendarDay today = 2026y / 6 / 10;
  app::RenewItem expiring;
  expiring.status = "expiring";
  expiring.expiresAt = "2026-06-10";
  EXPECT_EQ(app::renewStatusText("en", expiring, today).text, app::tr("vehOvPaperExpiresToday", "en"));
  // The 15th is five days after the 10th, so the text has to contain a 5.
  expiring.expiresAt = "2026-06-15";
  const app::RenewStatus five = app::renewStatusText("en", expiring, today);
  EXPECT_NE(five.text.find('5'), std::string::npos) << five.text;
  EXPECT_EQ(five.colour, 0xF59E0Bu);
  // No days can be counted from this text, so the line falls back to the title of its group.
  expiring.expiresAt = "when the moon is full";
  EXPECT_EQ(app::renewStatusText("en", expiring, today).text, app::tr("renewGroupExpiring", "en"));
  app::RenewItem expired;
  expired.status = "expired";
  expired.expiresAt = "2026-03-07";
  // The day 7 and the month 3 differ, so the expected text also proves that the day is written
  // first.
  EXPECT_EQ(app::renewStatusText("en", expired, today).text, "Expired on 07/03/2026");
  EXPECT_EQ(app::renewStatusText("en", expired, today).colour, 0xDC3545u);
  app::RenewItem missing;
  missing.status = "missing";
  EXPECT_EQ(app::renewStatusText("en", missing, today).colour, 0x94A3B8u);
}

namespace {

// Shows the board in a window with one fixed list from the server. The same rights feed both the
// permission checks and the route access, so buttons and openable pages follow one list per test.
class BoardRig : public ui_test::PageWindow {
 public:
  explicit BoardRig(std::vector<std::string> rights, Json list) {
    h.storeTokens();
    h.server.on("GET", "/api/v1/papers/to-renew", testsupport::LoopbackReply::json(200, list.dump()));
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue("en"));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::string("o1")));
    // The rights are captured by value, because the provider asks for them long after the
    // constructor's parameter is gone.
    o.push_back(app::hasOrgPermissionProvider.overrideWith([rights](fw::Ref&, const std::string& key) {
      return std::find(rights.begin(), rights.end(), key) != rights.end();
    }));
    app::RouteAccess access;
    access.heldKeys = rights;
    o.push_back(app::routeAccessProvider.overrideWithValue(access));
    // Label pages take the place of the real screens behind the routes, so following a link needs
    // no further data from the server.
    router = std::make_shared<fw::Router>(
        apptest::labelPages({"/more/papers/renew", "/vehicles/:id", "/more/drivers/:id"}, "/more/papers/renew"));
    o.push_back(app::routerProvider.overrideWithValue(router));
  }
  // Closes what lies above the page first, lets the work queued by that run, and only then closes
  // the window, all while the harness and the router still exist.
  ~BoardRig() {
    while (auto* layer = host.topModal()) layer->close();
    ui_test::pumpPending();
    close();
  }
  app::PapersToRenewScreen& open(std::optional<app::RenewTarget> target = std::nullopt) {
    auto& screen = *Gtk::make_managed<app::PapersToRenewScreen>(h.container(), *router, std::move(target));
    return show(screen, 900, 1100);
  }
  // A chip's child is a box whose labels hold parts of the text, so they are joined, as in "All
  // (3)". A missing chip gives "(none)" and fails the comparison with a readable message.
  std::string chip(const std::string& name) {
    auto* chip = findAs<fw::ui::Chip>("renew-filter-" + name);
    if (!chip) return "(none)";
    std::string text;
    for (auto* child : static_cast<Gtk::Box*>(chip->get_child())->get_children())
      if (auto* label = dynamic_cast<Gtk::Label*>(child)) text += label->get_text();
    return text;
  }

  apptest::AuthHarness h;
  std::shared_ptr<fw::Router> router;
};

// Two expired vehicle papers and one missing licence, and on purpose none that is expiring, so
// that the tests can see an empty group stay hidden.
Json boardList() {
  return {{"items",
           {item("vehicle", "v1", "insurance", "expired", "2026-03-01"),
            item("vehicle", "v2", "registration", "expired"), item("driver", "d1", "license", "missing")}}};
}

}  // namespace

TEST(PapersToRenewScreen, GroupsCountsAndFilters) {
  // These rights cover vehicles in full, but hold neither drivers.read nor drivers.update. The
  // driver's row is therefore shown without its button and without a link.
  BoardRig rig({"maintenance.read", "maintenance.manage", "vehicles.read"}, boardList());
  app::PapersToRenewScreen& screen = rig.open();
  ASSERT_TRUE(rig.waitShown("renew-filter-all"));
  EXPECT_EQ(rig.chip("all"), "All (3)");
  EXPECT_EQ(rig.chip("trucks"), "Trucks (2)");
  EXPECT_EQ(rig.chip("drivers"), "Drivers (1)");
  EXPECT_TRUE(rig.shows("renew-group-expired"));
  EXPECT_TRUE(rig.shows("renew-group-missing"));
  EXPECT_FALSE(rig.shows("renew-group-expiring"));
  EXPECT_TRUE(rig.shows("renew-row-vehicle:v1:insurance-renew")) << "a manager renews vehicle papers";
  EXPECT_FALSE(rig.shows("renew-row-driver:d1:license-renew")) << "a licence record needs drivers.update";
  // A row is a button only if its owner's page may be opened, so the lookup by type tells a link
  // from a plain row.
  EXPECT_TRUE(rig.findAs<Gtk::Button>("renew-row-vehicle:v1:insurance")) << "a vehicle's page may be opened";
  EXPECT_FALSE(rig.findAs<Gtk::Button>("renew-row-driver:d1:license")) << "a driver's file needs drivers.read";

  rig.findAs<fw::ui::Chip>("renew-filter-trucks")->clicked();
  // Waits for the filter and for the rows, since a changed filter alone does not prove that the
  // list on the screen has followed.
  ASSERT_TRUE(rig.waitFor([&] { return screen.filter() == app::RenewFilter::trucks && !rig.shows("renew-group-missing"); }));
  EXPECT_TRUE(rig.shows("renew-group-expired"));
  EXPECT_TRUE(rig.shows("renew-row-vehicle:v2:registration"));
  rig.findAs<fw::ui::Chip>("renew-filter-drivers")->clicked();
  // The drivers have just the missing licence, so the expired group goes and the missing one comes
  // back.
  ASSERT_TRUE(rig.waitFor([&] { return !rig.shows("renew-group-expired"); }));
  EXPECT_TRUE(rig.shows("renew-group-missing"));
}

TEST(PapersToRenewScreen, NothingToRenewAndButtonsByRight) {
  {
    BoardRig rig({"maintenance.read"}, Json{{"items", Json::array()}});
    rig.open();
    EXPECT_TRUE(rig.waitShown("renew-all-good"));
    EXPECT_FALSE(rig.shows("renew-filter-all")) << "no filter bar over nothing";
  }
  {
    // The opposite rights of the test before: drivers.update without maintenance.manage, so now
    // the licence has its button and the vehicle papers do not.
    BoardRig rig({"maintenance.read", "drivers.update"}, boardList());
    rig.open();
    ASSERT_TRUE(rig.waitShown("renew-filter-all"));
    EXPECT_FALSE(rig.shows("renew-row-vehicle:v1:insurance-renew")) << "vehicle papers need maintenance.manage";
    ASSERT_TRUE(rig.shows("renew-row-driver:d1:license-renew"));
    // The wording depends on the status. The licence in this list is missing, so there is nothing
    // to renew yet.
    EXPECT_EQ(rig.findAs<fw::ui::ActionButton>("renew-row-driver:d1:license-renew")->labelText().raw(),
              app::tr("vehOvPaperAdd", "en"))
        << "a missing paper is added";
  }
}

// A target from a link opens its form by itself, but only when the target changes. Otherwise
// closing the form and getting the same target again would bring it back.
TEST(PapersToRenewScreen, ALinkedLicenceOpensItsFormOncePerTarget) {
  BoardRig rig({"maintenance.read", "drivers.update"}, boardList());
  // Both drivers have no licence on record, and d2 is not even in the board's list. The form must
  // open from the target alone.
  rig.h.server.on("GET", "/api/v1/drivers/d1/licenses",
                  testsupport::LoopbackReply::json(200, R"({"licenses":[]})"));
  rig.h.server.on("GET", "/api/v1/drivers/d2/licenses",
                  testsupport::LoopbackReply::json(200, R"({"licenses":[]})"));
  const app::RenewTarget licence{"driver", "d1", "license", std::nullopt};
  app::PapersToRenewScreen& screen = rig.open(licence);
  ASSERT_TRUE(rig.waitShown("ff-submit")) << "the licence form opens over the board";
  EXPECT_TRUE(rig.find("renew-filter-all") != nullptr);
  rig.host.topModal()->close();
  // The first form has to be gone before the target is set again, or the check below would find
  // the old one.
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.topModal() == nullptr; }));
  screen.setTarget(licence);
  ui_test::pumpPending();
  // Waits up to 300 ms for a form that must not come, so here the timeout is the success.
  EXPECT_FALSE(ui_test::pumpUntil([&] { return rig.host.topModal() != nullptr; }, std::chrono::milliseconds(300)))
      << "the same target again opens nothing";
  screen.setTarget(app::RenewTarget{"driver", "d2", "license", std::nullopt});
  EXPECT_TRUE(rig.waitShown("ff-submit")) << "another target opens its form";
}

TEST(PapersToRenewScreen, TheHomeLineCountsExpiredAndExpiring) {
  // `missing` is 9 in both cases and only `expired` changes. Missing papers alone must therefore
  // not bring up the line, nor be added to its number.
  struct Case {
    int expired, expiring, missing;
    bool shown;
  };
  for (const Case& c : {Case{2, 0, 9, true}, Case{0, 0, 9, false}}) {
    SCOPED_TRACE(c.expired);
    BoardRig rig({"maintenance.read"},
                 Json{{"counts", {{"expired", c.expired}, {"expiring", c.expiring}, {"missing", c.missing}}},
                      {"items", Json::array()}});
    auto& line = *Gtk::make_managed<app::PapersToRenewHomeLine>(rig.h.container(), *rig.router);
    rig.show(line, 600, 200);
    if (c.shown) {
      // The text must show 2 and not 11, which would be the sum with the missing papers.
      ASSERT_TRUE(rig.waitShown("home-papers-to-renew"));
      EXPECT_EQ(rig.findAs<Gtk::Label>("home-papers-to-renew-text")->get_text(),
                fw::filled(app::tr("homePapersToRenew", "en"), "{n}", std::to_string(c.expired)));
    } else {
      // The line is hidden before the list arrives as well, so its absence is checked only after
      // the server was asked and the queued work has run.
      ui_test::pumpUntil([&] { return rig.h.server.requests().size() > 0; });
      ui_test::pumpPending();
      EXPECT_FALSE(rig.shows("home-papers-to-renew"));
    }
  }
}

namespace {

// A board opened on a driver's licence record with the server's licences `licences`,
// the form filled by `fill` and submitted; the requests sent to the licences.
struct LicenceRun {
  // The requests other than GET to the driver's licences, in the order sent. They are copies, so
  // they can be read after the board is gone.
  std::vector<testsupport::RecordedRequest> writes;
  // How often the board's list was read. The first read comes from opening the board and a later
  // one from its reload.
  int listReads = 0;
  // Whether the message for a finished renewal was seen.
  bool saidDone = false;
};

// Returns an empty result if the form does not appear, which the tests notice because they require
// exactly one write. The number on the board's item is PC-1 unless given otherwise, the same as in
// kOneLicence.
LicenceRun renewLicence(const std::string& licences, const std::function<void(app::FleetFormSheet&)>& fill,
                        std::string number = "PC-1") {
  Json list = {{"items", {item("driver", "d1", "license", "expired", "2026-01-01")}}};
  list["items"][0]["documentNumber"] = number;
  BoardRig rig({"maintenance.read", "drivers.update"}, list);
  rig.h.server.on("GET", "/api/v1/drivers/d1/licenses", testsupport::LoopbackReply::json(200, licences));
  // Changing a licence and adding one are both answered with success, so the form itself decides
  // which request is sent and the test sees the choice.
  rig.h.server.on("PATCH", "/api/v1/drivers/d1/licenses/l1", testsupport::LoopbackReply::json(200, "{}"));
  rig.h.server.on("POST", "/api/v1/drivers/d1/licenses", testsupport::LoopbackReply::json(201, R"({"id":"l2"})"));
  rig.open(app::RenewTarget{"driver", "d1", "license", std::nullopt});
  LicenceRun run;
  if (!rig.waitShown("ff-submit")) return run;
  app::FleetFormSheet* sheet = nullptr;
  // Climbs from the submit button through its parents until one of them is the form. The loop ends
  // with null if it reaches the top without finding it.
  for (Gtk::Widget* w = rig.find("ff-submit"); w && !sheet; w = w->get_parent())
    sheet = dynamic_cast<app::FleetFormSheet*>(w);
  if (!sheet) return run;
  fill(*sheet);
  sheet->submit();
  // Compares the text as well, since a failed renewal could show a message in the same place.
  run.saidDone = rig.waitFor([&] {
    return rig.host.snackBars().showing() && rig.host.snackBars().text() == app::tr("renewDone", "en");
  });
  // The reload may come after the message, so the second read is awaited before the requests are
  // counted. If it never comes, the wait runs out and the count tells the test.
  ui_test::pumpUntil([&] {
    int reads = 0;
    for (const auto& r : rig.h.server.requests()) reads += r.path == "/api/v1/papers/to-renew";
    return reads >= 2;
  });
  for (const auto& r : rig.h.server.requests()) {
    if (r.path == "/api/v1/papers/to-renew") ++run.listReads;
    // The prefix covers the PATCH to /licenses/l1 as well as the POST to the list itself.
    if (r.method != "GET" && r.path.starts_with("/api/v1/drivers/d1/licenses")) run.writes.push_back(r);
  }
  return run;
}

// The neighbouring literals join into one JSON text. The licence is verified and expired on
// 2026-01-01, the same day as the board's item.
const char* const kOneLicence =
    R"({"licenses":[{"id":"l1","licenseNumber":"PC-1","licenseCategory":"C","verificationStatus":"verified",)"
    R"("expiresAt":"2026-01-01","issuingAuthority":"Wilaya 16"}]})";

}  // namespace

TEST(PaperRenewal, ALicenceWithItsNumberUnchangedIsRenewedInPlace) {
  // Nothing is filled in, so the form goes out with the values it suggests, the new expiry among
  // them.
  const LicenceRun run = renewLicence(kOneLicence, [](app::FleetFormSheet&) {});
  ASSERT_EQ(run.writes.size(), 1u);
  EXPECT_EQ(run.writes[0].method, "PATCH");
  const Json body = Json::parse(run.writes[0].body);
  // One key only: the unchanged category, authority and verification status must not travel along.
  EXPECT_EQ(body.size(), 1u) << body.dump();
  EXPECT_TRUE(body.contains("expiresAt"));
  EXPECT_TRUE(run.saidDone);
  EXPECT_GE(run.listReads, 2) << "the board reloads after the renewal";
}

// Both changes go into one PATCH, as the number that decides between changing and adding is left
// alone.
TEST(PaperRenewal, AChangedCategoryAndAClearedAuthorityArePatched) {
  const LicenceRun run = renewLicence(kOneLicence, [](app::FleetFormSheet& sheet) {
    sheet.input("category")->setText("CE");
    sheet.input("authority")->setText("");
  });
  ASSERT_EQ(run.writes.size(), 1u);
  const Json body = Json::parse(run.writes[0].body);
  EXPECT_EQ(body.value("licenseCategory", std::string()), "CE");
  ASSERT_TRUE(body.contains("issuingAuthority"));
  // The empty field has to arrive as null, neither as an empty text nor left out.
  EXPECT_TRUE(body["issuingAuthority"].is_null());
}

// Another number means another document. The single write is a POST, so the old record l1 is not
// overwritten.
TEST(PaperRenewal, ANewNumberRecordsANewUnverifiedLicence) {
  const LicenceRun run = renewLicence(kOneLicence, [](app::FleetFormSheet& sheet) {
    sheet.input("number")->setText("PC-77");
  });
  ASSERT_EQ(run.writes.size(), 1u);
  EXPECT_EQ(run.writes[0].method, "POST");
  const Json body = Json::parse(run.writes[0].body);
  EXPECT_EQ(body.value("licenseNumber", std::string()), "PC-77");
  // The old licence was verified, but that does not carry over to the new one.
  EXPECT_EQ(body.value("verificationStatus", std::string()), "unverified");
  // The key must be present with a null value: reading a missing key from a const JSON object is
  // not allowed.
  EXPECT_TRUE(body["issuedAt"].is_null()) << "no issue date";
}
