// The drivers screen and its dialog under Xvfb against a loopback server: the rights
// against the buttons, the search, the cards, every save path of the dialog with its
// remembered steps, the contact imports on a desktop, and the delete.
#include <gtest/gtest.h>

#include <text/trimmed_text.h>

#include <nlohmann/json.hpp>

#include "app/fleet/drivers_screen_rig.h"

using driverstest::DriversRig;
using fw::Json;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;

namespace {

// The rights are plain strings handed to the rig. A manager holds all four, so a test using it
// sees each button and field unless the test takes something else away.
const std::vector<std::string> kManager = {"drivers.read", "drivers.create", "drivers.update", "drivers.delete"};
// This set lacks "drivers.update", which is what hides the account e-mail and the licence section
// in the add dialog.
const std::vector<std::string> kCreator = {"drivers.read", "drivers.create"};

// Builds a driver as the list would hold it. An e-mail or phone left out stays nullopt, which the
// screen treats as absent. The organisation "o1" is also the orgId that the create requests below
// carry.
app::Driver driverOf(std::string id, std::string name, std::optional<std::string> email = std::nullopt,
                     std::optional<std::string> phone = std::nullopt) {
  app::Driver d;
  d.id = std::move(id);
  d.organizationId = "o1";
  d.name = std::move(name);
  d.accountEmail = std::move(email);
  d.phone = std::move(phone);
  return d;
}

// Puts each request on its own line with a closing newline, so one comparison checks the number,
// the order and the bodies of the requests, and a failure prints them all.
std::string joinedWrites(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) text += l + "\n";
  return text;
}

const std::string kDrivers = "/api/v1/drivers";

}  // namespace

