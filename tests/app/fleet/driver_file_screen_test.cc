// The driver file's screen under Xvfb: the lock without "drivers.read", tabs against
// section cards at the 600-pixel edge, the header's fallbacks, the avatar, the licence
// chip, the rights on every section, what the contact form sends and a delete confirmed
// after its section went.
#include <gtest/gtest.h>

#include <state/state_provider.h>
#include <ui/tabs.h>
#include <nlohmann/json.hpp>

#include "app/fleet/driver_file_screen_rig.h"
#include "components/fleet_form_input.h"
#include "components/fleet_form_sheet.h"
#include "components/fleet_row_card.h"
#include "components/ops_chip.h"
#include "features/fleet/file_section_list.h"
#include "components/truck_link.h"

using drivertest::DriverScreenRig;
using fw::Json;

namespace {

// The right to read vehicles comes along because the header takes the driver's truck, and at need
// his name and phone, from the vehicles.
const std::vector<std::string> kReader = {"drivers.read", "vehicles.read"};
const std::vector<std::string> kEditor = {"drivers.read", "drivers.update", "vehicles.read"};

// The ids match the rig's screen, which is opened on "d1" of "o1". Without a phone argument the
// driver has none, which is how a header without a call button is obtained.
app::Driver driverNamed(const std::string& name, std::optional<std::string> phone = std::nullopt) {
  app::Driver d;
  d.id = "d1";
  d.organizationId = "o1";
  d.name = name;
  d.phone = std::move(phone);
  return d;
}

// The phone differs from the one in the driver's record, so the number on screen tells whether the
// header read the record or the vehicle.
app::ApiVehicle vehicleDrivenBy(const std::string& id, const std::string& driverName) {
  return app::ApiVehicle::fromJson(Json{{"id", id},
                                        {"name", "Toupie 7"},
                                        {"plate", "16123 45"},
                                        {"driver", {{"id", "d1"}, {"name", driverName}, {"phone", "+213661000111"}}}});
}

// The record and his three lists, each with one entry.
void answerAll(DriverScreenRig& rig, const std::string& name = "Karim Haddad") {
  // Built as JSON rather than pasted into a text, so that whatever name a test passes is escaped
  // properly.
  rig.answer("", 200, Json{{"driver", {{"id", "d1"}, {"name", name}, {"phone", "+213550123456"}}}}.dump());
  rig.answer("/licenses", 200,
             R"({"licenses": [{"id": "l1", "licenseNumber": "77", "licenseCategory": "CE",
                 "verificationStatus": "suspended", "expiresAt": "2031-05-01T00:00:00Z"}]})");
  rig.answer("/certifications", 200, R"({"certifications": [{"id": "c1", "certificationType": "ADR"}]})");
  rig.answer("/contacts", 200,
             R"({"contacts": [{"id": "k1", "contactName": "Nadia", "relationship": "Sister",
                 "phone": "+213770000001"}]})");
}

// Tabs are found by the key of their title, not by its wording, so this works in any language. It
// returns false when the tab does not appear in time, and callers assert on it before looking for
// the section's rows.
bool openTab(DriverScreenRig& rig, const std::string& titleKey) {
  const std::string name = "driver-file-tab-" + titleKey;
  // The tabs are laid out once the screen has its width.
  if (!rig.waitFor([&] { return rig.findAs<Gtk::ToggleButton>(name) != nullptr; })) return false;
  auto* tab = rig.findAs<Gtk::ToggleButton>(name);
  // Activating the toggle stands for the user's click; the pump that follows lets the section be
  // built before the caller goes on.
  tab->set_active(true);
  ui_test::pumpPending();
  return true;
}

// Gives nullptr when no sheet opens in time, so callers have to check the result before using the
// sheet.
app::FleetFormSheet* waitForSheet(DriverScreenRig& rig) {
  if (!rig.waitFor([&] { return rig.find("fleet-form-sheet") != nullptr; })) return nullptr;
  return rig.findAs<app::FleetFormSheet>("fleet-form-sheet");
}

}  // namespace

