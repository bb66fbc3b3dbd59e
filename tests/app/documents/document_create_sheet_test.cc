// The paper create sheet under Xvfb with the picker's fake and a recording repository:
// the photo room, when a reading starts and what it fills, the owner choice, submitting,
// the sheet that cannot be dismissed while it saves, and the picked day's text.
#include <async/sleep.h>
#include <async/spawn.h>
#include <gtest/gtest.h>

#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <ui/chip.h>
#include <ui/modal_layer.h>
#include <ui/window_host.h>

#include "app/support/auth_harness.h"
#include "app/support/fake_fleet_documents.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/more_details.h"
#include "components/paper_photo_picker.h"
#include "data/crm/crm_providers.h"
#include "data/documents/fleet_document_providers.h"
#include "data/fleet/fleet_providers.h"
#include "data/orgs/org_providers.h"
#include "features/documents/document_create_sheet.h"
#include "framework/ui/page_window.h"
#include "framework/ui/ui_test_support.h"
#include "support/zone_guard.h"

namespace {

// Drives the create sheet through its named widgets while the providers around it are overridden
// with fixed answers. SheetRig prepares those overrides, opens the sheet and keeps its outcome; a
// test then presses buttons, pumps the main loop until a condition holds, and compares the sheet,
// the snack bar and the calls the fake repository recorded. Fakes are set up before the action
// that uses them, since the rig's lambdas read them at call time. The last test needs no rig, only
// a time zone.
fw::Task<std::vector<app::ApiVehicle>> oneVehicle() {
  app::ApiVehicle v;
  v.id = "v1";
  v.name = "Malaxeur 1";
  co_return std::vector<app::ApiVehicle>{v};
}
fw::Task<std::vector<app::Driver>> noDrivers() { co_return std::vector<app::Driver>{}; }
fw::Task<std::vector<app::CrmClient>> noClients() { co_return std::vector<app::CrmClient>{}; }
// The list is taken by value so the coroutine frame owns its own copy, whatever the test later
// assigns to nextPick.
fw::Task<std::vector<std::string>> picked(std::vector<std::string> paths) { co_return paths; }
// Polls every 10 ms on the same loop as the interface, so the window stays responsive while a save
// is held. The flag is read through a pointer and must outlive this task.
fw::Task<void> untilSet(const bool* flag) {
  while (!*flag) co_await fw::sleepFor(std::chrono::milliseconds(10));
}

// Owns what a sheet test needs: the container harness, the recording repository, the next answer
// of the picker and the sheet's outcome. Lambdas and spawned tasks point back into it, so it has
// to stay in place while a sheet is open.
class SheetRig : public ui_test::PageWindow {
 public:
  // The default rights include "assistant.use", without which the sheet starts no photo reading;
  // tests pass a shorter list to switch readings off.
  explicit SheetRig(std::vector<std::string> rights = {"maintenance.manage", "assistant.use"}) {
    h.storeTokens();
    auto& o = h.extraOverrides;
    o.push_back(app::localeProvider.overrideWithValue("en"));
    o.push_back(app::effectiveOrgIdProvider.overrideWithValue(std::string("o1")));
    // The rights are captured by copy because the override is called long after the constructor's
    // parameter is gone.
    o.push_back(app::hasOrgPermissionProvider.overrideWith([rights](fw::Ref&, const std::string& key) {
      return std::find(rights.begin(), rights.end(), key) != rights.end();
    }));
    o.push_back(
        app::vehiclesProvider.overrideWith([](fw::Ref&, const std::optional<std::string>&) { return oneVehicle(); }));
    o.push_back(
        app::driversProvider.overrideWith([](fw::Ref&, const std::optional<std::string>&) { return noDrivers(); }));
    o.push_back(app::crmClientsProvider.overrideWith([](fw::Ref&, const app::CrmClientsKey&) { return noClients(); }));
    o.push_back(app::fleetDocumentRepositoryProvider.overrideWithValue(
        std::shared_ptr<const app::FleetDocumentRepository>(papers)));
    // The image source is ignored, so the camera and gallery buttons both receive nextPick. The
    // counter rises before the answer is returned, which lets a test tell "picker not opened" from
    // "picker returned nothing".
    o.push_back(app::paperPhotoPickerProvider.overrideWithValue(app::PaperPhotoPicker([this](fw::ImageSource) {
      ++pickerOpened;
      return picked(nextPick);
    })));
  }
  // Order matters: closing the layers ends the open sheets, pumping then lets the work this queued
  // run while the rig's members still exist, and only afterwards is the window closed.
  ~SheetRig() {
    while (auto* layer = host.topModal()) layer->close();
    ui_test::pumpPending();
    close();
  }
  // Opens the sheet over an empty page; `result` gets its outcome.
  app::DocumentCreateSheet& open(std::string entityType = {}, std::string entityId = {}, std::string kind = {},
                                 bool renew = false, std::optional<std::string> photo = std::nullopt) {
    auto& page = *Gtk::make_managed<Gtk::Box>();
    show(page, 900, 1000);
    // The task returned by showDocumentCreateSheet ends with the sheet's outcome, so it is spawned
    // and not awaited here; keep() stores the value in result once it arrives.
    fw::spawn(keep(app::showDocumentCreateSheet(page, h.container(), "o1", entityType, entityId, kind, std::nullopt,
                                                std::nullopt, renew, photo),
                   &result),
              "test: ");
    ui_test::pumpUntil([&] { return findAs<app::DocumentCreateSheet>("docs-create-sheet") != nullptr; });
    return *findAs<app::DocumentCreateSheet>("docs-create-sheet");
  }
  // Static, with a pointer to the target, so the coroutine touches nothing of the rig but that one
  // field.
  static fw::Task<void> keep(fw::Task<bool> showing, std::optional<bool>* into) { *into = co_await std::move(showing); }
  // Compares with the English text because the constructor fixes the locale to "en".
  bool says(const std::string& key) {
    return waitFor([&] { return host.snackBars().showing() && host.snackBars().text() == app::tr(key, "en"); });
  }
  // The files do not exist; the tests use only the number and order of the paths. shots(2) gives
  // /nowhere/shot-0.jpg and /nowhere/shot-1.jpg.
  std::vector<std::string> shots(int n) {
    std::vector<std::string> paths;
    for (int i = 0; i < n; ++i) paths.push_back("/nowhere/shot-" + std::to_string(i) + ".jpg");
    return paths;
  }

