// The truck card: its chips by rule (without a window), and under Xvfb its buttons by
// tracker state and right, its title, plate and driver chip; the truck link and the
// coordinates in French and Arabic.
#include <gtest/gtest.h>

#include <clocale>
#include <nlohmann/json.hpp>

#include "app/fleet/fleet_screen_rig.h"
#include "base/time/rtl_text.h"
#include "components/fixed_style.h"
#include "components/mono_coords.h"
#include "components/truck_link.h"
#include "features/fleet/overview_labels.h"
#include "features/fleet/status_chip.h"
#include "features/fleet/truck_card_texts.h"
#include "features/fleet/truck_row_card.h"

using app::FleetGps;
using app::FleetRow;
using fleettest::FleetRig;
using fw::Json;

namespace {

// The ages expected below are measured from this instant: a fix at 11:01 UTC is 59 minutes old.
const Glib::DateTime kNow = Glib::DateTime::create_utc(2025, 6, 30, 12, 0, 0);

// Wraps expected text in the same invisible direction marks the screens add; without them the
// comparison would fail on strings that look alike.
std::string ltr(const std::string& text) { return app::isolateLeftToRight(text); }

// FleetRow::of gets no tracker data here, so the tracker state and the position are written over
// its result. This lets a case set any pairing of state, speed and fix time directly. An empty or
// unreadable fixTime is allowed and is what some cases test.
FleetRow rowWith(FleetGps gps, double speed, std::string fixTime, Json vehicle = Json{{"id", "v1"}}) {
  FleetRow row = FleetRow::of(app::ApiVehicle::fromJson(vehicle), {}, nullptr, nullptr);
  row.gps = gps;
  app::VehicleLocation location;
  location.latitude = 36;
  location.speedKmh = speed;
  location.fixTime = std::move(fixTime);
  row.location = location;
  return row;
}

}  // namespace

TEST(TruckCardChips, TrackerChipBySpeedAndFixAge) {
  struct Case {
    const char* name;
    FleetGps gps;
    double speed;
    std::string fix;
    std::string text;
  };
  // A speed appears only above 5 km/h and is rounded to the nearest whole number: 5.0 shows none,
  // 5.4 shows 5, 5.5 shows 6. Ages are cut down, not rounded: 59 min 59 s stays 59 min and 47 h 59
  // min stays 47 h. Hours run up to 48, which becomes 2 days. Less than a minute, or a fix later
  // than now, reads "just now", and an unreadable or empty time leaves out the age.
  const std::vector<Case> cases = {
      {"5.0 km/h", FleetGps::connected, 5.0, "", "Connected"},
      {"5.4 km/h", FleetGps::connected, 5.4, "", "Connected · 5 km/h"},
      {"5.5 km/h", FleetGps::connected, 5.5, "", "Connected · 6 km/h"},
      {"59 min", FleetGps::offline, 0, "2025-06-30T11:01:00Z", "Offline · 59 min"},
      {"59 min 59 s", FleetGps::offline, 0, "2025-06-30T11:00:01Z", "Offline · 59 min"},
      {"47 h 59 min", FleetGps::offline, 0, "2025-06-28T12:01:00Z", "Offline · 47 h"},
      {"48 h", FleetGps::offline, 0, "2025-06-28T12:00:00Z", "Offline · " + ltr("2 d")},
      {"30 s", FleetGps::offline, 0, "2025-06-30T11:59:30Z", "Offline · just now"},
      {"in the future", FleetGps::offline, 0, "2025-06-30T13:00:00Z", "Offline · just now"},
      {"unparsable fix", FleetGps::offline, 0, "yesterday", "Offline"},
      {"no fix time", FleetGps::offline, 0, "", "Offline"},
      {"no tracker", FleetGps::none, 0, "", "No tracker"},
      {"unknown", FleetGps::unknown, 0, "", "GPS tracker"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::gpsChipLook(rowWith(c.gps, c.speed, c.fix), "en", kNow).text, c.text);
  }
  // The tone follows the tracker state, so an unreadable fix time still gives amber.
  EXPECT_EQ(app::gpsChipLook(rowWith(FleetGps::offline, 0, "x"), "en", kNow).tone, app::FleetTone::amber);
  EXPECT_EQ(app::gpsChipLook(rowWith(FleetGps::connected, 9, ""), "en", kNow).tone, app::FleetTone::green);
}

