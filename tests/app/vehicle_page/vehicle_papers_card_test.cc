// The papers card on the vehicle page under Xvfb with the papers answered by a loopback
// server: each paper's state, line and button by the manage right, rows that open only
// with a paper on file, no card without the right to read papers, a failed load with its
// retry; the expiry a renewal suggests; and the page's photo attachment, which opens the
// create sheet of the vehicle with the photo.
#include <gtest/gtest.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <ui/action_button.h>
#include <ui/modal_layer.h>

#include "app/vehicle_page/vehicle_page_rig.h"
#include "base/i18n/tr.h"
#include "components/paper_photo_picker.h"
#include "features/documents/document_create_sheet.h"
#include "features/fleet/vehicle_page/paper_documents.h"

using testsupport::LoopbackReply;
using vehicletest::VehiclePageRig;

namespace {

// The id v1 recurs in kPapersPath, in the document's entityId and as the create sheet's target, so
// these must change together. The plate is what the title check in the last test of this group
// compares.
const char* kPapersTruck = R"({"id": "v1", "name": "Toupie 7", "plate": "123-456-16"})";
const char* kPapersPath = "/api/v1/vehicles/v1/papers";
const char* kRegistration =
    R"({"document": {"id": "doc-3", "entityType": "vehicle", "entityId": "v1", "documentType": "registration",
    "storageKey": "fleet/o1/doc-3.jpg"}})";
// Each paper covers a different mix of members. The insurance is valid but has no documentId, so
// nothing is on file; the inspection has an id, a number and a real expiry; the registration has
// an id alone; odd_kind has an id and an expiry that cannot be read as a day.
const char* kPapers = R"({"papers": [
  {"documentType": "vehicle_insurance", "status": "valid"},
  {"documentType": "technical_inspection", "status": "expiring", "documentId": "doc-2", "documentNumber": "CT-9",
   "expiresAt": "2099-03-07"},
  {"documentType": "registration", "status": "valid", "documentId": "doc-3"},
  {"documentType": "odd_kind", "status": "expired", "documentId": "doc-4", "expiresAt": "not a day"}]})";

// Registers the answers that do not vary between the tests: the vehicle, an empty position and the
// document doc-3. The papers route is left to each test, which must register it before it opens
// the page.
struct PapersRig : VehiclePageRig {
  explicit PapersRig(std::vector<std::string> rights) : VehiclePageRig(std::move(rights)) {
    listVehicle(kPapersTruck);
    position(200, "{}");
    h.server.on("GET", "/api/v1/fleet-documents/doc-3", LoopbackReply::json(200, kRegistration));
    h.server.on("GET", "/api/v1/fleet-documents/doc-3/sides", LoopbackReply::json(200, R"({"sides": []})"));
    h.server.on("GET", "/api/v1/fleet-documents/doc-3/file", LoopbackReply::json(200, "scan"));
  }
  std::string button(const std::string& name) {
    auto* b = findAs<fw::ui::ActionButton>(name);
    return b && b->get_mapped() ? std::string(b->labelText()) : std::string("<none>");
  }
  // Closes the topmost layer, if there is one, and runs the pending work of the main loop, so that
  // the next press meets the page and not the old sheet.
  void closeSheet() {
    if (auto* layer = host.topModal()) layer->close();
    ui_test::pumpPending();
  }
};

// The base rights let the vehicle be read and updated in every test, so the rights passed in are
// the only difference between one rig and another.
std::vector<std::string> withRights(std::vector<std::string> extra) {
  std::vector<std::string> rights = {"vehicles.read", "vehicles.update"};
  rights.insert(rights.end(), extra.begin(), extra.end());
  return rights;
}

// The co_return makes this a coroutine, so the throw goes to the task's promise instead of leaving
// the picker's call directly. The photos are taken by value because the coroutine's frame must
// hold its own copy.
fw::Task<std::vector<std::string>> photoTaken(std::optional<std::vector<std::string>> photos) {
  if (!photos) throw std::runtime_error("no camera here");
  co_return *photos;
}

}  // namespace