  apptest::AuthHarness h;
  // The sheet's provider and the test share this one object, so calls and drafts made by the sheet
  // can be read here directly.
  std::shared_ptr<testsupport::FakeFleetDocuments> papers = std::make_shared<testsupport::FakeFleetDocuments>();
  std::vector<std::string> nextPick;
  int pickerOpened = 0;
  // Empty until the sheet's task ends, which keeps "still open" distinct from an outcome of false.
  std::optional<bool> result;
};

}  // namespace

TEST(DocumentCreateSheet, TheRoomForSixPhotos) {
  SheetRig rig;
  app::DocumentCreateSheet& sheet = rig.open("vehicle", "v1");
  rig.nextPick = rig.shots(5);
  ASSERT_TRUE(rig.press("docs-create-gallery"));
  ASSERT_TRUE(rig.waitFor([&] { return sheet.shots().size() == 5; }));
  EXPECT_EQ(rig.findAs<Gtk::Label>("docs-create-shot-count")->get_text(), "5 photos attached");
  // Five are attached, so of these three only one fits: 5 + 1 = 6, and b.jpg and c.jpg are dropped
  // with a message.
  rig.nextPick = {"/nowhere/a.jpg", "/nowhere/b.jpg", "/nowhere/c.jpg"};
  ASSERT_TRUE(rig.press("docs-create-gallery"));
  ASSERT_TRUE(rig.waitFor([&] { return sheet.shots().size() == 6; }));
  EXPECT_EQ(sheet.shots().back(), "/nowhere/a.jpg") << "the first that fits";
  EXPECT_TRUE(rig.says("docsPhotoLimit"));
  EXPECT_FALSE(rig.shows("docs-create-add-shot")) << "no add tile at six";
  // Remembered after the two picks above, so the comparison below covers only the presses made on
  // the full sheet.
  const int opened = rig.pickerOpened;
  ASSERT_TRUE(rig.press("docs-create-camera"));
  ASSERT_TRUE(rig.press("docs-create-gallery"));
  EXPECT_EQ(rig.pickerOpened, opened) << "a full sheet opens no picker";
  EXPECT_EQ(rig.papers->count("readPhoto"), 1) << "only the first pick into an empty list is read";
}

