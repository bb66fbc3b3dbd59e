// The pump screens under Xvfb over a loopback server: the rental note sheet in both
// modes (help lines, tariffs, totals, bodies, a refusal), the pump request sheet (the
// start on the organisation's clock, the volume, hours, boom, the missing customer and
// failures) and the pump bookings section (actions, the pump sheet, the cancel reason,
// refusals, billing, the absent section and the time zone).
#include <async/spawn.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/listbox.h>
#include <gtkmm/window.h>
#include <ui/find_widget.h>
#include <ui/modal_layer.h>
#include <ui/segmented_choice.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>

#include "app/data/shared_data_rig.h"
#include "base/i18n/locale_provider.h"
#include "components/ops_chip.h"
#include "data/orgs/org_providers.h"
#include "data/rentals/pump_bookings.h"
#include "features/rentals/pump_bookings_section.h"
#include "features/rentals/pump_request_sheet.h"
#include "features/rentals/rental_note_sheet.h"
#include "framework/ui/ui_test_support.h"
#include "rental_rig.h"

using namespace shared_data;

namespace {

// Every start() serves this list, so c7 and c8 are the ids that pickCustomer() can choose in any
// test.
const char* const kCustomers =
    R"({"customers": [{"id": "c7", "name": "Sarl Batir"}, {"id": "c8", "name": "Cosider"}]})";

}  // namespace

// Fixture for all the pump screens. A test calls start(), registers the replies it needs, opens a
// sheet or the section, then drives widgets by name and compares what the loopback server
// recorded. The window and page are plain members reused across restarts, while the rig and host
// are rebuilt by start(), so a test that starts twice must call TearDown() in between.
class PumpUiTest : public ::testing::Test {
 protected:
  // The zone goes into the organisation provider, which the request sheet's start time follows.
  // The section gets its own zone from openSection(). A failed ASSERT in here returns from start()
  // only; the calling test goes on.
  void start(std::vector<std::string> permissions, std::string zone = "Africa/Algiers") {
    rig_ = std::make_unique<DataRig>();
    rental_test::signIn(*rig_, std::move(permissions), "en");
    rig_->extraOverrides.push_back(app::orgTimezoneProvider.overrideWithValue(std::move(zone)));
    rig_->server.on("GET", "/api/v1/customers", LoopbackReply::json(200, kCustomers));
    host_ = std::make_unique<fw::ui::WindowHost>();
    host_->setContent(page_);
    window_.set_default_size(900, 1000);
    window_.add(*host_);
    ASSERT_TRUE(ui_test::showAndWait(window_));
  }
  // Several tests call this by hand before starting again, and GoogleTest calls it once more at
  // the end, so each step has to cope with a host or section that is already gone. The rig is kept
  // on purpose: its request log stays readable until the next start().
  void TearDown() override {
    // Closing every open layer lets the coroutines waiting on a sheet finish; otherwise the wait
    // below would run out.
    if (host_)
      while (auto* layer = host_->topModal()) layer->close();
    // run() holds a raw pointer to the fixture and writes to it, so the detached tasks must drain
    // before the widgets and the fixture go away.
    EXPECT_TRUE(ui_test::pumpUntil([&] { return fw::detachedTasksRunning() == 0; }));
    // The section is taken out of the page before it is destroyed, because the page outlives it
    // and is used again by the next start().
    if (section_) page_.remove(*section_);
    section_.reset();
    window_.remove();
    host_.reset();
  }

  // Searches from the host, so widgets on modal layers are found as well as those on the page.
  // Null means the widget does not exist; a hidden one is still returned, which is why some tests
  // check get_visible() or is_visible() separately.
  Gtk::Widget* find(const std::string& name) { return fw::ui::findWidget(*host_, name); }
  // Null both when the name is missing and when the widget has another type.
  template <class T>
  T* as(const std::string& name) {
    return dynamic_cast<T*>(find(name));
  }
  std::string textOf(const std::string& name) {
    auto* label = as<Gtk::Label>(name);
    return label ? std::string(label->get_text()) : std::string("<none>");
  }
  // Emits the clicked signal directly instead of simulating pointer input, so a test that cares
  // whether the button is enabled has to ask sensitive() itself.
  void press(const std::string& name) {
    auto* button = as<Gtk::Button>(name);
    ASSERT_TRUE(button) << name;
    button->clicked();
  }
  // Takes the field's name without the "-entry" suffix that its inner entry carries: "bon-days"
  // writes to "bon-days-entry". The text replaces what was there.
  void type(const std::string& field, const std::string& text) {
    auto* entry = as<Gtk::Entry>(field + "-entry");
    ASSERT_TRUE(entry) << field;
    entry->set_text(text);
  }
  std::string entryText(const std::string& field) {
    auto* entry = as<Gtk::Entry>(field + "-entry");
    return entry ? std::string(entry->get_text()) : std::string("<none>");
  }
  // is_sensitive() also takes the parents into account, so disabling a container counts for
  // everything inside it. A missing widget reads as insensitive.
  bool sensitive(const std::string& name) {
    Gtk::Widget* widget = find(name);
    return widget && widget->is_sensitive();
  }
  // Serves both sheets, since their picker button has the same name. The second wait matters: the
  // row disappears only when the picker has closed, and until then its layer would still lie over
  // the sheet.
  void pickCustomer(const std::string& id) {
    press("customer-picker");
    ASSERT_TRUE(ui_test::pumpUntil([&] { return find("customer-row-" + id) != nullptr; }));
    as<Gtk::ListBoxRow>("customer-row-" + id)->activate();
    ASSERT_TRUE(ui_test::pumpUntil([&] { return find("customer-row-" + id) == nullptr; }));
  }
  // Gives each POST as its path, a space and the raw body, in the order recorded. Comparing whole
  // strings therefore pins the order of the JSON keys and the absence of extra ones, while the
  // GETs that load lists do not disturb the result.
  std::vector<std::string> posts() {
    std::vector<std::string> sent;
    for (const auto& r : rig_->server.requests())
      if (r.method == "POST") sent.push_back(r.path + " " + r.body);
    return sent;
  }
  std::string snack() { return host_->snackBars().showing() ? std::string(host_->snackBars().text()) : ""; }