// Each right brings its own button. The read-only mark appears just for the reader who can neither
// add, edit nor delete: holding "drivers.delete" alone is enough to remove it. Without an
// effective organisation the add button stays visible but cannot be pressed, while edit and delete
// are untouched.
TEST(DriversScreen, TheRightsDecideTheButtons) {
  struct Case {
    const char* name;
    std::vector<std::string> rights;
    bool noOrganisation;
    bool add;
    bool addEnabled;
    bool edit;
    bool remove;
    bool readOnly;
  };
  const Case cases[] = {
      {"every right", kManager, false, true, true, true, true, false},
      {"reading only", {"drivers.read"}, false, false, false, false, false, true},
      {"creating without an organisation", kManager, true, true, false, true, true, false},
      {"deleting only", {"drivers.read", "drivers.delete"}, false, false, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DriversRig rig(c.rights);
    // The overrides are swapped before openList, because that call fetches the container the
    // screen reads its providers from.
    if (c.noOrganisation) rig.withoutOrganisation();
    rig.drivers = {driverOf("d1", "Karim")};
    rig.openList();
    ASSERT_TRUE(rig.waitShown("driver-d1"));
    EXPECT_EQ(rig.shows("drivers-add"), c.add);
    // find gives nullptr for a widget that is absent, so the sensitivity is read just in the cases
    // where the button is expected.
    if (c.add) {
      EXPECT_EQ(rig.find("drivers-add")->get_sensitive(), c.addEnabled);
    }
    EXPECT_EQ(rig.shows("driver-d1-edit"), c.edit);
    EXPECT_EQ(rig.shows("driver-d1-delete"), c.remove);
    EXPECT_EQ(rig.shows("driver-d1-readonly"), c.readOnly);
  }
}

// Three drivers cover the ways to match: by name and id, by id alone ("x-samir-2" is named
// Yacine), and a driver with no name. The mixed case of "d-KAR" shows that ids are compared
// without regard to case too.
TEST(DriversScreen, SearchTrimsAndLowersAndFindsByNameOrId) {
  DriversRig rig(kManager);
  app::Driver withTrucks = driverOf("d-KAR", "Karim Benali", "karim@fleet.dz");
  // The second vehicle has neither name nor plate, so its label falls back to its id, "v2".
  withTrucks.vehicles = {{"v1", "Mixer 3", "123-45"}, {"v2", "", std::nullopt}};
  rig.drivers = {withTrucks, driverOf("x-samir-2", "Yacine"), driverOf("nameless-7", "")};
  app::DriversScreen& screen = rig.openList();
  ASSERT_TRUE(rig.waitShown("driver-nameless-7"));
  EXPECT_EQ(rig.text("driver-nameless-7-title"), "nameless-7");
  // The e-mail takes the first line and the vehicles the second: name and plate are joined by " ·
  // ", vehicles by " / ".
  EXPECT_EQ(rig.text("driver-d-KAR-subtitle"), "karim@fleet.dz\nMixer 3 · 123-45 / v2");
  // With no e-mail, phone or vehicle the subtitle label is not built at all, rather than built
  // empty.
  EXPECT_EQ(rig.find("driver-x-samir-2-subtitle"), nullptr);

  struct Step {
    const char* typed;
    std::vector<std::string> shown;
  };
  const Step steps[] = {
      {"  KARIM ", {"driver-d-KAR"}},
      {" SAMIR", {"driver-x-samir-2"}},  // found by its id
      {"kar", {"driver-d-KAR"}},         // the name and the id both hold it: listed once
      {"", {"driver-d-KAR", "driver-x-samir-2", "driver-nameless-7"}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.typed);
    rig.findAs<Gtk::Entry>("drivers-search")->set_text(s.typed);
    ui_test::pumpPending();
    // The expected query is worked out the same way for each step: "  KARIM " is lowered to "
    // karim " and trimmed to "karim". The blanks inside a longer text would stay.
    EXPECT_EQ(screen.query(), fw::trimmedText(Glib::ustring(s.typed).lowercase().raw()));
    ASSERT_TRUE(rig.waitShown(s.shown.front()));
    std::vector<std::string> cards;
    // The prefix also matches the parts of a card, such as "driver-d-KAR-title", so just the three
    // exact card names are kept. The comparison checks their order as well, which must be that of
    // rig.drivers. A driver added to this test must be added to the condition too.
    for (const auto& name : fleettest::namesUnder(rig.host, "driver-"))
      if (name == "driver-d-KAR" || name == "driver-x-samir-2" || name == "driver-nameless-7") cards.push_back(name);
    EXPECT_EQ(cards, s.shown);
  }
  // A search without a match has its own message, different from that of a list that is empty to
  // begin with.
  rig.findAs<Gtk::Entry>("drivers-search")->set_text("nobody");
  ASSERT_TRUE(rig.waitShown("live-empty"));
  EXPECT_EQ(rig.text("live-empty-message"), "No drivers match this search.");

  // A press on a card opens the driver's file, for a reader.
  rig.findAs<Gtk::Entry>("drivers-search")->set_text("");
  ASSERT_TRUE(rig.press("driver-d-KAR"));
  // The id goes into the path with its case kept, although the search lowers it.
  EXPECT_EQ(rig.router->location().path(), "/more/drivers/d-KAR");
}

TEST(DriversScreen, EmptyListsSayWhetherOneMayAdd) {
  // The hint to add a driver depends on "drivers.create": the second set of rights holds just
  // "drivers.update" and gets the shorter line.
  for (const auto& [rights, text] : {std::pair{kManager, "No drivers yet. Add the first one."},
                                     std::pair{std::vector<std::string>{"drivers.update"}, "No drivers yet."}}) {
    DriversRig rig(rights);
    rig.openList();
    ASSERT_TRUE(rig.waitShown("live-empty"));
    EXPECT_EQ(rig.text("live-empty-message"), text);
  }
  // Without "drivers.read" a card takes no press.
  DriversRig rig({"drivers.update"});
  rig.drivers = {driverOf("d1", "Karim")};
  rig.openList();
  // The press itself succeeds, so the card is there. The path then has to be still the one the
  // router started with.
  ASSERT_TRUE(rig.press("driver-d1"));
  EXPECT_EQ(rig.router->location().path(), "/more/drivers");
}

// Creating needs no second step here: name and phone travel in the one POST. The name loses its
// outer blanks, and the local number "0555 12 34 56" has its leading 0 replaced by +213 and its
// spaces dropped.
TEST(DriverDialog, ACreatorWithoutTheUpdateRightSendsOneRequest) {
  DriversRig rig(kCreator);
  rig.h.server.on("POST", kDrivers, LoopbackReply::json(201, R"({"driver": {"id": "n1", "name": "Amel"}})"));
  rig.openList();
  ASSERT_TRUE(rig.press("drivers-add"));
  app::DriverDialog* dialog = rig.dialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->titleText(), "Add driver");
  EXPECT_FALSE(rig.shows("driver-email"));
  EXPECT_FALSE(rig.shows("driver-licence-section"));
  rig.type("driver-name", "  Amel ");
  rig.type("driver-phone", "0555 12 34 56");
  // Taken after the dialog is open, so that the loads made by opening the screen do not count as
  // the reload after the save.
  const int loadsBefore = rig.listLoads;
  rig.saveAndSettle();
  EXPECT_EQ(joinedWrites(rig.writes()),
            "POST /api/v1/drivers {\"orgId\":\"o1\",\"name\":\"Amel\",\"phone\":\"+213555123456\"}\n");
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.snackBars().text() == "Driver saved."; }))
      << rig.host.snackBars().text();
  EXPECT_GT(rig.listLoads, loadsBefore);
  EXPECT_EQ(rig.find("driver-dialog"), nullptr);
}

