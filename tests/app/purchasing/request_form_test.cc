// The purchase request form and its line sheet against the scripted supply backend: the
// lines sent and the total shown, the sheet's defaults by department and rights, its price
// and refusals, one request per press, a failed create and an answer without id.
#include <gtest/gtest.h>
#include <gtkmm.h>
#include <router/router.h>
#include <support/loopback_reply.h>
#include <ui/find_widget.h>
#include <ui/segmented_choice.h>

#include <set>
#include <string>
#include <vector>

#include "app/support/label_pages.h"
#include "app/support/supply_backend.h"
#include "components/supply/qty_stepper.h"
#include "data/supply/supply_numbers.h"
#include "features/purchasing/request_form_screen.h"
#include "features/purchasing/request_line_sheet.h"
#include "framework/ui/page_window.h"

namespace {

using app::supply::LineSource;
using app::supply::RequestDraftLine;
using testsupport::LoopbackReply;

// The list is read from this same path with GET, so anything that looks for creates must check the
// method as well.
const char kCreate[] = "/api/v1/purchasing/requests";

// Window, scripted backend and router for both the form and the line sheet. Tests register special
// replies, call backend.script() and grant rights before they show a widget, since the widget may
// ask the server as soon as it opens.
class FormRig : public ui_test::PageWindow {
 public:
  // The form is shown in the window directly, not through these label pages. The router is there
  // so tests can read where the form sends the user, starting from the new-request path.
  FormRig() {
    router = std::make_unique<fw::Router>(apptest::labelPages(
        {"/supply/requests", "/supply/requests/new", "/supply/requests/:id"}, "/supply/requests/new"));
  }
  // Members are destroyed before the base class, so the page has to be closed here, while the
  // backend and router it was given still exist.
  ~FormRig() { close(); }

  app::supply::RequestFormScreen& open(std::optional<RequestDraftLine> line = std::nullopt) {
    return show(*Gtk::make_managed<app::supply::RequestFormScreen>(backend.container(), *router, line), 900, 900);
  }

  // Throws when the button is missing, which gtest reports as a failure of that test, so callers
  // can use the result without a null check.
  Gtk::Button& button(const std::string& name) {
    auto* found = findAs<Gtk::Button>(name);
    if (!found) throw std::runtime_error("no button " + name);
    return *found;
  }
  // Null means that no sheet is open; the tests use this to tell an accepted save from a refused
  // one.
  app::supply::RequestLineSheet* sheet() { return findAs<app::supply::RequestLineSheet>("supply-line-sheet"); }

  // Writes a free-text line in the sheet and saves it.
  void writeFreeLine(const std::string& description, const std::string& unit, const std::string& price) {
    // An ASSERT in a helper leaves only the helper, so the calling test goes on after a failure
    // here and its own checks must still make sense.
    ASSERT_TRUE(waitFor([&] { return sheet() != nullptr; }));
    findAs<Gtk::Entry>("supply-line-description")->set_text(description);
    findAs<Gtk::Entry>("supply-line-unit")->set_text(unit);
    findAs<Gtk::Entry>("supply-line-price")->set_text(price);
    button("supply-line-save").clicked();
    // The sheet closes only when the line is accepted, so a line the sheet refuses makes this wait
    // fail.
    ASSERT_TRUE(waitFor([&] { return sheet() == nullptr; }));
  }

  // Collects the create bodies in the order received, parsed anew on each call. Call it again
  // after waiting, as an earlier result doesn't grow.
  std::vector<fw::Json> created() const {
    std::vector<fw::Json> bodies;
    for (const auto& request : backend.server.requests())
      if (request.method == "POST" && request.path == kCreate) bodies.push_back(fw::Json::parse(request.body));
    return bodies;
  }

  apptest::SupplyBackend backend;
  std::unique_ptr<fw::Router> router;
};

// Sets just the three values the totals depend on and leaves the rest at the defaults of
// RequestDraftLine. An empty description is the way these tests make a line invalid.
RequestDraftLine lineOf(std::string description, double quantity, std::optional<double> price) {
  RequestDraftLine line;
  line.description = std::move(description);
  line.quantity = quantity;
  line.estimatedUnitPrice = price;
  return line;
}

}  // namespace