  // The sheet's answer lands here once it closes.
  void openNoteSheet(std::optional<app::PumpBooking> booking, std::optional<app::ApiVehicle> pump,
                     std::vector<app::ApiVehicle> pumps) {
    fw::spawn(run(this, app::showRentalNoteSheet(page_, rig_->container(), "2024-05-03..2024-05-03", std::move(booking),
                                                 std::move(pump), std::move(pumps))),
              "note sheet: ");
    // The sheet is opened by a detached task, so the helper returns only once the sheet can be
    // found and its fields can be read.
    ASSERT_TRUE(ui_test::pumpUntil([&] { return find("bon-sheet") != nullptr; }));
  }
  void openRequestSheet(const std::string& day) {
    fw::spawn(run(this, app::showPumpRequestSheet(page_, rig_->container(), day)), "request sheet: ");
    ASSERT_TRUE(ui_test::pumpUntil([&] { return find("pump-request-sheet") != nullptr; }));
  }
  // A static coroutine with parameters rather than a capturing lambda: parameters are kept in the
  // coroutine's frame, while a lambda's captures would die with the lambda object at the first
  // suspension.
  static fw::Task<void> run(PumpUiTest* self, fw::Task<bool> showing) {
    const bool answer = co_await std::move(showing);
    self->answer_ = answer;
  }
  // The zone is handed straight to the section and is independent of the one given to start(),
  // which lets a test try a zone the provider never saw.
  void openSection(const std::string& zone = "Africa/Algiers") {
    section_ = std::make_unique<app::PumpBookingsSection>(rig_->container(), "2024-05-03", zone);
    page_.pack_start(*section_, Gtk::PACK_SHRINK);
    ASSERT_TRUE(ui_test::pumpUntil(
        [&] { return find("pump-title") || rig_->requestsTo("GET", "/api/v1/pump-bookings").size(); }));
    // The result is ignored deliberately. With an empty day and no rights, or after a failed load,
    // neither widget appears, and the helper just goes on after half a second.
    ui_test::pumpUntil([&] { return find("pump-booking-b1") != nullptr || find("pump-none") != nullptr; },
                       std::chrono::milliseconds(500));
    ui_test::pumpPending();
  }

  // Declared first and so destroyed last, after the widgets that were built from its container.
  std::unique_ptr<DataRig> rig_;
  Gtk::Window window_;
  std::unique_ptr<fw::ui::WindowHost> host_;
  Gtk::Box page_{Gtk::ORIENTATION_VERTICAL, 0};
  std::unique_ptr<app::PumpBookingsSection> section_;
  // Empty while a sheet is open, true after a successful save, false when it was closed without
  // one. It survives TearDown(), so a test that opens a second sheet has to reset it.
  std::optional<bool> answer_;
};

namespace {

// An absent rate means no tariff for that basis. The day rate fills the price when billing by day,
// the volume rate when billing by volume.
app::ApiVehicle uiVehicle(const char* id, const char* name, std::optional<double> perDay, std::optional<double> perM3) {
  app::ApiVehicle vehicle;
  vehicle.id = id;
  vehicle.name = name;
  vehicle.category = "pump";
  vehicle.rentalDayRate = perDay;
  vehicle.rentalVolumeRate = perM3;
  return vehicle;
}

// The four hours show up prefilled in the note sheet. Passing no vehicle id gives a booking whose
// pump is not chosen yet.
app::PumpBooking uiBooking(std::optional<std::string> vehicleId) {
  app::PumpBooking booking;
  booking.id = "b1";
  booking.bookingNumber = "PB-3";
  booking.customerName = "Sarl Batir";
  booking.siteName = "Cite 500";
  booking.hours = 4;
  booking.vehicleId = std::move(vehicleId);
  return booking;
}

}  // namespace

