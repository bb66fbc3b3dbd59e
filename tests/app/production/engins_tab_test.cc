// The plant's machines under Xvfb against a loopback server: the headings and cards, the
// change button by right, the change sheet's places and save button, the bodies of the
// changes, and what the user is told after each answer.
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "app/production/plant_member.h"
#include "base/i18n/locale_provider.h"
#include "data/orgs/org_providers.h"
#include "framework/ui/page_window.h"
#include "features/production/engins_tab.h"

using shared_data::kOrg;
using testsupport::LoopbackReply;

namespace {

// Each machine stands for a case: m1 has a version and a base, m2 neither version nor place, m3 no
// state and a place missing from "places", p1 a place given by GPS, x1 a kind that the tab leaves
// out, and the last one no id.
const char* const kFleet = R"({
  "engins": [
    {"id": "m1", "name": "Toupie 1", "plate": "11-A", "status": "available", "version": 5,
     "location": {"type": "site", "id": "s1", "name": "Base", "isBase": true}, "driver": {"name": "Karim"}},
    {"id": "m2", "name": "Toupie 2", "status": "maintenance", "kind": "mixer"},
    {"id": "m3", "name": "Toupie 3", "location": {"type": "construction_site", "id": "cs9", "name": "Old tower"}},
    {"id": "p1", "name": "Girafe", "kind": "pump", "locationSource": "gps", "status": "operating",
     "location": {"id": "s1", "name": "Base"}, "activeTrip": {"requestNumber": "CMD-7", "customer": "ACME"}},
    {"id": "x1", "name": "Crane", "kind": "crane"},
    {"name": "Sans id"}],
  "places": {"sites": [{"id": "s1", "name": "Base"}, {"id": "s2", "name": "Depot"}],
             "constructionSites": [{"id": "cs1", "name": "Tower", "customer": "ACME"}]}})";

// The data rig and the window in one object: a test makes it, adds its own PATCH answer, calls
// open() and then presses widgets by name. The member's rights are settled in the constructor,
// before the tab exists.
struct EnginsRig : shared_data::DataRig, ui_test::PageWindow {
  explicit EnginsRig(std::vector<std::string> rights = {"vehicles.update"}) {
    plant_testing::joinPlant(*this, std::move(rights));
    // The answer is fixed, so the cards look the same after a change. The tests therefore judge a
    // change by the request sent and by what the user is told.
    server.on("GET", "/api/v1/plant/engins", LoopbackReply::json(200, kFleet));
  }
  ~EnginsRig() {
    while (auto* layer = host.topModal()) layer->close();
    // This body runs before the bases are destroyed, so sheets are closed and running work ends
    // while the window, the container and the server still exist.
    ui_test::pumpUntil([] { return fw::detachedTasksRunning() == 0; });
    close();
  }
  // The mixer heading appears with the loaded list, so waiting for it means that the cards can be
  // read. A failed ASSERT in a helper leaves the helper alone, and the test goes on.
  void open() {
    show(*Gtk::make_managed<app::EnginsTab>(container()), 800, 900);
    ASSERT_TRUE(waitShown("engins-kind-mixer"));
  }
  // A missing label gives a text that no expectation holds, so the failure names the widget and
  // nothing reads a null pointer.
  std::string text(const std::string& name) {
    auto* label = findAs<Gtk::Label>(name);
    return label ? label->get_text().raw() : "<" + name + " missing>";
  }
  // A missing widget counts as disabled, so a test that expects "disabled" must first wait for the
  // widget to be there.
  bool enabled(const std::string& name) {
    auto* widget = find(name);
    return widget && widget->get_sensitive();
  }
  std::string snack() { return host.snackBars().showing() ? host.snackBars().text().raw() : ""; }
  std::size_t loads() { return requestsTo("GET", "/api/v1/plant/engins").size(); }
  // Opens the sheet, types `note`, presses each of `steps` in turn, then save, and waits for the change's end.
  void changeWith(const std::string& id, std::vector<std::string> steps, const std::string& note) {
    // Counted before the sheet opens: the tab loads its list again after the answer, and one more
    // load than before marks that moment.
    const std::size_t before = loads();
    ASSERT_TRUE(press("engin-change-" + id));
    ASSERT_TRUE(waitShown("engin-save"));
    findAs<fw::ui::TextField>("engin-note")->setText(note);
    for (const std::string& step : steps) ASSERT_TRUE(press(step)) << step;
    ASSERT_TRUE(press("engin-save"));
    ASSERT_TRUE(waitFor([&] { return loads() > before; }));
    ASSERT_TRUE(waitFor([] { return fw::detachedTasksRunning() == 0; }));
  }
  // The raw body of the last change sent for this machine, to be compared as text, key order
  // included.
  std::string lastPatch(const std::string& id) {
    const auto sent = requestsTo("PATCH", "/api/v1/plant/engins/" + id);
    return sent.empty() ? "<nothing sent>" : sent.back().body;
  }
};

}  // namespace