TEST(RequestLineSheet, DefaultsByDepartmentAndRights) {
  const struct {
    std::string department;
    std::set<std::string> held;
    LineSource source;
    // Unit and item type follow the department alone: both plant rows expect "t" and "material"
    // although their sources differ. The source depends on the department and the rights together.
    const char* unit;
    const char* type;
    // The selector appears as soon as one catalogue right is held, even if the sheet starts on
    // free text, as in the last row. Without such a right there is nothing to switch to.
    bool selector;
  } cases[] = {
      {"plant", {"plant.read"}, LineSource::plant, "t", "material", true},
      {"workshop", {"stock.manage"}, LineSource::stock, "pcs", "part", true},
      {"fleet", {}, LineSource::free, "pcs", "part", false},
      {"plant", {"stock.read"}, LineSource::free, "t", "material", true},  // the plant is preferred, else none
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.department + " " + (c.held.empty() ? "" : *c.held.begin()));
    FormRig rig;
    rig.backend.script();
    rig.backend.hold(c.held);
    auto& sheet = rig.show(
        *Gtk::make_managed<app::supply::RequestLineSheet>(rig.backend.container(), std::nullopt, c.department, nullptr),
        600, 800);
    ui_test::pumpPending();
    EXPECT_EQ(sheet.source(), c.source);
    EXPECT_EQ(sheet.line().quantity, 1);
    EXPECT_EQ(sheet.line().unit, c.unit);
    EXPECT_EQ(sheet.line().itemType, c.type);
    EXPECT_EQ(rig.find("supply-line-source") != nullptr, c.selector);
    // For a stock or plant source the description comes from the picked item, so the entry is
    // locked; only free text may be typed.
    EXPECT_EQ(rig.findAs<Gtk::Entry>("supply-line-description")->get_editable(), c.source == LineSource::free);
  }
}

TEST(RequestLineSheet, StockLineWithoutRightPicksAndPrice) {
  // A line from a stock item, edited without a stock right, shows free text and keeps its id.
  FormRig rig;
  rig.backend.script();
  RequestDraftLine stocked = lineOf("Filtre", 2, std::nullopt);
  stocked.stockItemId = "i1";
  auto& sheet = rig.show(
      *Gtk::make_managed<app::supply::RequestLineSheet>(rig.backend.container(), stocked, "fleet", nullptr), 600, 800);
  ui_test::pumpPending();
  EXPECT_EQ(sheet.source(), LineSource::free);
  // The source tells how the sheet edits the line, not where the line came from, so falling back
  // to free text must not cut the link to the stock item.
  EXPECT_EQ(sheet.line().stockItemId, std::optional<std::string>("i1"));

  // A price typed with a comma; cleared, it takes the help line away.
  rig.findAs<Gtk::Entry>("supply-line-price")->set_text("12,5");
  // The comma is read as a decimal sign, and the line is updated while typing, without a save.
  EXPECT_EQ(sheet.line().estimatedUnitPrice, std::optional<double>(12.5));
  EXPECT_TRUE(rig.shows("supply-line-price-help"));
  // The quantity is 2 from the draft, so 2 times 12.5 gives the 25 expected here.
  EXPECT_EQ(rig.findAs<Gtk::Label>("supply-line-price-help")->get_text(),
            "Line total: " + app::supply::formatDzd(25));
  rig.findAs<Gtk::Entry>("supply-line-price")->set_text("");
  // A cleared price means no price, which is different from a price of 0.
  EXPECT_EQ(sheet.line().estimatedUnitPrice, std::nullopt);
  EXPECT_FALSE(rig.shows("supply-line-price-help"));

  // With both rights: a stock pick after a plant pick leaves only the stock id.
  FormRig both;
  both.backend.server.on("GET", "/api/v1/plant/materials",
                         LoopbackReply::json(200, R"({"materials": [{"id": "m1", "name": "Ciment", "unit": "t",
                                                      "capacity": 80, "level": 30}]})"));
  both.backend.script();
  both.backend.hold({"stock.read", "plant.read"});
  auto& picking = both.show(
      *Gtk::make_managed<app::supply::RequestLineSheet>(both.backend.container(), std::nullopt, "plant", nullptr), 600,
      800);
  // The plant department with plant.read starts on the plant source, so the material can be picked
  // without touching the selector.
  ASSERT_TRUE(both.waitShown("supply-line-pick-m1"));
  both.button("supply-line-pick-m1").clicked();
  ASSERT_TRUE(both.waitFor([&] { return picking.line().plantMaterialId.has_value(); }));
  EXPECT_EQ(picking.line().description, "Ciment");
  both.findAs<Gtk::RadioButton>("supply-line-source-stock")->set_active(true);
  ASSERT_TRUE(both.waitShown("supply-line-pick-i1"));
  both.button("supply-line-pick-i1").clicked();
  ASSERT_TRUE(both.waitFor([&] { return picking.line().stockItemId.has_value(); }));
  // The two ids exclude each other. The stock pick must clear the plant id and also replace the
  // type and description that the material had filled in, or the line would mix two items.
  EXPECT_EQ(picking.line().plantMaterialId, std::nullopt);
  EXPECT_EQ(picking.line().itemType, "part");
  EXPECT_EQ(picking.line().description, "Filtre à huile");
}