// With a booking, the path identifies it, so the body carries neither vehicle nor customer nor
// date, and the pump choice stays hidden.
TEST_F(PumpUiTest, ABookingsNoteSendsItsBodyAndAnswersTrue) {
  start({"planning.schedule"});
  rig_->server.on("POST", "/api/v1/pump-bookings/b1/rental-note",
                  LoopbackReply::json(200, R"({"note": {"id": "n1", "number": "BL-1"}})"));
  openNoteSheet(uiBooking(std::nullopt), std::nullopt, {});
  EXPECT_EQ(textOf("bon-sheet-title"), "Rental note");
  EXPECT_EQ(textOf("bon-booking-line"), "PB-3 · Sarl Batir · Cite 500");
  EXPECT_EQ(textOf("bon-price-help"), "No tariff on this engin — type the price");
  EXPECT_EQ(entryText("bon-price"), "");
  EXPECT_EQ(entryText("bon-hours"), "4");
  // Without a price there is nothing to compute: the total shows a dash and saving is blocked.
  EXPECT_EQ(textOf("bon-total-ttc"), "—");
  EXPECT_FALSE(sensitive("bon-save"));
  EXPECT_FALSE(find("bon-pump")->get_visible());
  type("bon-days", "2");
  type("bon-price", "45");
  type("bon-tva", "19");
  // 2 days at 45 make 90, 19 percent of that is 17.10, and together they give 107.10. Amounts are
  // shown with a decimal comma, but the body below sends plain JSON numbers.
  EXPECT_EQ(textOf("bon-total-ht"), "90 DA");
  EXPECT_EQ(textOf("bon-total-tva"), "17,10 DA");
  EXPECT_EQ(textOf("bon-total-ttc"), "107,10 DA");
  ASSERT_TRUE(sensitive("bon-save"));
  press("bon-save");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return answer_.has_value(); }));
  EXPECT_TRUE(*answer_);
  EXPECT_EQ(
      posts(),
      std::vector<std::string>{
          R"(/api/v1/pump-bookings/b1/rental-note {"basis":"day","days":2,"hours":4.0,"unitPrice":45.0,"tvaRate":19.0,"issue":true})"});
}

TEST_F(PumpUiTest, TheDaysFieldTakesDigitsOnlyAndTheCloseButtonAnswersFalse) {
  start({"planning.schedule"});
  openNoteSheet(uiBooking(std::nullopt), std::nullopt, {});
  auto* days = as<Gtk::Entry>("bon-days-entry");
  days->set_text("");
  int at = 0;
  // Inserts a mixed string in one go, as a paste would, to show that the filter drops single
  // characters and keeps the rest: "1a2.5" loses the letter and the point and becomes 125. The
  // length -1 means the whole string.
  days->insert_text("1a2.5", -1, at);
  EXPECT_EQ(std::string(days->get_text()), "125");
  press("bon-close");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return answer_.has_value(); }));
  EXPECT_FALSE(*answer_);
  EXPECT_TRUE(posts().empty());
}

TEST_F(PumpUiTest, ARefusalKeepsEveryFieldAndShowsTheServersMessage) {
  start({"planning.schedule"});
  // The replies are served in turn. The first has a message to show; the second is an array with
  // no message to read, so the sheet falls back on its own text.
  rig_->server.on("POST", "/api/v1/pump-bookings/b1/rental-note",
                  testsupport::LoopbackServer::sequence(
                      {LoopbackReply::json(422, R"({"message": "Booking closed"})"), LoopbackReply::json(500, "[]")}));
  openNoteSheet(uiBooking("p1"), uiVehicle("p1", "Pompe 42", 45, 850), {});
  EXPECT_EQ(entryText("bon-price"), "45");
  EXPECT_EQ(textOf("bon-price-help"), "Engin tariff: 45 DA");
  as<Gtk::TextView>("bon-notes")->get_buffer()->set_text("Pompe 42 m");
  // Nothing turns the main loop between this press and the checks below, so they see the sheet
  // while its write is still pending.
  press("bon-save");
  // While it writes, every control but the customer picker waits.
  for (const char* name : {"bon-save", "bon-close", "bon-price-entry", "bon-days-entry", "bon-tva-entry", "bon-notes",
                           "bon-issue", "bon-basis"})
    EXPECT_FALSE(sensitive(name)) << name;
  EXPECT_TRUE(sensitive("customer-picker"));
  ASSERT_TRUE(ui_test::pumpUntil([&] { return snack() == "Booking closed"; }));
  EXPECT_TRUE(sensitive("bon-save"));
  EXPECT_EQ(entryText("bon-price"), "45");
  EXPECT_EQ(std::string(as<Gtk::TextView>("bon-notes")->get_buffer()->get_text()), "Pompe 42 m");
  press("bon-save");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return snack() == "The bon could not be saved"; }));
  // No answer means the sheet is still open after both refusals, ready for another try.
  EXPECT_FALSE(answer_);
  EXPECT_EQ(posts().size(), 2u);
}