TEST(DriverFileScreenView, WithoutTheRightToReadItIsLockedAndAsksNothing) {
  struct Case {
    const char* name;
    std::vector<std::string> rights;
    bool listed;
    bool onAVehicle;
    const char* title;
  };
  // The title may still name the driver when the file is locked, from the drivers list first or
  // from a vehicle, but only a vehicle the user may read. The last case holds "drivers.update" and
  // is locked all the same: the right to edit does not open the file.
  for (const Case& c : {Case{"named by the drivers list", {"vehicles.read"}, true, false, "Karim"},
                        Case{"named by a vehicle", {"vehicles.read"}, false, true, "Karim V"},
                        Case{"a vehicle the user may not read", {}, false, true, "Driver file"},
                        Case{"named nowhere", {"vehicles.read", "drivers.update"}, false, false, "Driver file"}}) {
    SCOPED_TRACE(c.name);
    DriverScreenRig rig(c.rights);
    answerAll(rig);
    // The spaces around the name are there to be trimmed: the expected title is "Karim".
    if (c.listed) rig.drivers = {driverNamed("  Karim ")};
    if (c.onAVehicle) rig.vehicles = {vehicleDrivenBy("v1", "Karim V")};
    rig.open();
    ASSERT_TRUE(rig.waitShown("driver-file-locked"));
    EXPECT_TRUE(rig.waitFor([&] { return rig.text("driver-file-bar-title") == c.title; }))
        << rig.text("driver-file-bar-title");
    EXPECT_EQ(rig.find("driver-file-header"), nullptr);
    EXPECT_EQ(rig.find("driver-file-tabs"), nullptr);
    EXPECT_EQ(rig.find("file-section-list"), nullptr);
    // Lets pending work run before counting, so that a request about to start would be seen. The
    // answers are all prepared, so zero means that none was asked for.
    ui_test::pumpPending();
    EXPECT_EQ(rig.sentUnder("/api/v1/drivers"), 0u);
  }
}

TEST(DriverFileScreenView, TabsFrom600PixelsSectionCardsBelow) {
  struct Case {
    int width;
    bool tabs;
  };
  // The English titles of the seven sections, as the rig's default language is "en". The reader's
  // rights include the assignments, which is why the tab count below is seven as well.
  const std::vector<std::string> titles = {
      "Licenses", "Certifications", "Emergency contacts", "Availability", "Incidents", "Documents", "Vehicles"};
  // The two widths stand on either side of the edge: 599 still gives the cards and 600 already
  // gives the tabs.
  for (const Case& c : {Case{599, false}, Case{600, true}}) {
    SCOPED_TRACE(c.width);
    DriverScreenRig rig(kReader);
    answerAll(rig);
    app::DriverFileScreen& screen = rig.open(c.width);
    // The layout depends on the width really allocated, so the test waits for the window to reach
    // it before judging what is shown.
    ASSERT_TRUE(rig.waitFor([&] { return rig.window.get_allocated_width() == c.width; }));
    ASSERT_TRUE(rig.waitShown(c.tabs ? "driver-file-tabs" : "file-section-list"));
    ASSERT_TRUE(rig.waitFor([&] { return screen.showsTabs() == c.tabs; }));
    // The other layout must be missing altogether, not built and hidden.
    EXPECT_EQ(rig.find(c.tabs ? "file-section-list" : "driver-file-tabs"), nullptr);
    EXPECT_TRUE(rig.shows("driver-file-header"));
    if (c.tabs) {
      EXPECT_EQ(screen.tabs()->count(), 7);
      EXPECT_TRUE(rig.waitShown("df-licences-tab"));
      continue;
    }
    for (const auto& title : titles) EXPECT_TRUE(rig.shows("file-section-" + title)) << title;
    // A card opens its section above the window, titled after it.
    rig.findAs<Gtk::Button>("file-section-Availability")->clicked();
    ui_test::pumpPending();
    // The rig shows pages itself instead of following the router, so the test takes the entry the
    // click pushed, builds its page and puts that in the window.
    const auto& top = rig.router->stack().top();
    // Checked first, because there would be no page to build from an entry without a builder.
    ASSERT_TRUE(top.builder);
    Gtk::Widget* page = top.builder(*rig.router, rig.router->location());
    rig.PageWindow::show(*page, c.width, 800);
    EXPECT_EQ(rig.text("file-section-page-bar-title"), "Availability");
    EXPECT_TRUE(rig.waitShown("df-availability-tab"));
  }
}