TEST(RequestFormScreen, SendsTheValidLinesAndCountsThemAll) {
  FormRig rig;
  rig.backend.script();
  auto& form = rig.open(lineOf("", 2, 100));  // no description: not valid
  // The invalid line still counts in the total: 2 times 100 is 200.
  EXPECT_EQ(rig.findAs<Gtk::Label>("supply-request-total")->get_text(), app::supply::formatDzd(200));
  rig.button("supply-form-add-line").clicked();
  rig.writeFreeLine("Gants", "", "50");
  ASSERT_EQ(form.lines().size(), 2u);
  // The sheet started at quantity 1 and the unit was blanked, which leaves two spaces before the
  // sign. The second line adds 50, so the total goes from 200 to 250.
  EXPECT_EQ(rig.findAs<Gtk::Label>("supply-form-line-subtitle-1")->get_text(),
            "1  × " + app::supply::formatDzd(50) + " = " + app::supply::formatDzd(50));
  EXPECT_EQ(rig.findAs<Gtk::Label>("supply-request-total")->get_text(), app::supply::formatDzd(250));
  // Two quick presses send one request.
  rig.button("supply-form-submit").clicked();
  rig.button("supply-form-submit").clicked();
  // Saving as a draft shares the guard with submitting, so this third press must not send a second
  // body with submit set to false.
  rig.button("supply-form-draft").clicked();
  ASSERT_TRUE(rig.waitFor([&] { return rig.router->location().path() == "/supply/requests/r9"; }));
  const auto bodies = rig.created();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["submit"], true);
  // Only "Gants" is sent, although the form holds two lines and its total covers both.
  ASSERT_EQ(bodies[0]["lines"].size(), 1u);
  EXPECT_EQ(bodies[0]["lines"][0]["description"], "Gants");
  // The blank unit is filled in when the body is built; on the form the line still has none.
  EXPECT_EQ(bodies[0]["lines"][0]["unit"], "pcs");
  EXPECT_EQ(bodies[0]["department"], "fleet");
}