TEST_F(PumpUiTest, ANoteWithNoBookingNamesItsEnginCustomerAndDay) {
  start({"planning.schedule"});
  rig_->server.on("POST", "/api/v1/rental-notes", LoopbackReply::json(200, R"({"note": {"id": "n2"}})"));
  // p1 has both tariffs and p2 has none, so switching between them covers filling the price and
  // clearing it.
  openNoteSheet(std::nullopt, std::nullopt,
                {uiVehicle("p1", "Pompe 42", 45, 850), uiVehicle("p2", "Pompe 36", std::nullopt, std::nullopt)});
  EXPECT_EQ(textOf("bon-sheet-title"), "Bon, no booking");
  EXPECT_EQ(textOf("bon-price-help"), "Pick the engin to use its tariff");
  EXPECT_EQ(textOf("bon-date-text"), "2024-05-03");
  auto* engin = as<Gtk::ComboBoxText>("bon-pump");
  ASSERT_TRUE(engin);
  engin->set_active_id("p1");
  EXPECT_EQ(entryText("bon-price"), "45");
  type("bon-price", "50");
  // Choice 1 is billing by volume. The price moves from the typed 50 to p1's volume rate of 850,
  // and the volume field takes the place of the days field.
  as<fw::ui::SegmentedChoice>("bon-basis")->choice(1).clicked();
  EXPECT_EQ(entryText("bon-price"), "850") << "switching basis replaces a typed price";
  EXPECT_TRUE(find("bon-volume")->get_visible());
  EXPECT_FALSE(find("bon-days")->get_visible());
  // Choosing an engin without a tariff empties the price instead of leaving p1's 850 behind, so
  // one engin's rate is not billed for another.
  engin->set_active_id("p2");
  EXPECT_EQ(entryText("bon-price"), "");
  EXPECT_EQ(textOf("bon-price-help"), "No tariff on this engin — type the price");
  type("bon-price", "850");
  type("bon-volume", "12,35");
  // The expected total is 12.4 × 850 = 10 540, whereas 12.35 × 850 would be 10 497.5: the total
  // counts the volume to one decimal, yet the body below still sends 12.35. The thousands
  // separator is a narrow no-break space.
  EXPECT_EQ(textOf("bon-total-ht"), "10\u202F540 DA");
  EXPECT_FALSE(sensitive("bon-save")) << "no customer yet";
  pickCustomer("c7");
  ASSERT_TRUE(sensitive("bon-save"));
  // With the box off, the body has no "issue" key at all, rather than a false value.
  as<Gtk::CheckButton>("bon-issue")->set_active(false);
  press("bon-save");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return answer_.has_value(); }));
  EXPECT_TRUE(*answer_);
  EXPECT_EQ(
      posts(),
      std::vector<std::string>{
          R"(/api/v1/rental-notes {"orgId":"org-1","basis":"volume","volumeM3":12.35,"unitPrice":850.0,"tvaRate":0.0,"vehicleId":"p2","customerId":"c7","date":"2024-05-03"})"});
}

TEST_F(PumpUiTest, TheRequestSendsTheStartOnTheOrganisationsClock) {
  const struct {
    const char* zone;
    const char* startAt;
  } cases[] = {{"Africa/Algiers", "2024-05-02T07:00:00.000Z"}, {"Europe/Paris", "2024-05-02T06:00:00.000Z"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    start({"planning.manage"}, c.zone);
    rig_->server.on("POST", "/api/v1/pump-bookings", LoopbackReply::json(200, "{}"));
    openRequestSheet("2024-05-02");
    EXPECT_EQ(textOf("pump-date-text"), "2024-05-02");
    EXPECT_EQ(textOf("pump-time-text"), "08:00");
    // The hours are wrapped in Unicode isolate marks, which keep the number and its unit together
    // in right-to-left text; the comparison has to include them.
    EXPECT_EQ(textOf("pump-hours"), "\u20664 h\u2069");
    pickCustomer("c7");
    press("pump-send");
    ASSERT_TRUE(ui_test::pumpUntil([&] { return answer_.has_value(); }));
    EXPECT_TRUE(*answer_);
    EXPECT_EQ(
        posts(),
        std::vector<std::string>{
            std::string(R"(/api/v1/pump-bookings {"orgId":"org-1","customerId":"c7","date":"2024-05-02","startAt":")") +
            c.startAt + R"(","hours":4.0})"});
    TearDown();
    // A leftover answer from the first zone would satisfy the next wait at once, before the second
    // request was sent.
    answer_.reset();
  }
}

TEST_F(PumpUiTest, TheRequestReadsVolumeHoursBoomAndNotes) {
  start({"planning.manage"});
  rig_->server.on("POST", "/api/v1/pump-bookings", LoopbackReply::json(200, "{}"));
  openRequestSheet("2024-05-02");
  // Starts at 4, reaches 1 after three presses, and the last two change nothing. As press() emits
  // the signal regardless, this tests the limit itself and not only the disabled button.
  for (int i = 0; i < 5; ++i) press("pump-hours-minus");
  EXPECT_EQ(textOf("pump-hours"), "\u20661 h\u2069");
  EXPECT_FALSE(sensitive("pump-hours-minus"));
  // From 1, thirteen presses reach the ceiling of 14 and the other seven are absorbed. The single
  // minus that follows gives the 13 hours expected in the body.
  for (int i = 0; i < 20; ++i) press("pump-hours-plus");
  EXPECT_EQ(textOf("pump-hours"), "\u206614 h\u2069");
  EXPECT_FALSE(sensitive("pump-hours-plus"));
  press("pump-hours-minus");
  as<fw::ui::SegmentedChoice>("pump-boom")->choice(2).clicked();
  // The decimal comma is read as 12.5, and the spaces around the notes are trimmed before sending.
  type("pump-volume", "12,5");
  type("pump-notes", "  Pompe 42 m ");
  pickCustomer("c7");
  press("pump-send");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return answer_.has_value(); }));
  EXPECT_EQ(
      posts(),
      std::vector<std::string>{
          R"(/api/v1/pump-bookings {"orgId":"org-1","customerId":"c7","date":"2024-05-02","startAt":"2024-05-02T07:00:00.000Z","hours":13.0,"volumeM3":12.5,"boomMeters":42,"notes":"Pompe 42 m"})"});
}