// Inside Arabic a speed or an age keeps the order of its Arabic words: isolated by its
// own first strong letter, never forced left to right ("كم/سا 96"), its unit the one
// every screen writes.
TEST(TruckCardChips, ArabicCountsReadInTheirOwnDirection) {
  // U+2068 opens an isolated run whose direction comes from its first strong letter, and U+2069
  // closes it. U+2066, searched for below, would force the run left to right.
  const std::string first = "\u2068", pop = "\u2069";
  const std::string speed = app::gpsChipLook(rowWith(FleetGps::connected, 96, ""), "ar", kNow).text;
  EXPECT_NE(speed.find(first + "96 كم/سا" + pop), std::string::npos) << speed;
  EXPECT_EQ(speed.find("\u2066"), std::string::npos) << speed;
  const std::string age = app::gpsChipLook(rowWith(FleetGps::offline, 0, "2025-06-30T11:01:00Z"), "ar", kNow).text;
  EXPECT_NE(age.find(first), std::string::npos) << age;
  EXPECT_EQ(age.find("\u2066"), std::string::npos) << age;
  EXPECT_NE(age.find(first + "59 د" + pop), std::string::npos) << age;
  // In French the same chip carries no marks at all, so the whole text can be compared exactly.
  EXPECT_EQ(app::gpsChipLook(rowWith(FleetGps::connected, 96, ""), "fr", kNow).text, "Connecté · 96 km/h");
}

TEST(TruckCardChips, PapersAndDriverChips) {
  FleetRow row = rowWith(FleetGps::connected, 0, "");
  // Even with the right, a row without a papers status gets no chip.
  EXPECT_FALSE(app::papersChipLook(row, true, "en"));
  // The three counts differ from each other, so a chip that took its number from the wrong one
  // would show it.
  row.papers = app::VehiclePapersStatus::fromJson(
      Json{{"vehicleId", "v1"}, {"worst", "valid"}, {"expired", 2}, {"expiring", 1}, {"missing", 3}});
  // Now the papers are there but the right is not, and there is still no chip.
  EXPECT_FALSE(app::papersChipLook(row, false, "en"));
  struct Case {
    const char* worst;
    std::string text;
    app::FleetTone tone;
  };
  for (const auto& c : std::vector<Case>{{"valid", "Papers OK", app::FleetTone::green},
                                         {"expired", "2 expired", app::FleetTone::red},
                                         {"missing", "3 missing", app::FleetTone::grey},
                                         {"expiring", "1 expiring soon", app::FleetTone::amber}}) {
    SCOPED_TRACE(c.worst);
    // Only worst changes while the counts stay. It alone picks the text, the count shown and the
    // tone, so "valid" reads "Papers OK" although two papers are counted as expired.
    row.papers->worst = c.worst;
    const auto look = app::papersChipLook(row, true, "en");
    ASSERT_TRUE(look);
    EXPECT_EQ(look->text, c.text);
    EXPECT_EQ(look->tone, c.tone);
  }
  EXPECT_EQ(app::driverChipLook(row, "en").text, "No driver");
  // A linked driver with a blank name is not the same as no driver: the chip shows a dash.
  row.vehicle.driver = app::VehicleDriverRef{"d1", "  ", std::nullopt};
  EXPECT_EQ(app::driverChipLook(row, "en").text, "—");
  // The name is trimmed for display.
  row.vehicle.driver->name = " Karim ";
  EXPECT_EQ(app::driverChipLook(row, "en").text, "Karim");
  EXPECT_EQ(app::driverChipLook(row, "en").tone, app::FleetTone::blue);
}