// Whether the test lets the user read assignments, apart from his other rights.
const fw::StateProvider<bool> assignmentsShown([](fw::Ref&) { return false; });

TEST(DriverFileScreenView, TheTabsAreBuiltAgainWhenTheirNumberChanges) {
  DriverScreenRig rig(kReader);
  // This override separates the right to read assignments from "drivers.read", which the user
  // keeps. Because it watches a state, the test can change the right while the screen is open.
  rig.h.extraOverrides.push_back(
      app::canReadAssignmentsProvider.overrideWith([](fw::Ref& ref) { return ref.watch(assignmentsShown); }));
  answerAll(rig);
  app::DriverFileScreen& screen = rig.open();
  // Six rather than seven, as the state starts at false. The tabs pointer is tested first because
  // the tabs exist only once the screen has been laid out.
  ASSERT_TRUE(rig.waitFor([&] { return screen.tabs() && screen.tabs()->count() == 6; }));
  EXPECT_EQ(rig.find("driver-file-tab-dfTabAssignments"), nullptr);
  rig.container().read(assignmentsShown.notifier())->set(true);
  ASSERT_TRUE(rig.waitFor([&] { return screen.tabs() && screen.tabs()->count() == 7; }));
  EXPECT_TRUE(rig.waitShown("driver-file-tab-dfTabAssignments"));
  // After the rebuild the first section must be on screen again, not merely its tab.
  EXPECT_TRUE(rig.waitShown("df-licences-tab"));
  rig.container().read(assignmentsShown.notifier())->set(false);
  ASSERT_TRUE(rig.waitFor([&] { return screen.tabs() && screen.tabs()->count() == 6; }));
}