// A create has no stored phone to clear, so an empty field is simply not mentioned. An update must
// say null, as leaving the key out would not tell the server that the number was removed.
TEST(DriverDialog, AnEmptyPhoneIsLeftOutOnCreateAndNullOnUpdate) {
  {
    DriversRig rig(kManager);
    rig.h.server.on("POST", kDrivers, LoopbackReply::json(201, R"({"driver": {"id": "n1", "name": "Amel"}})"));
    rig.openList();
    ASSERT_TRUE(rig.press("drivers-add"));
    ASSERT_TRUE(rig.dialog());
    rig.type("driver-name", "Amel");
    rig.saveAndSettle();
    EXPECT_EQ(joinedWrites(rig.writes()), "POST /api/v1/drivers {\"orgId\":\"o1\",\"name\":\"Amel\"}\n");
  }
  DriversRig rig(kManager);
  // The stored number fills the field when the dialog opens. Emptying it below is therefore a
  // change, which is what triggers the PATCH.
  rig.drivers = {driverOf("d1", "Karim", std::nullopt, "+213555123456")};
  rig.h.server.on("PATCH", kDrivers + "/d1/profile",
                  LoopbackReply::json(200, R"({"driver": {"id": "d1", "name": "Karim", "phone": null}})"));
  rig.openList();
  ASSERT_TRUE(rig.press("driver-d1-edit"));
  app::DriverDialog* dialog = rig.dialog();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->titleText(), "Rename driver");
  EXPECT_TRUE(rig.shows("driver-email"));
  EXPECT_EQ(rig.find("driver-licence-section"), nullptr);  // never when editing
  rig.type("driver-phone", "");
  rig.saveAndSettle();
  // The unchanged name is sent along with the phone. The e-mail field is empty, as it was for this
  // driver, so no invitation follows.
  EXPECT_EQ(joinedWrites(rig.writes()), "PATCH /api/v1/drivers/d1/profile {\"name\":\"Karim\",\"phone\":null}\n");
}

// Saving compares the fields with the driver the dialog was opened for. With no difference it
// closes as after a success, but sends nothing.
TEST(DriverDialog, AnUnchangedDriverClosesWithoutARequest) {
  DriversRig rig(kManager);
  rig.drivers = {driverOf("d1", "Karim", "k@fleet.dz", "+213555123456")};
  rig.openList();
  ASSERT_TRUE(rig.press("driver-d1-edit"));
  ASSERT_TRUE(rig.dialog());
  rig.saveAndSettle();
  EXPECT_TRUE(rig.writes().empty());
  EXPECT_EQ(rig.find("driver-dialog"), nullptr);
}