TEST_F(PumpUiTest, TheRequestNeedsACustomerAndKeepsItsEntriesOnFailure) {
  start({"planning.manage"});
  rig_->server.on("POST", "/api/v1/pump-bookings",
                  testsupport::LoopbackServer::sequence({LoopbackReply::json(409, R"({"message": "Planner away"})"),
                                                         LoopbackReply::json(500, "not json")}));
  openRequestSheet("2024-05-02");
  // Sending without a customer is answered on the sheet itself, and no request leaves.
  press("pump-send");
  EXPECT_EQ(textOf("pump-message"), "Choose the customer");
  EXPECT_TRUE(posts().empty());
  pickCustomer("c7");
  // Choice 0 is "Any", which sets no boom length.
  as<fw::ui::SegmentedChoice>("pump-boom")->choice(0).clicked();
  type("pump-volume", "beaucoup");
  press("pump-send");
  EXPECT_FALSE(sensitive("pump-send"));
  ASSERT_TRUE(ui_test::pumpUntil([&] { return textOf("pump-message") == "Planner away"; }));
  EXPECT_TRUE(sensitive("pump-send"));
  EXPECT_EQ(entryText("pump-volume"), "beaucoup");
  press("pump-send");
  ASSERT_TRUE(
      ui_test::pumpUntil([&] { return textOf("pump-message") == "The action failed. Pull to refresh and retry."; }));
  // Must be an ASSERT, since the checks below index into the list.
  ASSERT_EQ(posts().size(), 2u);
  // An unreadable volume and "Any" send neither key.
  EXPECT_EQ(posts()[0].find("volumeM3"), std::string::npos);
  EXPECT_EQ(posts()[0].find("boomMeters"), std::string::npos);
  EXPECT_FALSE(answer_);
}

TEST_F(PumpUiTest, AnUnparsableDayOpensOnToday) {
  start({"planning.manage"});
  openRequestSheet("not a day");
  // The expected day is today on the machine's local clock, the fallback when the day text cannot
  // be parsed.
  const Glib::DateTime now = Glib::DateTime::create_now_local();
  auto* sheet = as<app::PumpRequestSheet>("pump-request-sheet");
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->day(),
            Glib::Date(static_cast<Glib::Date::Day>(now.get_day_of_month()),
                       static_cast<Glib::Date::Month>(now.get_month()), static_cast<Glib::Date::Year>(now.get_year())));
}

namespace {

// Each booking has a different status, so one load covers every set of actions. "lost" is a status
// the section has no label for. Only b1 has a start and hours, only b2 has a pump, and p2 has no
// plate.
const char* const kDay = R"({"bookings": [
    {"id": "b1", "bookingNumber": "PB-1", "status": "pending", "customer": {"name": "Sarl Batir"},
     "startAt": "2024-05-03T07:00:00Z", "hours": 4},
    {"id": "b2", "bookingNumber": "PB-2", "status": "approved", "customer": {"name": "Cosider"}, "vehicleId": "p1",
     "vehicle": {"name": "Pompe 42"}},
    {"id": "b3", "bookingNumber": "PB-3", "status": "in_progress", "customer": {"name": "Batimetal"}},
    {"id": "b4", "bookingNumber": "PB-4", "status": "lost", "customer": {"name": "Etrhb"}}],
  "pumps": [{"id": "p1", "name": "Pompe 42", "plate": "12-345"}, {"id": "p2", "name": "Pompe 36"}]})";