TEST(DriverFileScreenView, TheHeaderFallsBackOnTheListsAndTheVehicles) {
  struct Case {
    const char* name;
    bool detail;
    bool listed;
    bool listFails;
    bool onAVehicle;
    const char* shownName;  // none: the unreadable notice
    const char* phone;
    const char* truck;  // the link's vehicle, none: "No truck right now"
  };
  // Each source spells the name its own way ("Karim Haddad", "Karim L", "Karim V"), so the name
  // shown identifies the source used. The first case offers all three at once and expects the
  // record to win.
  for (const Case& c : {
           Case{"the record", true, true, false, true, "Karim Haddad", "+213550123456", "v1"},
           Case{"the record failing, the list naming him", false, true, false, false, "Karim L", nullptr, nullptr},
           Case{"both failing, a vehicle naming him", false, false, true, true, "Karim V", "+213661000111", "v1"},
           Case{"nothing naming him", false, false, false, false, nullptr, nullptr, nullptr},
       }) {
    SCOPED_TRACE(c.name);
    DriverScreenRig rig(kReader);
    answerAll(rig);
    if (!c.detail) rig.answer("", 500, R"({"message": "down"})");
    if (c.listed) rig.drivers = {driverNamed("Karim L")};
    rig.driversFail = c.listFails;
    if (c.onAVehicle) rig.vehicles = {vehicleDrivenBy("v1", "Karim V")};
    rig.open();
    if (!c.shownName) {
      ASSERT_TRUE(rig.waitShown("driver-file-unreadable"));
      // The first request is awaited before the retry is clicked, so that the second one counted
      // can only be the retry's.
      EXPECT_TRUE(rig.waitFor([&] { return rig.sent("GET", "/api/v1/drivers/d1").size() == 1; }));
      rig.findAs<Gtk::Button>("driver-file-retry")->clicked();
      EXPECT_TRUE(rig.waitFor([&] { return rig.sent("GET", "/api/v1/drivers/d1").size() == 2; }));
      EXPECT_TRUE(rig.shows("driver-no-truck"));
      EXPECT_EQ(rig.text("driver-no-truck"), "No truck right now");
      continue;
    }
    ASSERT_TRUE(rig.waitFor([&] { return rig.text("driver-identity-name") == c.shownName; }))
        << rig.text("driver-identity-name");
    EXPECT_EQ(rig.find("driver-file-unreadable"), nullptr);
    // The call button exists exactly when a phone is known. The driver from the list has none, so
    // in that case the button must be absent.
    EXPECT_EQ(rig.find("driver-identity-call") != nullptr, c.phone != nullptr);
    if (c.phone) {
      // The number is wrapped in a left-to-right isolate (U+2066 to U+2069), which keeps its
      // digits and plus sign in order inside right-to-left text. The "tel:" address opened below
      // has to carry the bare number, without these marks.
      EXPECT_EQ(rig.text("driver-identity-phone"), std::string("\u2066") + c.phone + "\u2069");
      rig.findAs<Gtk::Button>("driver-identity-call")->clicked();
      EXPECT_TRUE(rig.waitFor([&] { return !rig.openedUrls.empty(); }));
      EXPECT_EQ(rig.openedUrls, std::vector<std::string>{std::string("tel:") + c.phone});
    }
    if (c.truck) {
      // The link's name ends with the vehicle's id, so finding it already shows that the right
      // vehicle was chosen; its text then joins the name and the plate.
      auto* link = rig.findAs<app::TruckLink>(std::string("truck-link-") + c.truck);
      ASSERT_NE(link, nullptr);
      EXPECT_EQ(std::string(link->text()), "Truck: Toupie 7 \u00B7 16123 45");
    } else {
      EXPECT_TRUE(rig.shows("driver-no-truck"));
    }
    // The licence chip follows the licences list, whoever named the driver.
    EXPECT_TRUE(rig.waitShown("driver-identity-licence"));
  }
}

TEST(DriverFileScreenView, TheAvatarIsTheFirstWholeCharacterOfTheTrimmedName) {
  struct Case {
    const char* name;
    const char* avatar;
    const char* shown;
  };
  for (const Case& c : {Case{" \u00e9mile", "\u00c9", "\u00e9mile"},
                        Case{"\u0633\u064e\u0639\u064a\u062f \u0628\u0646", "\u0633\u064e",
                             "\u0633\u064e\u0639\u064a\u062f \u0628\u0646"},
                        Case{"  ", "?", "Not available"}}) {
    SCOPED_TRACE(c.name);
    DriverScreenRig rig(kReader);
    answerAll(rig, c.name);
    rig.open();
    ASSERT_TRUE(rig.waitShown("driver-identity"));
    EXPECT_EQ(rig.text("driver-identity-avatar"), c.avatar);
    EXPECT_EQ(rig.text("driver-identity-name"), c.shown);
  }
}