// One rig goes through three sheets in turn: create, renew and open. Each is closed before the
// next press, because closeSheet only removes the topmost layer.
TEST(VehiclePapersCard, EachPaperShowsItsStateAndWhatAManagerMayDo) {
  PapersRig rig(withRights({"maintenance.manage"}));
  rig.h.server.on("GET", kPapersPath, LoopbackReply::json(200, kPapers));
  rig.openSettled();
  ASSERT_TRUE(rig.waitShown("vehicle-paper-vehicle_insurance"));
  struct Row {
    std::string type, action;
    bool opens;
  };
  // The action follows from the file and the status together. Without a documentId it is "Add",
  // even for the insurance whose status is valid; with one, "expiring" and "expired" give "Renew"
  // and "valid" gives "Replace". The row itself is sensitive only where a documentId exists.
  for (const Row& r : std::vector<Row>{{"vehicle_insurance", "Add", false},
                                       {"technical_inspection", "Renew", true},
                                       {"registration", "Replace", true},
                                       {"odd_kind", "Renew", true}}) {
    EXPECT_EQ(rig.button("vehicle-paper-action-" + r.type), r.action) << r.type;
    EXPECT_EQ(rig.findAs<Gtk::Button>("vehicle-paper-" + r.type)->get_sensitive(), r.opens) << r.type;
  }
  EXPECT_EQ(rig.text("vehicle-paper-line-technical_inspection"), "No. CT-9 · Until 07/03/2099");
  // With neither a number nor an expiry there is nothing to put on the line, so the widget is not
  // found at all, which is stricter than finding it hidden.
  EXPECT_EQ(rig.find("vehicle-paper-line-registration"), nullptr);
  EXPECT_EQ(rig.find("vehicle-paper-line-odd_kind"), nullptr);  // an expiry that is no day
  // The import button does not come with maintenance.manage alone; the retry test below adds
  // assistant.use and sees it.
  EXPECT_FALSE(rig.shows("vehicle-papers-import"));

  // Adding opens the create sheet for this vehicle; a kind outside the eighteen stays the default.
  ASSERT_TRUE(rig.press("vehicle-paper-action-vehicle_insurance"));
  ASSERT_TRUE(rig.waitShown("docs-create-fixed-target"));
  // rfind with position 0 can match only at the start, so a result of 0 means that the text begins
  // with "Vehicle".
  EXPECT_EQ(rig.text("docs-create-fixed-target").rfind("Vehicle", 0), 0u);
  // The paper is called vehicle_insurance, yet the combo's active id is "insurance": the row's
  // type is not taken over as the kind.
  EXPECT_EQ(rig.findAs<Gtk::ComboBoxText>("docs-create-kind-combo")->get_active_id(), "insurance");
  rig.closeSheet();
  // Renewing carries the number and fixes the paper.
  ASSERT_TRUE(rig.press("vehicle-paper-action-technical_inspection"));
  ASSERT_TRUE(rig.waitShown("docs-create-fixed-paper"));
  EXPECT_EQ(rig.findAs<Gtk::Entry>("docs-create-number")->get_text(), "CT-9");
  EXPECT_TRUE(rig.shows("docs-create-expiry"));
  rig.closeSheet();
  // A paper on file opens its sheet, with the delete button for a manager.
  ASSERT_TRUE(rig.press("vehicle-paper-registration"));
  ASSERT_TRUE(rig.waitShown("doc-sheet-delete"));
  rig.closeSheet();
}

// The papers are the same as in the manager's test and only the right differs, so each missing
// button is due to maintenance.read.
TEST(VehiclePapersCard, ReadersOpenPapersButChangeNone) {
  PapersRig rig(withRights({"maintenance.read"}));
  rig.h.server.on("GET", kPapersPath, LoopbackReply::json(200, kPapers));
  rig.openSettled();
  ASSERT_TRUE(rig.waitShown("vehicle-paper-registration"));
  // find must return null here: a button that was built but hidden or insensitive would fail the
  // test.
  for (const char* type : {"vehicle_insurance", "technical_inspection", "registration", "odd_kind"})
    EXPECT_EQ(rig.find(std::string("vehicle-paper-action-") + type), nullptr) << type;
  ASSERT_TRUE(rig.press("vehicle-paper-registration"));
  ASSERT_TRUE(rig.waitShown("doc-sheet-open"));
  EXPECT_FALSE(rig.shows("doc-sheet-delete"));
  rig.closeSheet();
}

// The two blocks keep their rigs apart: the first page and its server are gone before the second
// rig is built, so the request counts do not mix.
TEST(VehiclePapersCard, NoRightNoCardAndAFailureRetries) {
  {
    PapersRig rig(withRights({}));
    rig.openSettled();
    ui_test::pumpPending();
    EXPECT_FALSE(rig.shows("vehicle-papers-card"));
    // Zero requests show that the card is absent because the page did not ask, and not because the
    // server refused an answer.
    EXPECT_EQ(rig.h.server.countOf("GET", kPapersPath), 0u);
  }
  {
    PapersRig rig(withRights({"maintenance.manage", "assistant.use"}));
    // The first request gets the 500 and the second the papers, so the rows can only appear if the
    // retry button really sends another request.
    rig.h.server.on(
        "GET", kPapersPath,
        testsupport::LoopbackServer::sequence({LoopbackReply::json(500, "{}"), LoopbackReply::json(200, kPapers)}));
    rig.openSettled();
    ASSERT_TRUE(rig.waitShown("vehicle-papers-retry"));
    // The import button stays available while the papers themselves could not be loaded.
    EXPECT_TRUE(rig.shows("vehicle-papers-import"));
    ASSERT_TRUE(rig.press("vehicle-papers-retry"));
    ASSERT_TRUE(rig.waitShown("vehicle-paper-registration"));
    EXPECT_FALSE(rig.shows("vehicle-papers-retry"));
  }
}