// A save of a new driver runs in up to three steps: create, licence photo, invitation. The create
// comes first because the other two need the new id "n1" in their paths. The dialog remembers the
// steps that succeeded, so a retry must neither create a second driver nor upload the photo again.
TEST(DriverDialog, ARefusedInvitationIsTheOnlyStepSentAgain) {
  DriversRig rig(kManager);
  rig.h.server.on("POST", kDrivers, LoopbackReply::json(201, R"({"driver": {"id": "n1", "name": "Amel"}})"));
  rig.h.server.on("POST", kDrivers + "/n1/documents", LoopbackReply::json(201, "{}"));
  // The replies are given in turn: the first invitation is refused with 409, the second accepted.
  rig.h.server.on("POST", kDrivers + "/n1/invite",
                  LoopbackServer::sequence({LoopbackReply::json(409, R"({"message": "Address in use"})"),
                                            LoopbackReply::json(200, R"({"setupEmailQueued": true})")}));
  rig.openList();
  ASSERT_TRUE(rig.press("drivers-add"));
  app::DriverDialog* dialog = rig.dialog();
  ASSERT_TRUE(dialog);
  rig.type("driver-name", "Amel");
  rig.type("driver-phone", "0555 12 34 56");
  rig.type("driver-email", " amel@fleet.dz ");
  ASSERT_TRUE(rig.press("driver-licence-gallery"));
  ASSERT_TRUE(rig.waitShown("driver-licence-added"));
  // Once a photo is held, the buttons to choose one give way to the line saying it was added.
  EXPECT_FALSE(rig.shows("driver-licence-gallery"));
  EXPECT_EQ(rig.text("driver-licence-expiry-value"), "Expiry date (optional)");
  rig.saveAndSettle();
  // The three are the create, the document and the refused invitation.
  ASSERT_EQ(rig.writes().size(), 3u);
  // The general warning stands before the server's own message, because the driver and the photo
  // are stored by now. The pointer can still be used, as a refused save leaves the dialog open.
  EXPECT_EQ(dialog->errorText(), "Some changes may already be saved. Correct the error and retry. Address in use");
  // The driver exists on the server by now, yet the dialog keeps its form for adding, licence
  // section included.
  EXPECT_EQ(dialog->titleText(), "Add driver");
  EXPECT_TRUE(rig.shows("driver-licence-section"));
  EXPECT_TRUE(rig.shows("driver-licence-added"));

  rig.saveAndSettle();
  const auto writes = rig.writes();
  ASSERT_EQ(writes.size(), 4u);
  // The fourth write is the invitation alone, with the blanks around the typed address removed.
  EXPECT_EQ(writes[3], "POST /api/v1/drivers/n1/invite {\"email\":\"amel@fleet.dz\"}");
  EXPECT_EQ(rig.sent("POST", kDrivers + "/n1/documents").size(), 1u);  // the photo went once
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("driver-dialog") == nullptr; }));
  EXPECT_EQ(rig.host.snackBars().text(), "Driver saved. A password-setup email was sent to amel@fleet.dz.");
}