TEST(DriverFileScreenView, TheLicenceChipOnceTheLicencesHaveLoaded) {
  struct Case {
    const char* name;
    int status;
    const char* licences;
    const char* chip;  // none: no chip
    std::uint32_t colour;
  };
  // The colour is checked with the text, as it tells the states apart too. The expired licence has
  // no date at all, so its status alone must be enough. A failed list gives no chip, since "No
  // licence on file" would claim something that is not known.
  for (const Case& c : {
           Case{"a valid licence", 200, R"({"licenses": [{"id": "l1", "expiresAt": "2099-01-01T00:00:00Z"}]})",
                "Licence valid", 0x10B981},
           Case{"an expired one", 200, R"({"licenses": [{"id": "l1", "verificationStatus": "expired"}]})",
                "Licence expired", 0xEF4444},
           Case{"none", 200, R"({"licenses": []})", "No licence on file", 0x94A3B8},
           Case{"failing", 500, R"({"message": "down"})", nullptr, 0},
       }) {
    SCOPED_TRACE(c.name);
    DriverScreenRig rig(kReader);
    rig.answer("/licenses", c.status, c.licences);  // the first answer given for a path holds
    answerAll(rig);
    rig.open();
    ASSERT_TRUE(rig.waitShown("driver-identity"));
    ASSERT_TRUE(rig.waitFor([&] { return rig.sent("GET", "/api/v1/drivers/d1/licenses").size() == 1; }));
    if (!c.chip) {
      // The error is awaited first: while the list is still loading there is no chip either, and
      // its absence would prove nothing.
      ASSERT_TRUE(rig.waitShown("live-error"));
      EXPECT_EQ(rig.find("driver-identity-licence"), nullptr);
      continue;
    }
    ASSERT_TRUE(rig.waitShown("driver-identity-licence"));
    auto* chip = rig.findAs<app::OpsChip>("driver-identity-licence");
    EXPECT_EQ(std::string(chip->get_text()), c.chip);
    EXPECT_EQ(chip->colour(), fw::ui::Color::rgb(c.colour));
  }
}

TEST(DriverFileScreenView, ASuspendedLicenceIsNotVerifiedAndKeptWhenSavedUntouched) {
  DriverScreenRig rig(kEditor);
  answerAll(rig);
  rig.h.server.on("PATCH", "/api/v1/drivers/d1/licenses/l1", testsupport::LoopbackReply::json(200, "{}"));
  rig.open();
  ASSERT_TRUE(rig.waitShown("df-licence-l1"));
  auto* card = rig.findAs<app::FleetRowCard>("df-licence-l1");
  EXPECT_EQ(std::string(card->titleLabel().get_text()), "CE \u00B7 77");
  ASSERT_NE(card->badge(), nullptr);
  // The badge does not name the suspension, it only says that the licence is not verified. The
  // stored status is therefore not visible here, which is why the saved body is checked for it
  // below.
  EXPECT_EQ(std::string(card->badge()->get_text()), "Not verified");
  std::vector<std::string> lines;
  for (auto* line : card->detailLabels()) lines.push_back(line->get_text());
  // The time of day is dropped from "2031-05-01T00:00:00Z", and the day is isolated so that it
  // reads left to right.
  EXPECT_EQ(lines, std::vector<std::string>{"Expires: \u20662031-05-01\u2069"});

  rig.findAs<Gtk::Button>("df-licence-l1-edit")->clicked();
  app::FleetFormSheet* sheet = waitForSheet(rig);
  ASSERT_NE(sheet, nullptr);
  // Submitted without touching an input, so the body shows what the form makes of the values it
  // was opened with.
  sheet->submit();
  ASSERT_TRUE(rig.waitFor([&] { return rig.sent("PATCH", "/api/v1/drivers/d1/licenses/l1").size() == 1; }));
  const Json body = Json::parse(rig.sent("PATCH", "/api/v1/drivers/d1/licenses/l1")[0].body);
  // The form has to carry the status it was given. Sending back one derived from the "Not
  // verified" badge would silently overwrite the suspension.
  EXPECT_EQ(body.at("verificationStatus"), "suspended");
  EXPECT_EQ(body.at("licenseNumber"), "77");
  // Saved, the sheet closes and the list is read again.
  EXPECT_TRUE(rig.waitFor([&] { return rig.sent("GET", "/api/v1/drivers/d1/licenses").size() == 2; }));
  EXPECT_TRUE(rig.waitFor([&] { return rig.find("fleet-form-sheet") == nullptr; }));
}