TEST(VehiclePage, AttachingAPhotoOpensTheVehiclesCreateSheetWithIt) {
  struct Case {
    const char* name;
    // An absent value and an empty list are different cases: the first makes photoTaken throw,
    // while the second is a camera that worked but gave no photo.
    std::optional<std::vector<std::string>> photos;  // none: the camera fails
    const char* snack;                               // the message shown, empty for none
    bool opensSheet;
  };
  const Case cases[] = {
      {"a failing camera", std::nullopt, "docsPhotoFailed", false},
      {"no photo taken", std::vector<std::string>{}, "", false},
      {"a photo", std::vector<std::string>{"/nowhere/a.jpg"}, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PapersRig rig(withRights({"maintenance.manage"}));
    rig.h.server.on("GET", kPapersPath, LoopbackReply::json(200, R"({"papers": []})"));
    std::vector<fw::ImageSource> asked;
    // The override is added before openPage, so that the page finds the scripted picker. It
    // records the source of each call, which lets the test check both the camera and the number of
    // calls.
    rig.h.extraOverrides.push_back(
        app::paperPhotoPickerProvider.overrideWithValue(app::PaperPhotoPicker([&](fw::ImageSource source) {
          asked.push_back(source);
          return photoTaken(c.photos);
        })));
    rig.openPage();
    ASSERT_TRUE(rig.press("vehicle-attach-photo"));
    ui_test::pumpPending();
    EXPECT_EQ(asked, std::vector<fw::ImageSource>{fw::ImageSource::camera}) << "one photo from the camera";
    if (*c.snack) {
      // The table holds the key of the message, and app::tr turns it into the English text that
      // the page shows.
      EXPECT_TRUE(rig.waitFor([&] { return rig.snackShown() && rig.snack() == app::tr(c.snack, "en"); }));
    }
    if (!c.opensSheet) {
      // That no sheet opens can only be shown by waiting: the loop runs for 200 ms and the
      // condition must still be false at the end.
      EXPECT_FALSE(
          ui_test::pumpUntil([&] { return rig.find("docs-create-sheet") != nullptr; }, std::chrono::milliseconds(200)));
      if (!*c.snack) EXPECT_FALSE(rig.snackShown());
      continue;
    }
    ASSERT_TRUE(rig.waitShown("docs-create-fixed-target"));
    auto* sheet = rig.findAs<app::DocumentCreateSheet>("docs-create-sheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->entityType(), "vehicle");
    // The target is the vehicle's id and not its name, "Toupie 7".
    EXPECT_EQ(sheet->targetText(), "v1");
    EXPECT_TRUE(sheet->targetFixed());
    // The path reaches the sheet unchanged.
    EXPECT_EQ(sheet->shots(), *c.photos) << "the photo is attached";
    rig.closeSheet();
  }
}

// Every synchronised change of the vehicles computes their list again; the page meanwhile
// keeps its cards, which would otherwise ask for the papers and the place once more.
TEST(VehiclePapersCard, TheListComputingAgainKeepsTheCardsAndAsksNothing) {
  PapersRig rig(withRights({"maintenance.read"}));
  rig.h.server.on("GET", kPapersPath, LoopbackReply::json(200, kPapers));
  rig.openSettled();
  ASSERT_TRUE(rig.waitShown("vehicle-paper-registration"));
  // The pointer is kept to compare identities at the end. A card that was built again would have
  // the same name but, as a second widget, another address.
  Gtk::Widget* card = rig.find("vehicle-papers-card");
  ASSERT_NE(card, nullptr);
  const int loads = rig.vehicleLoads;

  // The hold must be set before the invalidation, so that the new load stays open while the page
  // is examined in its loading state.
  rig.holdVehicles = true;
  rig.container().invalidate(app::vehiclesProvider);
  // Waiting for the load counter to rise proves that the list is being computed again. Without it
  // the checks below could pass on the old state.
  ASSERT_TRUE(rig.waitFor([&] { return rig.vehicleLoads > loads; }));
  ui_test::pumpPending();
  EXPECT_EQ(rig.find("vehicle-loading"), nullptr);
  EXPECT_EQ(rig.text("vehicle-bar-plate"), "123-456-16") << "the title stays the vehicle's";

  // The held load now ends with the same vehicles, so nothing about v1 has changed when the page
  // takes up the new list.
  rig.vehiclesHeld.complete(rig.vehicles);
  ASSERT_TRUE(rig.waitFor(
      [&] { return !rig.container().read(app::vehiclesProvider(std::optional<std::string>("o1"))).isLoading(); }));
  ui_test::pumpPending();
  EXPECT_EQ(rig.find("vehicle-papers-card"), card);
  // The single request is the one made when the page opened; neither the invalidation nor the
  // completed load added another.
  EXPECT_EQ(rig.h.server.countOf("GET", kPapersPath), 1u);
}