TEST(EnginsTab, KindsInOrderWithUpOfTotalAndCardsByRight) {
  EnginsRig rig;
  rig.open();
  // m2 is at the workshop; m3 and the machine without id have no kind and count as
  // mixers; the crane is not listed.
  EXPECT_EQ(rig.text("engins-kind-mixer"), "Mixers · 3/4");
  // The pump is on a delivery, and "operating" counts as up.
  EXPECT_EQ(rig.text("engins-kind-pump"), "Boom pumps (girafe) · 1/1");
  EXPECT_EQ(rig.find("engins-kind-crane"), nullptr);
  EXPECT_EQ(rig.find("engin-x1"), nullptr);
  EXPECT_EQ(rig.text("engin-m1-state"), "Available");
  // A machine without a state is still counted as up: m3 is one of the three in "3/4".
  EXPECT_EQ(rig.text("engin-m3-state"), "State not set");
  EXPECT_EQ(rig.text("engin-m1-place"), "Base");
  EXPECT_EQ(rig.text("engin-m2-place"), "Not set / on the road");
  EXPECT_EQ(rig.text("engin-m1-driver"), "Karim");
  EXPECT_EQ(rig.text("engin-p1-delivery"), "On delivery: CMD-7 · ACME");
  // The mark follows "locationSource", not the presence of a place: m1 has a place too and gets
  // none.
  EXPECT_NE(rig.find("engin-gps-p1"), nullptr);
  EXPECT_EQ(rig.find("engin-gps-m1"), nullptr);
  EXPECT_TRUE(rig.shows("engin-change-m1"));
  // A machine without id is listed but offers no change.
  EXPECT_TRUE(rig.shows("engin-"));
  EXPECT_EQ(rig.find("engin-change-"), nullptr);

  // Another right over the same machines: the cards are listed, but the change button needs
  // "vehicles.update".
  EnginsRig plain({"maintenance.manage"});
  plain.open();
  EXPECT_EQ(plain.find("engin-change-m1"), nullptr);
}

TEST(EnginsTab, TheSheetOffersThePlacesAndSavesOnlyAChange) {
  EnginsRig rig;
  rig.open();
  ASSERT_TRUE(rig.press("engin-change-m3"));
  ASSERT_TRUE(rig.waitShown("engin-save"));
  // Nothing has been chosen yet, so there is nothing to save.
  EXPECT_FALSE(rig.enabled("engin-save"));
  // The current place missing from the list comes right after the no-place option, chosen.
  auto* options = rig.find("engin-place-none")->get_parent();
  std::vector<std::string> names;
  for (Gtk::Widget* child : static_cast<Gtk::Container*>(options)->get_children()) names.push_back(child->get_name());
  // An ASSERT, since the lines below read the first two names by index.
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names[0], "engin-place-none");
  EXPECT_EQ(names[1], "engin-place-cs9");
  EXPECT_NE(fw::ui::findWidget(*rig.find("engin-place-cs9"), "engin-place-chosen"), nullptr);
  EXPECT_NE(rig.find("engin-place-cs1"), nullptr);
  ASSERT_TRUE(rig.press("engin-status-breakdown"));
  EXPECT_TRUE(rig.enabled("engin-save"));
  // A second press on the chosen state does not take the choice back.
  ASSERT_TRUE(rig.press("engin-status-breakdown"));
  EXPECT_TRUE(rig.enabled("engin-save"));
  ASSERT_TRUE(rig.press("engin-place-s2"));
  ASSERT_TRUE(rig.press("engin-place-cs9"));
  // The place is back where it began, but the state chosen before still differs from the
  // machine's, so there is still something to save.
  EXPECT_TRUE(rig.enabled("engin-save"));
  rig.host.topModal()->close();
  ui_test::pumpPending();

  // The place of this machine comes from GPS, so the sheet shows a GPS line where the others have
  // a list to choose from.
  ASSERT_TRUE(rig.press("engin-change-p1"));
  ASSERT_TRUE(rig.waitShown("engin-place-gps"));
  EXPECT_EQ(rig.find("engin-place-none"), nullptr);
  EXPECT_EQ(rig.find("engin-place-s2"), nullptr);
}