TEST(OverviewLabels, StatusKeysAndPaperChips) {
  EXPECT_STREQ(app::vehicleStatusLabelKey("available"), "dashStatusAvailable");
  EXPECT_STREQ(app::vehicleStatusLabelKey("out_of_service"), "dashStatusOutOfService");
  // Statuses match exactly: another case, an empty text or hyphens for underscores all give the
  // "unset" label.
  for (const char* other : {"Available", "", "out-of-service"})
    EXPECT_STREQ(app::vehicleStatusLabelKey(other), "dashStatusUnset");
  const app::CalendarDay today{std::chrono::year(2025), std::chrono::month(6), std::chrono::day(30)};
  // No document id is set, which would make isMissing() true for the expiring papers. The chips
  // still read as expiring, so paperChip goes by status and date.
  auto paper = [](std::string status, std::optional<std::string> expires) {
    app::VehiclePaper p;
    p.status = std::move(status);
    p.expiresAt = std::move(expires);
    return p;
  };
  struct Case {
    app::VehiclePaper paper;
    app::PaperChip chip;
  };
  // An expiring paper without a date cannot show a countdown, so it reads "Valid" but stays amber.
  // 12 July is 1 day to 1 July plus 11 more, so 12, and its time of day does not count. One day
  // takes the singular, and 0 becomes "Expires today".
  const std::vector<Case> cases = {
      {paper("valid", std::nullopt), {"Valid", app::kStatusGreen}},
      {paper("expiring", std::nullopt), {"Valid", app::kStatusAmber}},
      {paper("expiring", "2025-06-30"), {"Expires today", app::kStatusAmber}},
      {paper("expiring", "2025-07-01"), {"Expires in 1 day", app::kStatusAmber}},
      {paper("expiring", "2025-07-12T08:00:00Z"), {"Expires in 12 days", app::kStatusAmber}},
      {paper("expired", "2025-01-01"), {"Expired", app::kStatusRed}},
      {paper("missing", std::nullopt), {"Missing", app::kStatusGrey}},
  };
  for (const auto& c : cases) EXPECT_EQ(app::paperChip(c.paper, "en", today), c.chip) << c.chip.label;
}