// A reading needs the assistant right, a known target and a first photo. The table removes one of
// the first two at a time; the part after it shows which fields a proposal may overwrite.
TEST(DocumentCreateSheet, ReadingsStartOnlyForTheFirstPhotoOfATarget) {
  struct Case {
    const char* name;
    std::vector<std::string> rights;
    std::string entityId;
    std::optional<std::string> photo;
    int readings;
  };
  const std::vector<std::string> assistant = {"maintenance.manage", "assistant.use"};
  for (const Case& c : {Case{"opened with a photo and a fixed vehicle", assistant, "v1", "/nowhere/p.jpg", 1},
                        Case{"the same without the assistant", {"maintenance.manage"}, "v1", "/nowhere/p.jpg", 0},
                        Case{"a pick without a target", assistant, "", std::nullopt, 0}}) {
    SCOPED_TRACE(c.name);
    SheetRig rig(c.rights);
    rig.papers->proposal = app::DocumentPhotoProposal{"vignette", "VG-7", std::nullopt, "2027-05-01"};
    app::DocumentCreateSheet& sheet = rig.open(c.entityId.empty() ? "" : "vehicle", c.entityId, "", false, c.photo);
    if (!c.photo) {
      rig.nextPick = rig.shots(1);
      ASSERT_TRUE(rig.press("docs-create-gallery"));
      ASSERT_TRUE(rig.waitFor([&] { return sheet.shots().size() == 1; }));
      EXPECT_EQ(rig.findAs<Gtk::Label>("docs-create-shot-count")->get_text(), "1 photo attached");
    }
    // The condition is never true, so this pumps for the full 200 ms. Checking at once would let a
    // count of 0 pass simply because an unwanted reading had not started yet.
    ui_test::pumpUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(rig.papers->count("readPhoto"), c.readings);
    if (c.readings) {
      EXPECT_EQ(sheet.documentType(), "vignette") << "the proposed kind replaces the chosen one";
      EXPECT_EQ(sheet.expiresAt(), std::optional<std::string>("2027-05-01"));
      EXPECT_TRUE(sheet.marks().count("documentNumber"));
    }
  }
  // Renewing a fixed paper keeps its kind, the suggested expiry and the old number.
  SheetRig rig;
  rig.papers->proposal = app::DocumentPhotoProposal{"vignette", "VG-7", std::nullopt, "2030-01-01"};
  app::DocumentCreateSheet& sheet = rig.open("vehicle", "v1", "insurance", true);
  // Sets the expiry by hand before the proposal arrives, so the proposed 2030-01-01 meets a field
  // that is already filled.
  sheet.pickDay(true, Glib::Date(1, Glib::Date::JANUARY, 2028));
  // The return value counts the fields that were filled. The kind is fixed by the renewal and the
  // expiry is taken, leaving only the number: 1.
  EXPECT_EQ(sheet.applyProposal(*rig.papers->proposal), 1) << "only the empty number";
  EXPECT_EQ(sheet.documentType(), "insurance");
  EXPECT_EQ(sheet.expiresAt(), std::optional<std::string>("2028-01-01T00:00:00.000Z"));
  EXPECT_EQ(sheet.applyProposal(app::DocumentPhotoProposal{"passport", std::nullopt, std::nullopt, std::nullopt}), 0)
      << "a kind outside the eighteen is ignored";
}