TEST(EnginsTab, EachChangeSendsItsVersionAndOnlyWhatChanged) {
  struct Case {
    const char* name;
    const char* id;
    std::vector<std::string> steps;
    std::string note;
    const char* body;
  };
  // The expected bodies show the rules. A machine without a version sends 1. "No place" is an
  // explicit null, while an untouched place or state is left out. A plant site goes as "siteId"
  // and a construction site as "constructionSiteId". The note is trimmed and becomes "reason", and
  // one made of spaces is not sent.
  const std::vector<Case> cases = {
      {"state only", "m1", {"engin-status-breakdown"}, "", R"({"expectedVersion":5,"status":"breakdown"})"},
      {"own site", "m1", {"engin-place-s2"}, "  ", R"({"expectedVersion":5,"location":{"siteId":"s2"}})"},
      {"no place", "m1", {"engin-place-none"}, "", R"({"expectedVersion":5,"location":null})"},
      {"construction site and note, no version",
       "m2",
       {"engin-place-cs1"},
       "  sent to site ",
       R"({"expectedVersion":1,"location":{"constructionSiteId":"cs1"},"reason":"sent to site"})"},
      {"GPS machine", "p1", {"engin-status-available"}, "", R"({"expectedVersion":1,"status":"available"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new rig for each case, so the last PATCH and the message on screen can come from this case
    // alone.
    EnginsRig rig;
    rig.server.on("PATCH", std::string("/api/v1/plant/engins/") + c.id, LoopbackReply::json(200, "{}"));
    rig.open();
    rig.changeWith(c.id, c.steps, c.note);
    EXPECT_EQ(rig.lastPatch(c.id), c.body);
    EXPECT_EQ(rig.snack(), "Saved");
  }
}

TEST(EnginsTab, TheAnswerDecidesWhatTheUserIsTold) {
  struct Case {
    const char* name;
    LoopbackReply reply;
    const char* snack;
    bool warning;
  };
  // A 200 is not enough to be told "Saved": a body with an active trip brings a warning to
  // confirm, and one that cannot be parsed is reported like a refusal. Of the refusals, the
  // version conflict has a text of its own.
  const std::vector<Case> cases = {
      {"loaded truck", LoopbackReply::json(200, R"({"activeTrip": {"requestNumber": "CMD-7"}})"), "", true},
      {"changed meanwhile", LoopbackReply::json(409, R"({"error": "version_conflict"})"),
       "Someone changed this. Open it again and retry.", false},
      {"other refusal", LoopbackReply::json(500, "{}"), "The action failed. Pull to refresh and retry.", false},
      {"answer that does not read", LoopbackReply::json(200, "{not json"),
       "The action failed. Pull to refresh and retry.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnginsRig rig;
    rig.server.on("PATCH", "/api/v1/plant/engins/m1", c.reply);
    rig.open();
    // The steps are written out because changeWith waits for all tasks to end and leaves no room
    // to answer the warning first.
    const std::size_t before = rig.loads();
    ASSERT_TRUE(rig.press("engin-change-m1"));
    ASSERT_TRUE(rig.waitShown("engin-save"));
    ASSERT_TRUE(rig.press("engin-status-breakdown"));
    ASSERT_TRUE(rig.press("engin-save"));
    // The list is loaded again whatever the answer was, refusals included.
    ASSERT_TRUE(rig.waitFor([&] { return rig.loads() > before; }));
    if (c.warning) {
      ASSERT_TRUE(rig.waitShown("engin-loaded-ok"));
      EXPECT_EQ(rig.text("engin-loaded-message"),
                "This truck carries concrete for CMD-7: tell the planner to divert the load.");
      ASSERT_TRUE(rig.press("engin-loaded-ok"));
    }
    ASSERT_TRUE(rig.waitFor([] { return fw::detachedTasksRunning() == 0; }));
    // For the loaded truck the empty text is a check in itself: the warning replaces the message
    // and does not come on top of it.
    EXPECT_EQ(rig.snack(), c.snack);
  }
}