TEST(DriverFileScreenView, EditingNeedsTheRightAndTheContactsCallButtonStays) {
  struct Section {
    const char* titleKey;
    const char* tab;
    const char* row;
  };
  // Each section with the key of its tab, the stem of its widget names and its one row; the names
  // of the buttons are made from these by adding "-add", "-edit", "-delete" or "-call".
  const Section sections[] = {{"dfTabLicenses", "df-licences", "df-licence-l1"},
                              {"dfTabCertifications", "df-certifications", "df-certification-c1"},
                              {"dfTabContacts", "df-contacts", "df-contact-k1"}};
  for (const bool editor : {false, true}) {
    SCOPED_TRACE(editor ? "with drivers.update" : "without drivers.update");
    DriverScreenRig rig(editor ? kEditor : kReader);
    answerAll(rig);
    rig.open();
    for (const Section& s : sections) {
      SCOPED_TRACE(s.tab);
      ASSERT_TRUE(openTab(rig, s.titleKey));
      const std::string row = s.row;
      ASSERT_TRUE(rig.waitShown(row));
      // Compared with the flag itself, so the same checks demand the buttons for an editor and
      // their absence for a reader.
      EXPECT_EQ(rig.shows(std::string(s.tab) + "-add"), editor);
      EXPECT_EQ(rig.shows(row + "-edit"), editor);
      EXPECT_EQ(rig.shows(row + "-delete"), editor);
      // Calling does not depend on the right to edit: the button is expected on the contact in
      // both passes, and on neither of the other rows.
      EXPECT_EQ(rig.shows(row + "-call"), std::string(s.tab) == "df-contacts");
      // Every action on one line, at the end of the card.
      auto* card = rig.findAs<app::FleetRowCard>(row);
      // An action that wrapped to a second line would have a larger y than the first one, so equal
      // positions mean a single line.
      const auto actions = card->actions().get_children();
      for (auto* action : actions)
        EXPECT_EQ(action->get_allocation().get_y(), actions.front()->get_allocation().get_y());
    }
  }
}

TEST(DriverFileScreenView, PhonesAndDaysInTheRowsReadLeftToRight) {
  DriverScreenRig rig(kReader, "ar");
  rig.answer("/certifications", 200,
             R"({"certifications": [{"id": "c2", "certificationType": "ADR", "expiresAt": "2026-11-30"}]})");
  answerAll(rig);
  rig.open();
  ASSERT_TRUE(openTab(rig, "dfTabCertifications"));
  ASSERT_TRUE(rig.waitShown("df-certification-c2"));
  std::vector<std::string> lines;
  for (auto* line : rig.findAs<app::FleetRowCard>("df-certification-c2")->detailLabels())
    lines.push_back(line->get_text());
  ASSERT_EQ(lines.size(), 1u);
  // Only the isolated date is searched for, because the words around it are in Arabic. The phone
  // further down makes up its whole line and is compared exactly.
  EXPECT_NE(lines[0].find("\u20662026-11-30\u2069"), std::string::npos) << lines[0];
  ASSERT_TRUE(openTab(rig, "dfTabContacts"));
  ASSERT_TRUE(rig.waitShown("df-contact-k1"));
  lines.clear();
  for (auto* line : rig.findAs<app::FleetRowCard>("df-contact-k1")->detailLabels()) lines.push_back(line->get_text());
  EXPECT_EQ(lines, std::vector<std::string>{"\u2066+213770000001\u2069"});
}