TEST(DocumentCreateSheet, OwnerChoiceAndSubmit) {
  SheetRig rig;
  app::DocumentCreateSheet& sheet = rig.open();
  ASSERT_TRUE(rig.waitShown("docs-target-vehicle-combo"));
  rig.findAs<Gtk::ComboBoxText>("docs-target-vehicle-combo")->set_active_id("v1");
  EXPECT_EQ(sheet.targetText(), "v1");
  // Clicking the chip that is already active must not count as a change of owner, or the chosen
  // vehicle would be lost.
  rig.findAs<fw::ui::Chip>("docs-create-owner-vehicle")->clicked();  // the selected chip again
  EXPECT_EQ(sheet.targetText(), "v1");
  rig.findAs<fw::ui::Chip>("docs-create-owner-driver")->clicked();
  ui_test::pumpPending();
  EXPECT_EQ(sheet.targetText(), "") << "another owner type clears the target";
  ASSERT_TRUE(rig.waitShown("docs-create-reference")) << "no drivers: a free reference";

  // The driver target is still empty here, so this press must stop at the draft's own check.
  ASSERT_TRUE(rig.press("docs-create-submit"));
  EXPECT_TRUE(rig.says("docsRequiredPlain"));
  EXPECT_TRUE(rig.papers->calls.empty()) << "nothing sent for an invalid draft";

  auto* details = rig.findAs<app::MoreDetails>("docs-create-details");
  ASSERT_NE(details, nullptr);
  // Toggled only when closed, since a toggle on an open section would hide the storage field
  // needed next.
  if (!details->open()) details->toggle();
  EXPECT_TRUE(rig.waitShown("docs-create-storage")) << "without a photo the reference can be typed";
  rig.findAs<Gtk::Entry>("docs-create-reference")->set_text("D-12");
  rig.findAs<Gtk::Entry>("docs-create-storage")->set_text("DOSSIER-9");
  // A slow save: Escape, a click outside and the close button change nothing until it is done.
  bool release = false;
  // The save waits on a local variable captured by reference. The test therefore sets it and waits
  // for the result before leaving the scope.
  rig.papers->delay = [&release] { return untilSet(&release); };
  ASSERT_TRUE(rig.press("docs-create-submit"));
  // The dismissal attempts mean something only once the save is running; before that, Escape would
  // be testing an idle sheet.
  ASSERT_TRUE(rig.waitFor([&] { return sheet.saving(); }));
  ui_test::pressKey(rig.window, GDK_KEY_Escape);
  ui_test::click(*rig.host.topModal()->get_child(), 5, 5);  // on the scrim, outside the sheet
  EXPECT_FALSE(rig.findAs<Gtk::Button>("ops-sheet-close")->get_sensitive());
  // Lets a dismissal caused by the key or the click take effect before the result is checked.
  ui_test::pumpPending();
  EXPECT_FALSE(rig.result.has_value()) << "still open while it saves";
  release = true;
  ASSERT_TRUE(rig.waitFor([&] { return rig.result.has_value(); }));
  EXPECT_EQ(rig.result, std::optional<bool>(true)) << "the save's real outcome";
  EXPECT_TRUE(rig.says("docsSaved"));
  ASSERT_EQ(rig.papers->drafts.size(), 1u);
  EXPECT_EQ(rig.papers->drafts[0].entityType, "driver");
  EXPECT_EQ(rig.papers->drafts[0].storageKey, "DOSSIER-9");
}

TEST(DocumentCreateSheet, PartialUploadsAndFixedOwners) {
  for (const bool renew : {false, true}) {
    SCOPED_TRACE(renew ? "renewing" : "adding");
    SheetRig rig({"maintenance.manage"});
    // Only adding pages fails, so the paper itself is created and the photos are refused
    // afterwards. That is why the outcome below is still true, with the partial upload message.
    rig.papers->refuse = [](const std::string& op, int) -> std::optional<app::DocumentFailure> {
      if (op == "addPage") return app::DocumentFailure(std::string("too big"));
      return std::nullopt;
    };
    // The id is fixed but the type is left empty, so the sheet has to settle the owner type
    // itself.
    app::DocumentCreateSheet& sheet = rig.open("", "v1", "insurance", renew);
    rig.nextPick = rig.shots(3);
    ASSERT_TRUE(rig.press("docs-create-gallery"));
    ASSERT_TRUE(rig.waitFor([&] { return sheet.shots().size() == 3; }));
    ASSERT_TRUE(rig.press("docs-create-submit"));
    ASSERT_TRUE(rig.waitFor([&] { return rig.result.has_value(); }));
    EXPECT_EQ(rig.result, std::optional<bool>(true));
    EXPECT_TRUE(rig.says("docsPartialUpload"));
    ASSERT_FALSE(rig.papers->drafts.empty());
    EXPECT_EQ(rig.papers->drafts[0].entityType, "vehicle") << "a fixed id without a type files a vehicle paper";
    EXPECT_TRUE(rig.papers->drafts[0].withFile);
    // With photos attached the draft is marked withFile, and its body then carries no typed
    // reference.
    EXPECT_FALSE(rig.papers->drafts[0].toJson().contains("storageKey"));
  }
}

TEST(DocumentCreateSheet, APickedDayIsThatCalendarDaysUtcMidnight) {
  // One zone on each side of UTC. Local midnight of 31 March is 30 March 15:00 UTC in Tokyo and 31
  // March 07:00 UTC in Los Angeles, so a conversion through local time would show up as a wrong
  // day or a wrong hour.
  for (const char* zone : {"Asia/Tokyo", "America/Los_Angeles"}) {
    testsupport::ZoneGuard guard(zone);
    EXPECT_EQ(app::DocumentCreateSheet::pickedDay(Glib::Date(31, Glib::Date::MARCH, 2026)), "2026-03-31T00:00:00.000Z")
        << zone;
  }
}