// n1 belongs to b3 and is cancelled; h1 has no booking and so lands in the separate list of loose
// notes.
const char* const kNotes = R"({"notes": [
    {"id": "n1", "number": "BL-1", "bookingId": "b3", "status": "cancelled", "amountTtc": 1000},
    {"id": "h1", "number": "BL-2", "status": "issued", "amountTtc": 12542.6, "customer": {"name": "Etrhb"},
     "vehicle": {"name": "Pompe 36"}}]})";

}  // namespace

TEST_F(PumpUiTest, TheSectionShowsEachBookingWithItsActions) {
  start({"planning.schedule", "planning.manage"});
  rig_->server.on("GET", "/api/v1/pump-bookings", LoopbackReply::json(200, kDay));
  rig_->server.on("GET", "/api/v1/rental-notes", LoopbackReply::json(200, kNotes));
  openSection();
  // Notes come from their own request, so seeing h1 proves that they have arrived as well as the
  // bookings.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("pump-bon-hire-h1") != nullptr; }));
  EXPECT_TRUE(find("pump-bon-hire"));
  EXPECT_TRUE(find("pump-request"));
  EXPECT_EQ(textOf("pump-details-b1"), "PB-1 · 08:00 · \u20664\u2069 h");
  EXPECT_EQ(textOf("pump-vehicle-b1"), "Pump not chosen yet");
  EXPECT_EQ(textOf("pump-vehicle-b2"), "Pompe 42");
  EXPECT_EQ(textOf("pump-status-b1"), "Waiting for the planner");
  // An unknown status shows its raw translation key and the grey chip instead of failing or hiding
  // the booking.
  EXPECT_EQ(textOf("pump-status-b4"), "pumpStatus_lost");
  EXPECT_EQ(as<app::OpsChip>("pump-status-b4")->colour().css(), fw::ui::Color::rgb(0x9CA3AF).css());
  EXPECT_EQ(as<app::OpsChip>("pump-status-b2")->colour().css(), fw::ui::Color::rgb(0x3987E5).css());
  std::vector<std::string> shown;
  // Collects whatever exists, in booking and then action order, so the exact comparison also
  // proves which buttons are absent.
  for (const char* id : {"b1", "b2", "b3", "b4"})
    for (const char* key : {"pump-approve-", "pump-start-", "pump-done-", "pump-bon-new-", "pump-cancel-"})
      if (find(key + std::string(id))) shown.push_back(key + std::string(id));
  // Approving needs a pending booking, starting an approved one, finishing one in progress.
  // Cancelling is offered while pending or approved, and a new note for everything but pending.
  EXPECT_EQ(shown, (std::vector<std::string>{"pump-approve-b1", "pump-cancel-b1", "pump-start-b2", "pump-bon-new-b2",
                                             "pump-cancel-b2", "pump-done-b3", "pump-bon-new-b3", "pump-bon-new-b4"}));
  // The cancelled note of b3 is still shown and lets a new one be written.
  EXPECT_TRUE(find("pump-bon-b3"));
  EXPECT_EQ(textOf("bon-loose-title"), "Notes with no booking");
}

TEST_F(PumpUiTest, ApprovingAsksForThePumpAndADismissedSheetSendsNothing) {
  start({"planning.schedule"});
  rig_->server.on("GET", "/api/v1/pump-bookings", LoopbackReply::json(200, kDay));
  rig_->server.on("POST", "/api/v1/pump-bookings/b1/approve", LoopbackReply::json(200, "{}"));
  openSection();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("pump-approve-b1") != nullptr; }));
  press("pump-approve-b1");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("pump-pick-p1") != nullptr; }));
  EXPECT_EQ(textOf("pump-pick-p1-plate"), "12-345");
  host_->topModal()->close();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("pump-pick-p1") == nullptr; }));
  // Lets pending work run first; otherwise a request on its way out would not be counted yet, and
  // the check for none would prove little.
  ui_test::pumpPending();
  EXPECT_TRUE(posts().empty());
  press("pump-approve-b1");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("pump-choose-later") != nullptr; }));
  press("pump-choose-later");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return posts().size() == 1; }));
  // The first approval reloads the day and the fixed reply still says pending, so the button comes
  // back. Pressing before it is enabled again would hit the section in mid-action.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("pump-approve-b1") && sensitive("pump-approve-b1"); }));
  press("pump-approve-b1");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("pump-pick-p2") != nullptr; }));
  press("pump-pick-p2");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return posts().size() == 2; }));
  // Choosing later sends an empty object, not a null vehicle id.
  EXPECT_EQ(posts(), (std::vector<std::string>{"/api/v1/pump-bookings/b1/approve {}",
                                               R"(/api/v1/pump-bookings/b1/approve {"vehicleId":"p2"})"}));
  // Each action reloads the day.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return rig_->requestsTo("GET", "/api/v1/pump-bookings").size() == 3; }));
}