TEST(TruckRowCardView, ButtonsByStateAndRight) {
  struct Case {
    const char* name;
    FleetGps gps;
    std::vector<std::string> rights;
    bool map;
    bool play;
  };
  // A button needs both a tracker and its right. "none" hides the two buttons whatever the rights,
  // while "unknown" keeps them. gps.live.read opens the map; gps.events.read alone is enough for
  // playback.
  const std::vector<Case> cases = {
      {"none, every right", FleetGps::none, {"gps.live.read", "gps.history.read"}, false, false},
      {"unknown, every right", FleetGps::unknown, {"gps.live.read", "gps.history.read"}, true, true},
      {"connected, map only", FleetGps::connected, {"gps.live.read"}, true, false},
      {"offline, playback only", FleetGps::offline, {"gps.events.read"}, false, true},
      {"connected, no right", FleetGps::connected, {}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rights are fixed when the rig is built, so each case needs its own; that also undoes the
    // navigation of the case before.
    FleetRig rig(c.rights);
    const auto held = rig.container().read(app::routeAccessProvider).heldKeys;
    const FleetRow row = rowWith(c.gps, 0, "", Json{{"id", "v/1"}, {"name", "Toupie 7"}, {"plate", "16123 45"}});
    // A managed widget belongs to the container it is added to, so the card is not deleted here.
    auto* card = Gtk::make_managed<app::TruckRowCard>(rig.container(), held, *rig.router, row, false, "en", kNow);
    rig.show(*card);
    EXPECT_EQ(rig.find("fleet-map-v/1") != nullptr, c.map);
    EXPECT_EQ(rig.find("fleet-play-v/1") != nullptr, c.play);
    // The row carries no papers status, so there is nothing for a papers button to open.
    EXPECT_FALSE(rig.find("fleet-papers-v/1"));
    if (c.map) {
      rig.findAs<Gtk::Button>("fleet-map-v/1")->clicked();
      EXPECT_EQ(rig.path(), "/map");
      // The slash in the id survives the trip through the query: the router gives back "v/1"
      // whole.
      EXPECT_EQ(rig.router->location().queryParameter("vehicle"), "v/1");
    }
  }
}

TEST(TruckRowCardView, TitlePlateDriverAndTap) {
  FleetRig rig({"drivers.read", "vehicles.read"});
  const auto held = rig.container().read(app::routeAccessProvider).heldKeys;
  struct Case {
    Json vehicle;
    std::string title;
    bool plate;
  };
  // The title is the name, else the plate, else the first 8 characters of the id, so
  // "0123456789ab" becomes "01234567". The plate gets its own label only when a name has taken the
  // title; otherwise it would appear twice.
  const std::vector<Case> cases = {
      {{{"id", "v1"}, {"name", "Toupie 7"}, {"plate", "16123 45"}}, "Toupie 7", true},
      {{{"id", "v1"}, {"plate", "16123 45"}}, "16123 45", false},
      {{{"id", "v1"}}, "v1", false},
      {{{"id", "0123456789ab"}}, "01234567", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const FleetRow row = FleetRow::of(app::ApiVehicle::fromJson(c.vehicle), {}, nullptr, nullptr);
    auto* card = Gtk::make_managed<app::TruckRowCard>(rig.container(), held, *rig.router, row, true, "en", kNow);
    rig.show(*card);
    const std::string id = row.vehicle.id;
    EXPECT_EQ(rig.findAs<Gtk::Label>("fleet-truck-title-" + id)->get_text(), c.title);
    EXPECT_EQ(rig.find("fleet-truck-plate-" + id) != nullptr, c.plate);
    if (c.plate) {
      // The plate is set left to right on the widget itself, so a right-to-left screen does not
      // reorder its groups of digits.
      EXPECT_EQ(rig.find("fleet-truck-plate-" + id)->get_direction(), Gtk::TEXT_DIR_LTR);
    }
  }
  // A linked driver: tappable with the right to open drivers, a plain chip without.
  FleetRow row = FleetRow::of(
      app::ApiVehicle::fromJson(Json{{"id", "v2"}, {"name", "T"}, {"driver", {{"id", "d1"}, {"name", "Karim"}}}}), {},
      nullptr, nullptr);
  auto* card = Gtk::make_managed<app::TruckRowCard>(rig.container(), held, *rig.router, row, true, "en", kNow);
  rig.show(*card);
  EXPECT_TRUE(rig.find("fleet-driver-open-v2"));
  EXPECT_EQ(rig.findAs<app::FleetStatusChip>("fleet-driver-v2")->text(), "Karim");
  // Opening the card goes to the truck's own page, not the driver's, although the driver chip is
  // tappable too.
  card->open();
  EXPECT_EQ(rig.path(), "/vehicles/v2");

  // The same row is shown with drivers.read taken away, so a difference in the chip can come only
  // from the rights.
  FleetRig locked({"vehicles.read"});
  const auto lockedHeld = locked.container().read(app::routeAccessProvider).heldKeys;
  auto* plain =
      Gtk::make_managed<app::TruckRowCard>(locked.container(), lockedHeld, *locked.router, row, true, "en", kNow);
  locked.show(*plain);
  EXPECT_FALSE(locked.find("fleet-driver-open-v2"));
  EXPECT_TRUE(locked.find("fleet-driver-v2"));
}

TEST(TruckLinkView, NamesChevronAndTapInFrenchAndArabic) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // A copy is needed because a later setlocale call may overwrite the text the returned pointer
  // leads to.
  const std::string previous = old ? old : "C";
  // French writes decimals with a comma, which would show up in the coordinates if they followed
  // the locale. When the locale is not installed, setlocale returns null and changes nothing, and
  // the test still runs its other checks.
  const bool french = std::setlocale(LC_ALL, "fr_FR.UTF-8") != nullptr;
  struct Case {
    const char* language;
    std::vector<std::string> rights;
    std::optional<std::string> label;
    std::optional<std::string> prefix;
    std::string text;
    bool tappable;
  };
  // A given label goes before the vehicle's name and plate; a blank one counts as none. In Arabic
  // only the label or name is isolated, and the prefix stays outside so that it follows the
  // sentence. Without vehicles.read the text is still shown but cannot be tapped.
  const std::vector<Case> cases = {
      {"en", {"vehicles.read"}, "M-12", "Truck:", "Truck: M-12", true},
      {"en", {"vehicles.read"}, std::nullopt, std::nullopt, "Toupie 7 · 16123 45", true},
      {"fr", {}, "  ", std::nullopt, "Toupie 7 · 16123 45", false},
      // Inside Arabic the name and plate keep their order.
      {"ar", {"vehicles.read"}, "M-12", std::nullopt, ltr("M-12"), true},
      {"ar", {"vehicles.read"}, std::nullopt, "الشاحنة:", "الشاحنة: " + ltr("Toupie 7 · 16123 45"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.text);
    // The direction is set before the rig and its widgets are created, and it lasts for this case
    // only.
    ui_test::DirectionGuard direction(std::string(c.language) == "ar" ? Gtk::TEXT_DIR_RTL : Gtk::TEXT_DIR_LTR);
    FleetRig rig(c.rights, c.language);
    // The list is filled before the link is built, since the cases without a label take their name
    // and plate from it.
    rig.vehicles = {app::ApiVehicle::fromJson(Json{{"id", "v7"}, {"name", "Toupie 7"}, {"plate", "16123 45"}})};
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
    auto* link = Gtk::make_managed<app::TruckLink>(rig.container(), *rig.router, "v7", c.label, std::nullopt, c.prefix);
    auto* coords = Gtk::make_managed<app::MonoCoords>(36.75, 3.0588);
    box->pack_start(*link, Gtk::PACK_SHRINK);
    box->pack_start(*coords, Gtk::PACK_SHRINK);
    rig.show(*box);
    // The text is waited for because a link without a label can show the name only once the
    // vehicle list has arrived.
    ASSERT_TRUE(rig.waitFor([&] { return link->text() == c.text; })) << link->text();
    EXPECT_EQ(link->tappable(), c.tappable);
    EXPECT_EQ(link->showsChevron(), c.tappable);
    // Five decimals, padded with zeros, so 3.0588 becomes 3.05880. The decimal point must hold
    // under the French locale as well.
    EXPECT_EQ(coords->get_text(), "36.75000, 3.05880");
    EXPECT_EQ(coords->get_direction(), Gtk::TEXT_DIR_LTR);
    link->clicked();
    // A link that cannot be tapped ignores the click, so the rig stays on its starting page.
    EXPECT_EQ(rig.path(), c.tappable ? "/vehicles/v7" : "/home");
  }
  // A vehicle missing from the list, without a label.
  FleetRig rig({"vehicles.read"}, "fr");
  // With neither a label nor a vehicle in the list, a general phrase stands in, and the raw id is
  // not shown.
  auto* missing = Gtk::make_managed<app::TruckLink>(rig.container(), *rig.router, "gone");
  rig.show(*missing);
  EXPECT_TRUE(rig.waitFor([&] { return missing->text() == "Ouvrir le camion"; }));
  // The locale belongs to the whole process, so it is put back before the skip below, which leaves
  // the function at once.
  std::setlocale(LC_ALL, previous.c_str());
  if (!french) GTEST_SKIP() << "no French locale: the coordinates were checked in the C locale only";
}

// Each chip is tinted in its own tone: its text and glyph in the tone's colour, and chips
// of two tones side by side keep theirs; a dark theme gives the tone's dark colour.
TEST(FleetStatusChipView, TextAndGlyphTakeTheirTonesColour) {
  const std::vector<app::FleetTone> tones = {app::FleetTone::blue, app::FleetTone::green, app::FleetTone::amber,
                                             app::FleetTone::red, app::FleetTone::grey};
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    FleetRig rig({"vehicles.read"});
    auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 4);
    std::vector<app::FleetStatusChip*> chips;
    for (app::FleetTone tone : tones) {
      auto* chip = Gtk::make_managed<app::FleetStatusChip>(U'\uE001', "Chip", tone);
      line->pack_start(*chip, Gtk::PACK_SHRINK);
      chips.push_back(chip);
    }
    // A dark theme is one whose text is light.
    if (dark) app::applyFixedStyle(*line, "* { color: #F8FAFC; }");
    rig.show(*line);
    // Both sides go through Gdk::RGBA's to_string, so a colour written in CSS and one computed by
    // GTK can be compared as text.
    auto colourOf = [](Gtk::Widget& w) { return w.get_style_context()->get_color(w.get_state_flags()).to_string(); };
    // Takes the tone from the chip itself, so the check follows what each chip holds and not its
    // place in the list.
    auto wanted = [dark](app::FleetStatusChip* chip) {
      return Gdk::RGBA(app::toneColour(chip->tone(), dark).css()).to_string();
    };
    // Styles may take effect a little after the window is shown. Waiting for the first chip is
    // enough to start; the loop then checks them all without waiting.
    ASSERT_TRUE(rig.waitFor([&] { return colourOf(chips.front()->label()) == wanted(chips.front()); }))
        << colourOf(chips.front()->label());
    for (app::FleetStatusChip* chip : chips) {
      const std::string want = wanted(chip);
      EXPECT_EQ(colourOf(chip->label()), want);
      // Counting the glyphs keeps the check honest: in a chip without an icon the inner loop would
      // compare nothing and still pass.
      int glyphs = 0;
      for (Gtk::Widget* child : chip->get_children())
        if (auto* glyph = dynamic_cast<fw::ui::Icon*>(child)) {
          ++glyphs;
          EXPECT_EQ(colourOf(*glyph), want);
        }
      EXPECT_EQ(glyphs, 1);
    }
  }
}