TEST(DriverFileScreenView, AContactPhoneIsSentInItsInternationalFormOrRefused) {
  struct Case {
    const char* typed;
    const char* sent;  // none: refused before anything is sent
  };
  // The first number is typed in its national form: the spaces go and the leading 0 gives way to
  // +213, so "0550 12 34 56" becomes "+213550123456". "123" cannot be turned into such a number.
  for (const Case& c : {Case{"0550 12 34 56", "+213550123456"}, Case{"123", nullptr}}) {
    SCOPED_TRACE(c.typed);
    DriverScreenRig rig(kEditor);
    answerAll(rig);
    rig.h.server.on("POST", "/api/v1/drivers/d1/contacts", testsupport::LoopbackReply::json(201, "{}"));
    rig.open();
    ASSERT_TRUE(openTab(rig, "dfTabContacts"));
    ASSERT_TRUE(rig.waitShown("df-contacts-add"));
    rig.findAs<Gtk::Button>("df-contacts-add")->clicked();
    app::FleetFormSheet* sheet = waitForSheet(rig);
    ASSERT_NE(sheet, nullptr);
    sheet->input("name")->setText("Nadia");
    sheet->input("phone")->setText(c.typed);
    sheet->submit();
    if (!c.sent) {
      // Waits for the saving to be over as well as for the message, so that the check for no
      // request is made once the submission has run its course.
      ASSERT_TRUE(rig.waitFor([&] { return !sheet->saving() && !sheet->errorLine().empty(); }));
      EXPECT_EQ(sheet->errorLine(), "Not a dialable number. Try 0550 12 34 56.");
      EXPECT_TRUE(rig.sent("POST", "/api/v1/drivers/d1/contacts").empty());
      continue;
    }
    ASSERT_TRUE(rig.waitFor([&] { return rig.sent("POST", "/api/v1/drivers/d1/contacts").size() == 1; }));
    const Json body = Json::parse(rig.sent("POST", "/api/v1/drivers/d1/contacts")[0].body);
    EXPECT_EQ(body.at("phone"), c.sent);
    EXPECT_EQ(body.at("contactName"), "Nadia");
  }
}

TEST(DriverFileScreenView, ADeleteIsSentOnlyWhileItsSectionIsShown) {
  for (const bool closedFirst : {false, true}) {
    SCOPED_TRACE(closedFirst ? "the file closed before the answer" : "still shown");
    DriverScreenRig rig(kEditor);
    answerAll(rig);
    rig.h.server.on("DELETE", "/api/v1/drivers/d1/certifications/c1", testsupport::LoopbackReply::json(204, ""));
    rig.open();
    ASSERT_TRUE(openTab(rig, "dfTabCertifications"));
    ASSERT_TRUE(rig.waitShown("df-certification-c1-delete"));
    // The first load is awaited before anything is deleted, so that a second request for the list
    // can only be the reading that follows the delete.
    ASSERT_TRUE(rig.waitFor([&] { return rig.sent("GET", "/api/v1/drivers/d1/certifications").size() == 1; }));
    // This click only opens the confirmation; nothing may be sent before "confirm" is clicked.
    rig.findAs<Gtk::Button>("df-certification-c1-delete")->clicked();
    ASSERT_TRUE(rig.waitShown("confirm"));
    // The page is destroyed while the question is still open. The question outlives it, so its
    // button can still be clicked, and the answer then reaches code whose section is gone.
    if (closedFirst) rig.leave();
    rig.findAs<Gtk::Button>("confirm")->clicked();
    // Waiting for the detached work to end is what gives the zero below its meaning: without it, a
    // request that was merely late would be missed.
    ASSERT_TRUE(rig.waitFor([] { return fw::detachedTasksRunning() == 0; }));
    ui_test::pumpPending();
    // The same confirmation sends one delete while the section stands and none once it has gone.
    EXPECT_EQ(rig.sent("DELETE", "/api/v1/drivers/d1/certifications/c1").size(), closedFirst ? 0u : 1u);
    if (!closedFirst) {
      EXPECT_TRUE(rig.waitFor([&] { return rig.sent("GET", "/api/v1/drivers/d1/certifications").size() == 2; }));
      EXPECT_EQ(rig.host.snackBars().text(), "Deleted.");
    }
  }
}