TEST(RequestFormScreen, RefusalsFailureAndNoId) {
  // No valid line: nothing is sent.
  {
    FormRig rig;
    rig.backend.script();
    rig.open(lineOf("", 1, std::nullopt));
    rig.button("supply-form-submit").clicked();
    // Gives a wrongly sent request time to go out; without it the check for no creates could pass
    // too early.
    ui_test::pumpPending();
    EXPECT_TRUE(rig.created().empty());
    // A stepper at 0 is refused and the sheet stays open.
    rig.button("supply-form-add-line").clicked();
    ASSERT_TRUE(rig.waitFor([&] { return rig.sheet() != nullptr; }));
    rig.findAs<Gtk::Entry>("supply-line-description")->set_text("Vis");
    // A new line starts at 1, so one press brings it to 0. The description is filled in beforehand
    // so that the quantity is the only reason left to refuse.
    rig.findAs<app::supply::QtyStepper>("qty-stepper")->minus().clicked();
    rig.button("supply-line-save").clicked();
    ui_test::pumpPending();
    EXPECT_NE(rig.sheet(), nullptr);
  }
  // A failed create keeps everything and the buttons work again; then an answer without id
  // leaves for the list.
  FormRig rig;
  // The first create gets the error and the second a success whose request has no id, so the order
  // of presses below matters.
  rig.backend.server.on("POST", kCreate,
                        testsupport::LoopbackServer::sequence(
                            {LoopbackReply::json(500, "{}"), LoopbackReply::json(201, R"({"request": {}})")}));
  rig.backend.script();
  auto& form = rig.open(lineOf("Câble", 3, 10));
  rig.findAs<Gtk::Entry>("supply-for-whom")->set_text("Nadia");
  rig.button("supply-form-draft").clicked();
  // The server records the request before the form has handled the answer, so the count alone
  // would let the test go on while the form is still saving.
  ASSERT_TRUE(rig.waitFor([&] { return rig.created().size() == 1 && !form.saving(); }));
  EXPECT_EQ(form.lines().size(), 1u);
  EXPECT_EQ(rig.findAs<Gtk::Entry>("supply-for-whom")->get_text(), "Nadia");
  EXPECT_EQ(rig.created()[0]["originalRequesterName"], "Nadia");
  EXPECT_EQ(rig.created()[0]["submit"], false);
  rig.button("supply-form-draft").clicked();
  // Without an id there is no detail page to open, so the form goes to the list instead.
  ASSERT_TRUE(rig.waitFor([&] { return rig.router->location().path() == "/supply/requests"; }));
  EXPECT_EQ(rig.created().size(), 2u);
}

TEST(RequestFormScreen, NeededByBoundsAndOpeningDay) {
  const auto now = Glib::DateTime::create_local(2025, 3, 5, 17, 30, 0);
  // The range starts on the given day, whatever the hour, and ends on the same day one year later.
  const auto [first, last] = app::supply::RequestFormScreen::neededByRange(now);
  EXPECT_EQ(fw::ui::DatePicker::isoDay(first), "2025-03-05");
  EXPECT_EQ(fw::ui::DatePicker::isoDay(last), "2026-03-05");
  EXPECT_EQ(fw::ui::DatePicker::isoDay(app::supply::RequestFormScreen::neededByOpening(now)), "2025-03-12");
  // Seven days after 28 December is 4 January, so the opening day must cross the year, and a time
  // just before midnight must not push it one day further.
  EXPECT_EQ(fw::ui::DatePicker::isoDay(app::supply::RequestFormScreen::neededByOpening(
                Glib::DateTime::create_local(2025, 12, 28, 23, 59, 0))),
            "2026-01-04");

  // The form's picker opens a week ahead while no day is chosen, on the chosen day after,
  // and a picker closed without a choice changes nothing.
  FormRig rig;
  rig.backend.script();
  rig.open();
  auto* picker = rig.findAs<fw::ui::DatePicker>("supply-form-needed-by");
  auto* button = rig.findAs<Gtk::MenuButton>("supply-form-needed-by-button");
  ASSERT_TRUE(picker && button);
  // The form works from the real clock, so the expected day is computed from it too instead of
  // being written as a constant.
  const Glib::Date weekAhead =
      app::supply::RequestFormScreen::neededByOpening(Glib::DateTime::create_now_local());
  picker->open();
  ui_test::pumpPending();
  EXPECT_EQ(fw::ui::DatePicker::isoDay(picker->dayGrid().selected()), fw::ui::DatePicker::isoDay(weekAhead));
  button->set_active(false);
  ASSERT_TRUE(rig.waitFor([&] { return !button->get_popover()->get_visible(); }));
  // The highlighted opening day is only a suggestion; closing the picker must not turn it into a
  // chosen date.
  EXPECT_FALSE(picker->date().has_value());
  Glib::Date chosen = weekAhead;
  // 20 days past the opening day is 27 days from today, within the one-year range and different
  // from the suggestion, so the next opening shows which of the two is used.
  chosen.add_days(20);
  picker->setDate(chosen);
  picker->open();
  ui_test::pumpPending();
  EXPECT_EQ(fw::ui::DatePicker::isoDay(picker->dayGrid().selected()), fw::ui::DatePicker::isoDay(chosen));
  button->set_active(false);
  ASSERT_TRUE(rig.waitFor([&] { return !button->get_popover()->get_visible(); }));
  EXPECT_EQ(fw::ui::DatePicker::isoDay(*picker->date()), fw::ui::DatePicker::isoDay(chosen));
}