TEST_F(PumpUiTest, ACancelReasonOfTwoCharactersSendsNothingAndARefusalShowsItsMessage) {
  start({"planning.schedule"});
  rig_->server.on("GET", "/api/v1/pump-bookings", LoopbackReply::json(200, kDay));
  rig_->server.on("POST", "/api/v1/pump-bookings/b2/cancel",
                  LoopbackReply::json(409, R"({"message": "Already on site"})"));
  rig_->server.on("POST", "/api/v1/pump-bookings/b2/status", LoopbackReply::json(500, "[]"));
  openSection();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("pump-cancel-b2") != nullptr; }));
  // Returns only when the dialog has closed, which it does for a refused reason too; the
  // difference shows only in posts().
  const auto cancelWith = [&](const std::string& reason) {
    press("pump-cancel-b2");
    ASSERT_TRUE(ui_test::pumpUntil([&] { return find("pump-cancel-reason") != nullptr; }));
    as<Gtk::Entry>("pump-cancel-reason")->set_text(reason);
    press("pump-cancel-confirm");
    ASSERT_TRUE(ui_test::pumpUntil([&] { return find("pump-cancel-reason") == nullptr; }));
    ui_test::pumpPending();
  };
  // The reason is trimmed before it is measured: " ab " counts as two characters and is dropped,
  // while " Pluie " is sent as "Pluie".
  cancelWith(" ab ");
  EXPECT_TRUE(posts().empty());
  cancelWith(" Pluie ");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return snack() == "Already on site"; }));
  EXPECT_EQ(posts(), std::vector<std::string>{R"(/api/v1/pump-bookings/b2/cancel {"reason":"Pluie"})"});
  // Waits for the section to settle after the refusal, so that the busy check starts from an idle
  // state.
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("pump-start-b2") && sensitive("pump-start-b2"); }));
  EXPECT_FALSE(section_->busy());
  press("pump-start-b2");
  EXPECT_TRUE(section_->busy());
  ASSERT_TRUE(ui_test::pumpUntil([&] { return snack() == "The action failed. Pull to refresh and retry."; }));
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !section_->busy(); }));
}

TEST_F(PumpUiTest, BillingHandsTheBookingsPumpOnlyWithVehicleRightsAndLeavesTheBusyFlag) {
  for (bool readsVehicles : {true, false}) {
    SCOPED_TRACE(readsVehicles);
    std::vector<std::string> rights = {"planning.schedule"};
    if (readsVehicles) rights.push_back("vehicles.read");
    start(rights);
    rig_->server.on("GET", "/api/v1/pump-bookings", LoopbackReply::json(200, kDay));
    rig_->server.on("GET", "/api/v1/vehicles",
                    LoopbackReply::json(200, R"({"vehicles": [{"id": "p1", "name": "Pompe 42", "category": "pump",
                                                               "rentalDayRate": 45, "rentalVolumeRate": 850}]})"));
    openSection();
    if (readsVehicles) {
      // The price below comes from this vehicle list, so the press has to wait until it has been
      // requested.
      ASSERT_TRUE(ui_test::pumpUntil([&] { return rig_->requestsTo("GET", "/api/v1/vehicles").size() == 1; }));
    }
    ASSERT_TRUE(ui_test::pumpUntil([&] { return find("pump-bon-new-b2") != nullptr; }));
    ui_test::pumpPending();
    press("pump-bon-new-b2");
    ASSERT_TRUE(ui_test::pumpUntil([&] { return find("bon-sheet") != nullptr; }));
    // The section is not busy while the note sheet is open; only its own actions, such as starting
    // a booking, set the flag.
    EXPECT_FALSE(section_->busy());
    EXPECT_EQ(entryText("bon-price"), readsVehicles ? "45" : "");
    press("bon-close");
    ASSERT_TRUE(ui_test::pumpUntil([&] { return find("bon-sheet") == nullptr; }));
    press("pump-bon-hire");
    ASSERT_TRUE(ui_test::pumpUntil([&] { return find("bon-sheet") != nullptr; }));
    auto* engin = as<Gtk::ComboBoxText>("bon-pump");
    ASSERT_TRUE(engin);
    // One row is there even without vehicles; with the right to read them, p1 makes two.
    EXPECT_EQ(engin->get_model()->children().size(), readsVehicles ? 2u : 1u);
    TearDown();
    if (!readsVehicles) {
      // Still readable after TearDown(), which leaves the rig alone. Without the right, the list
      // is not even requested.
      EXPECT_TRUE(rig_->requestsTo("GET", "/api/v1/vehicles").empty());
    }
  }
}