// What the notice says depends on two flags in the server's answer to the invitation, each read as
// false when missing.
TEST(DriverDialog, TheNoticeNamesTheInvitedAddress) {
  struct Case {
    const char* answer;
    const char* snack;
  };
  // A queued e-mail decides first: the retry test above answers with setupEmailQueued alone and
  // gets the same "was sent" text. Without it, accountCreated tells a new account, which needs
  // "Forgot password", from an existing one that was linked.
  const Case cases[] = {
      {R"({"accountCreated": true, "setupEmailQueued": true})",
       "Driver saved. A password-setup email was sent to k@fleet.dz."},
      {R"({"accountCreated": true})",
       "Driver saved. No setup email was sent. Ask the driver to open the app and use “Forgot password” with "
       "k@fleet.dz."},
      {R"({})",
       "Driver saved. Linked to the existing account k@fleet.dz. No email was sent: the driver signs in with their "
       "current password, or uses “Forgot password”."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    DriversRig rig(kManager);
    rig.drivers = {driverOf("d1", "Karim")};
    rig.h.server.on("POST", kDrivers + "/d1/invite", LoopbackReply::json(200, c.answer));
    rig.openList();
    ASSERT_TRUE(rig.press("driver-d1-edit"));
    ASSERT_TRUE(rig.dialog());
    rig.type("driver-email", "k@fleet.dz");
    rig.saveAndSettle();
    // The name and the phone are as they were, so there is no PATCH of the profile: the one write
    // is the invitation.
    EXPECT_EQ(rig.writes().size(), 1u);
    ASSERT_TRUE(rig.waitFor([&] { return rig.host.snackBars().text() == c.snack; })) << rig.host.snackBars().text();
  }
}

// The driver has a linked account, which is why a blank e-mail is an error here: it would mean
// unlinking it. For a driver without an account the same blank field is accepted, as the phone
// update above shows.
TEST(DriverDialog, FieldChecksStopTheSave) {
  struct Case {
    const char* name;
    const char* typedName;
    const char* phone;
    const char* email;
    const char* field;
    const char* error;
  };
  // Each case breaks a single field and leaves the others acceptable, so the error found belongs
  // to the field named in the row. An empty phone counts as acceptable.
  const Case cases[] = {
      {"a cleared account e-mail", "Karim", "", "  ", "driver-email", "Removing a linked account is not supported."},
      {"an e-mail without @", "Karim", "", "karim.fleet.dz", "driver-email", "Enter a valid email"},
      {"a blank name", "   ", "", "k@fleet.dz", "driver-name", "Driver name (1–100 chars) is required."},
      {"a number too short", "Karim", "0155123", "k@fleet.dz", "driver-phone",
       "Not a dialable number. Try 0550 12 34 56."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DriversRig rig(kManager);
    rig.drivers = {driverOf("d1", "Karim", "k@fleet.dz")};
    rig.openList();
    ASSERT_TRUE(rig.press("driver-d1-edit"));
    app::DriverDialog* dialog = rig.dialog();
    ASSERT_TRUE(dialog);
    rig.type("driver-name", c.typedName);
    rig.type("driver-phone", c.phone);
    rig.type("driver-email", c.email);
    // The checks run within the click, before any request, so one round of pending events is
    // enough and there is no busy time to wait out.
    rig.findAs<Gtk::Button>("driver-dialog-save")->clicked();
    ui_test::pumpPending();
    EXPECT_EQ(rig.fieldError(c.field), c.error);
    EXPECT_FALSE(dialog->busy());
    EXPECT_TRUE(rig.writes().empty());
  }
}

// The contact's number replaces the phone field, in normal form when it can be dialled: "0550 12
// 34 56" becomes "+213550123456". Its name is taken just when the name field is blank, and blanks
// alone count as blank.
TEST(DriverDialog, AContactFillsThePhoneAndABlankName) {
  struct Case {
    const char* name;
    const char* typedName;
    app::PickedContact contact;
    const char* phone;
    const char* nameAfter;
    const char* phoneError;
  };
  const Case cases[] = {
      {"normalised, the blank name taken", "  ", {"Nadia", "0550 12 34 56"}, "+213550123456", "Nadia", ""},
      {"a typed name kept", "Karim", {"Nadia", "0550123456"}, "+213550123456", "Karim", ""},
      {"a number that does not normalise, kept raw with its error",
       "",
       {"", "12-34"},
       "12-34",
       "",
       "Not a dialable number. Try 0550 12 34 56."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DriversRig rig(kManager);
    rig.contact = c.contact;
    rig.openList();
    ASSERT_TRUE(rig.press("drivers-add"));
    ASSERT_TRUE(rig.dialog());
    rig.type("driver-name", c.typedName);
    ASSERT_TRUE(rig.press("driver-phone-contacts"));
    // The pick is a task that ends after the press has returned, so the test waits for the phone
    // field. The name and the error are read once the number is in.
    ASSERT_TRUE(rig.waitFor([&] { return rig.findAs<Gtk::Entry>("driver-phone-entry")->get_text() == c.phone; }));
    EXPECT_EQ(std::string(rig.findAs<Gtk::Entry>("driver-name-entry")->get_text()), c.nameAfter);
    EXPECT_EQ(rig.fieldError("driver-phone"), c.phoneError);
    EXPECT_TRUE(rig.writes().empty());
  }
}

TEST(DriverDialog, OnTheDesktopTheImportsFindNothing) {
  DriversRig rig(kManager);
  // The contact pick as the application has it: over a contacts channel nobody serves.
  rig.h.extraOverrides.erase(rig.h.extraOverrides.end() - 1);
  rig.openList();
  ASSERT_TRUE(rig.press("drivers-add"));
  ASSERT_TRUE(rig.dialog());
  rig.type("driver-phone", "0555");
  ASSERT_TRUE(rig.press("driver-phone-contacts"));
  // A pick that finds nothing changes nothing on the screen, so there is no condition to wait for.
  // A fixed number of rounds gives a wrong change the time to show.
  for (int i = 0; i < 20; ++i) ui_test::pumpPending();
  EXPECT_EQ(std::string(rig.findAs<Gtk::Entry>("driver-phone-entry")->get_text()), "0555");
  EXPECT_EQ(rig.fieldError("driver-phone"), "");
  ASSERT_TRUE(rig.press("driver-phone-call-history"));
  ASSERT_TRUE(rig.waitFor([&] {
    return rig.host.snackBars().text() == "No recent call history is available on this phone.";
  })) << rig.host.snackBars().text();
  EXPECT_EQ(std::string(rig.findAs<Gtk::Entry>("driver-phone-entry")->get_text()), "0555");
  // The one open modal is the driver dialog itself: the call history opened no list over it.
  EXPECT_EQ(rig.host.openModals(), 1);
}

// The rig's camera throws from inside its task. The dialog turns that into its own message and
// does not show the text of the exception.
TEST(DriverDialog, ACameraThatFailsKeepsTheForm) {
  DriversRig rig(kManager);
  rig.openList();
  ASSERT_TRUE(rig.press("drivers-add"));
  app::DriverDialog* dialog = rig.dialog();
  ASSERT_TRUE(dialog);
  rig.type("driver-name", "Amel");
  ASSERT_TRUE(rig.press("driver-licence-camera"));
  ASSERT_TRUE(rig.waitFor([&] { return dialog->errorText() == "Could not take a photo."; })) << dialog->errorText();
  EXPECT_EQ(std::string(rig.findAs<Gtk::Entry>("driver-name-entry")->get_text()), "Amel");
  // The button is still offered, so the photo can be tried again or the gallery used.
  EXPECT_TRUE(rig.shows("driver-licence-camera"));
  // Cancel closes it unsaved; the list is not asked again.
  const int loads = rig.listLoads;
  ASSERT_TRUE(rig.press("driver-dialog-cancel"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.find("driver-dialog") == nullptr; }));
  EXPECT_EQ(rig.listLoads, loads);
  EXPECT_TRUE(rig.writes().empty());
}

// The three rounds share one screen: cancelled, refused, done. The driver has no name, so the
// question shows the id "d1" in its place.
TEST(DriversScreen, ADeleteIsAskedFirst) {
  DriversRig rig(kManager);
  rig.drivers = {driverOf("d1", "")};
  // The replies are used up by the requests that arrive. The cancelled round must send none, or
  // the 500 would be spent before the round that expects it.
  rig.h.server.on("DELETE", kDrivers + "/d1",
                  LoopbackServer::sequence({LoopbackReply::json(500, R"({"message": "Driver is on a trip"})"),
                                            LoopbackReply::text(204, "")}));
  rig.openList();
  // Cancelled: nothing sent.
  ASSERT_TRUE(rig.press("driver-d1-delete"));
  ASSERT_TRUE(rig.waitShown("fleet-confirm"));
  EXPECT_EQ(rig.text("fleet-confirm-title"), "Delete this driver?");
  EXPECT_EQ(rig.text("fleet-confirm-message"),
            "d1\nThis permanently deletes the driver and associated records, including assignment history. The "
            "login account remains.");
  ASSERT_TRUE(rig.press("cancel"));
  for (int i = 0; i < 10; ++i) ui_test::pumpPending();
  EXPECT_TRUE(rig.writes().empty());
  // Refused: the server's message, the list as it was.
  ASSERT_TRUE(rig.press("driver-d1-delete"));
  ASSERT_TRUE(rig.press("confirm"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.snackBars().text() == "Driver is on a trip"; }))
      << rig.host.snackBars().text();
  EXPECT_TRUE(rig.shows("driver-d1"));
  // Done: the list is asked again.
  const int loads = rig.listLoads;
  // The provider reads rig.drivers at each load. Emptying it before the delete means the empty
  // list seen below can only come from a fresh load.
  rig.drivers.clear();
  ASSERT_TRUE(rig.press("driver-d1-delete"));
  ASSERT_TRUE(rig.press("confirm"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.snackBars().text() == "Driver deleted."; }))
      << rig.host.snackBars().text();
  EXPECT_GT(rig.listLoads, loads);
  ASSERT_TRUE(rig.waitShown("live-empty"));
  // The refused delete and the successful one; the cancelled round added nothing.
  EXPECT_EQ(rig.writes().size(), 2u);
}