TEST_F(PumpUiTest, TheSectionIsAbsentWithNothingToShowOrDoAndAnUnknownZonePrintsUtc) {
  start({});
  rig_->server.on("GET", "/api/v1/pump-bookings", LoopbackReply::json(200, R"({"bookings": []})"));
  openSection();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return rig_->requestsTo("GET", "/api/v1/pump-bookings").size() == 1; }));
  ui_test::pumpPending();
  // No bookings and no rights leave nothing to show, so the section hides itself completely, title
  // included.
  EXPECT_FALSE(section_->get_visible());
  EXPECT_FALSE(find("pump-title"));
  TearDown();

  start({});
  rig_->server.on("GET", "/api/v1/pump-bookings", LoopbackReply::json(200, kDay));
  openSection("Mars/Olympus");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("pump-details-b1") != nullptr; }));
  // The unknown zone falls back to UTC and prints the stored 07:00, where Algiers would give
  // 08:00. Bookings are shown without any rights, but with no actions.
  EXPECT_EQ(textOf("pump-details-b1"), "PB-1 · 07:00 · \u20664\u2069 h");
  EXPECT_FALSE(find("pump-approve-b1"));
  EXPECT_FALSE(find("pump-request"));
  TearDown();

  start({"planning.manage"});
  rig_->server.on("GET", "/api/v1/pump-bookings", LoopbackReply::json(503, "{}"));
  openSection();
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("pump-load-failed") != nullptr; }));
  EXPECT_EQ(textOf("pump-load-failed"), "Could not load. Check your connection.");
  // A failed load replaces the list with a message but leaves the request button usable.
  EXPECT_TRUE(sensitive("pump-request"));
}

TEST_F(PumpUiTest, TheSiteFieldOffersTheCustomersSitesByNameAndAnotherCustomerClearsIt) {
  start({"planning.manage", "planning.schedule"});
  rig_->server.on("GET", "/api/v1/construction-sites",
                  LoopbackReply::json(200, R"({"sites": [{"id": "s2", "name": "Zeta", "customerId": "c7"},
                                                         {"id": "s1", "name": "Alpha", "customerId": "c7"},
                                                         {"id": "s3", "name": "Beta", "customerId": "c9"}],
                                               "total": 3})"));
  rig_->server.on("POST", "/api/v1/pump-bookings", LoopbackReply::json(200, "{}"));
  openRequestSheet("2024-05-02");
  EXPECT_FALSE(find("pump-site")->is_visible()) << "no customer, no site field";
  pickCustomer("c7");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("pump-site")->is_visible(); }));
  auto* sites = as<Gtk::ComboBoxText>("pump-site");
  std::vector<std::string> offered;
  for (const auto& row : sites->get_model()->children()) {
    Glib::ustring text;
    row.get_value(0, text);
    offered.push_back(text);
  }
  // The server sends Zeta first, so the order proves sorting by name. Beta belongs to c9 and is
  // left out, and the first row stands for no site.
  EXPECT_EQ(offered, (std::vector<std::string>{"No site set", "Alpha", "Zeta"}));
  sites->set_active_id("s2");
  // Picking the same customer again must not count as a change, or the chosen site would be lost.
  pickCustomer("c7");
  EXPECT_EQ(std::string(as<Gtk::ComboBoxText>("pump-site")->get_active_id()), "s2") << "the same customer keeps it";
  press("pump-send");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return answer_.has_value(); }));
  ASSERT_EQ(posts().size(), 1u);
  EXPECT_NE(posts()[0].find(R"("constructionSiteId":"s2")"), std::string::npos);
  TearDown();
  answer_.reset();

  start({"planning.manage", "planning.schedule"});
  rig_->server.on("GET", "/api/v1/construction-sites",
                  LoopbackReply::json(200, R"({"sites": [{"id": "s2", "name": "Zeta", "customerId": "c7"}]})"));
  rig_->server.on("POST", "/api/v1/rental-notes", LoopbackReply::json(200, R"({"note": {"id": "n2"}})"));
  openNoteSheet(std::nullopt, uiVehicle("p1", "Pompe 42", 45, 850), {});
  pickCustomer("c7");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return find("bon-site")->is_visible(); }));
  as<Gtk::ComboBoxText>("bon-site")->set_active_id("s2");
  EXPECT_EQ(as<app::RentalNoteSheet>("bon-sheet")->form().siteId, "s2");
  pickCustomer("c8");
  // Checked without waiting: the site leaves the form as soon as the customer changes, so a quick
  // save cannot send c7's site with c8. The field itself hides later, as c8 has no sites.
  EXPECT_FALSE(as<app::RentalNoteSheet>("bon-sheet")->form().siteId);
  ASSERT_TRUE(ui_test::pumpUntil([&] { return !find("bon-site")->is_visible(); }));
  press("bon-save");
  ASSERT_TRUE(ui_test::pumpUntil([&] { return answer_.has_value(); }));
  ASSERT_EQ(posts().size(), 1u);
  EXPECT_EQ(posts()[0].find("constructionSiteId"), std::string::npos);
  // The pump given when opening the sheet is sent even though the list of pumps was empty.
  EXPECT_NE(posts()[0].find(R"("vehicleId":"p1","customerId":"c8")"), std::string::npos);
}
