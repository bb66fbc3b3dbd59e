// The driver file's documents section under Xvfb against a loopback server: the rights
// against the buttons, which stored files open, a type outside the offered kinds, what the
// server's reading of a photo puts in the form, the upload's parts, the row version on
// edits, the preview of an image, a PDF and a failed download, and a section that went
// while the picker was up.
#include <gtest/gtest.h>

#include <async/completer.h>
#include <gdkmm/pixbuf.h>
#include <glib/gstdio.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "app/fleet/driver_file_screen_rig.h"
#include "app/support/png_bytes.h"
#include "components/fleet_form_input.h"
#include "components/fleet_form_sheet.h"
#include "components/fleet_row_card.h"
#include "app/support/fake_fleet_documents.h"
#include "data/documents/fleet_document_providers.h"
#include "data/sync/store_providers.h"
#include "components/driver_document_picker.h"
#include "features/fleet/driver_documents_tab.h"

using drivertest::DriverScreenRig;
using fw::Json;
using testsupport::LoopbackReply;

namespace {

// The two sets differ only in drivers.update, the right that brings the add, edit and delete
// buttons. Neither holds assistant.use, so a rig with the manager's set also serves as the case in
// which no photo is read.
const std::vector<std::string> kDocsManager = {"drivers.read", "drivers.update"};
const std::vector<std::string> kDocsReader = {"drivers.read"};

// The three rows differ on purpose, and the tests lean on the differences. Row a has an empty key,
// a type that is not offered and version 0; row b has a key outside "fleet/", an expiry and
// version 3; row c has a key under "fleet/" and neither version nor expiry. The driver's userId u7
// is what the open right is compared with, so changing it changes the rights test too.
void docsAnswerFile(DriverScreenRig& rig) {
  rig.answer("", 200, Json{{"driver", {{"id", "d1"}, {"name", "Karim"}, {"userId", "u7"}}}}.dump());
  rig.answer("/documents", 200, R"({"documents": [
      {"id": "a", "documentType": "vignette", "documentNumber": "V-1", "storageKey": "", "version": 0},
      {"id": "b", "documentType": "insurance", "storageKey": "x/1", "version": 3,
       "expiresAt": "2027-03-31T00:00:00Z"},
      {"id": "c", "documentType": "license", "storageKey": "fleet/1"}]})");
}

// The override has to be in the list before rig.open(), since the screen reads the signed-in user
// when it decides who may open a file.
void docsSignedInAs(DriverScreenRig& rig, std::string userId) {
  rig.h.extraOverrides.push_back(
      app::signedInUserIdProvider.overrideWithValue(std::optional<std::string>(std::move(userId))));
}

// Row c is the last in the prepared answer, so waiting for it means the list has arrived and been
// laid out. A false return means the tab or the row did not come in time; callers assert on it,
// because their later lookups dereference what they find.
bool docsShowTab(DriverScreenRig& rig) {
  const std::string name = "driver-file-tab-dfTabDocuments";
  if (!rig.waitFor([&] { return rig.findAs<Gtk::ToggleButton>(name) != nullptr; })) return false;
  rig.findAs<Gtk::ToggleButton>(name)->set_active(true);
  ui_test::pumpPending();
  return rig.waitShown("df-document-c");
}

// The sheet opens some time after the click that asks for it, hence the wait. Null means it never
// came, and callers must check that before they use the pointer.
app::FleetFormSheet* docsSheet(DriverScreenRig& rig) {
  if (!rig.waitFor([&] { return rig.find("fleet-form-sheet") != nullptr; })) return nullptr;
  return rig.findAs<app::FleetFormSheet>("fleet-form-sheet");
}

// A real, decodable image: the preview test needs bytes that an image loader accepts, not merely
// an image content type.
std::string docsPng() { return apptest::pngBytes(4, 4, 0x10B981FF); }

// A picker that hands over a copy of the scan, at once or when the test opens its gate.
fw::Task<std::optional<std::string>> docsPicked(std::string path, fw::Completer<bool>* gate) {
  // Without a gate nothing suspends here and the copy is written at once. With one, no file exists
  // until the test completes the gate. The path is a by-value parameter, so the coroutine keeps
  // its own copy across the wait; the gate is a bare pointer and must outlive the coroutine.
  if (gate) {
    auto waiting = gate->wait();
    co_await waiting;
  }
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the path is handed back. The upload test looks for these same bytes in the request
  // body.
  std::ofstream(path) << "jpeg bytes";
  co_return path;
}


// Owns a directory of its own for one scan. The process id keeps parallel test runs apart and the
// counter keeps cases within one run apart: in process 4242 the first scan is
// df-docs-4242-1/scan.jpg and the next df-docs-4242-2/scan.jpg. The file name stays the same
// because the upload test expects it in the multipart header.
struct DocsScan {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("df-docs-" + std::to_string(::getpid()) + "-" + std::to_string(++count)) / "scan.jpg";
  // Makes the directory alone. The file appears when the picker writes it, so the tests can follow
  // its creation and removal by the code under test.
  DocsScan() { std::filesystem::create_directories(path.parent_path()); }
  // Takes the directory with whatever is left in it, so a test that stops at a failed assertion
  // leaves no scan behind.
  ~DocsScan() { std::filesystem::remove_all(path.parent_path()); }
  static inline int count = 0;
};

}  // namespace

// Managing follows drivers.update. Opening is granted to a manager and also to the driver himself,
// recognised by his account: signed in as u7 he matches the record's userId and may open row c
// with read rights alone, while u1 with the same rights may not.
TEST(DriverDocumentsTab, TheRightsDecideTheButtonsAndOnlyFleetFilesOpen) {
  struct Case {
    const char* name;
    std::vector<std::string> rights;
    const char* signedIn;
    bool manage;
    bool open;
  };
  for (const Case& c : {Case{"a manager", kDocsManager, "u1", true, true},
                        Case{"the driver on his own account", kDocsReader, "u7", false, true},
                        Case{"another user", kDocsReader, "u1", false, false}}) {
    // Names the case in a failure message; without it, a failed expectation in this loop would not
    // tell which user it was for.
    SCOPED_TRACE(c.name);
    DriverScreenRig rig(c.rights);
    docsAnswerFile(rig);
    docsSignedInAs(rig, c.signedIn);
    rig.open();
    ASSERT_TRUE(docsShowTab(rig));
    // The open right follows the driver's account once his record has come.
    ASSERT_TRUE(rig.waitFor([&] { return rig.shows("df-document-c-open") == c.open; }));
    // The add button belongs to the section and not to a row, but it follows the same right as the
    // edit and delete buttons below.
    EXPECT_EQ(rig.shows("df-documents-add"), c.manage);
    for (const char* row : {"df-document-a", "df-document-b", "df-document-c"}) {
      SCOPED_TRACE(row);
      const std::string r = row;
      EXPECT_EQ(rig.shows(r + "-edit"), c.manage);
      EXPECT_EQ(rig.shows(r + "-delete"), c.manage);
    }
    // An empty key and one outside "fleet/" have nothing to open.
    EXPECT_FALSE(rig.shows("df-document-a-open"));
    // Checked for all three users, so even the manager, who may open row c, gets no button for the
    // key "x/1".
    EXPECT_FALSE(rig.shows("df-document-b-open"));
  }
}

// Runs with read rights, since the texts of a row do not depend on the right to change it.
TEST(DriverDocumentsTab, RowsShowTheKindLabelNumberAndExpiry) {
  struct Case {
    const char* row;
    const char* title;
    std::vector<std::string> lines;
  };
  DriverScreenRig rig(kDocsReader);
  docsAnswerFile(rig);
  rig.open();
  ASSERT_TRUE(docsShowTab(rig));
  // A missing number drops its line altogether, so b and c have one line where a has two, while a
  // missing expiry keeps its line and shows a dash. The expiry is cut from a date-time to its day
  // and wrapped in U+2066 and U+2069, the Unicode isolates that keep a date's digits in
  // left-to-right order inside Arabic text.
  for (const Case& c : {Case{"df-document-a", "Vignette (road tax)", {"V-1", "Expires: \u2014"}},
                        Case{"df-document-b", "Insurance", {"Expires: \u20662027-03-31\u2069"}},
                        Case{"df-document-c", "License", {"Expires: \u2014"}}}) {
    SCOPED_TRACE(c.row);
    auto* card = rig.findAs<app::FleetRowCard>(c.row);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(std::string(card->titleLabel().get_text()), c.title);
    std::vector<std::string> lines;
    // Collected in display order, so the comparison also catches lines that are swapped or
    // surplus.
    for (auto* line : card->detailLabels()) lines.push_back(line->get_text());
    EXPECT_EQ(lines, c.lines);
  }
}

// The form is submitted untouched, so what is sent must be the row's own values. A type outside
// the offered kinds has to survive such an edit rather than turn into the first offered one.
TEST(DriverDocumentsTab, AnEditKeepsAnUnknownTypeFirstAndSendsTheRowVersion) {
  struct Case {
    const char* id;
    const char* firstChoice;
    std::optional<std::string> ifMatch;
    const char* sentType;
  };
  // Row a's "vignette" is put in front of the eight offered kinds, which makes nine. Row b's
  // "insurance" is already among them, so the list keeps its eight and still starts with
  // "license". Version 0 sends no If-Match header, version 3 sends "3".
  for (const Case& c : {Case{"a", "vignette", std::nullopt, "vignette"}, Case{"b", "license", "3", "insurance"}}) {
    SCOPED_TRACE(c.id);
    DriverScreenRig rig(kDocsManager);
    docsAnswerFile(rig);
    const std::string path = std::string("/api/v1/drivers/d1/documents/") + c.id;
    rig.h.server.on("PATCH", path, LoopbackReply::json(200, "{}"));
    rig.open();
    ASSERT_TRUE(docsShowTab(rig));
    rig.findAs<Gtk::Button>(std::string("df-document-") + c.id + "-edit")->clicked();
    app::FleetFormSheet* sheet = docsSheet(rig);
    ASSERT_NE(sheet, nullptr);
    const auto& choices = sheet->input("type")->field().choices;
    // Stops the case here if the list is empty, because front() on an empty vector is undefined.
    ASSERT_FALSE(choices.empty());
    EXPECT_EQ(choices.front().first, c.firstChoice);
    EXPECT_EQ(choices.size(), std::string(c.id) == "a" ? 9u : 8u);
    sheet->submit();
    ASSERT_TRUE(rig.waitFor([&] { return rig.sent("PATCH", path).size() == 1; }));
    const auto sent = rig.sent("PATCH", path)[0];
    EXPECT_EQ(sent.header("If-Match"), c.ifMatch);
    EXPECT_EQ(Json::parse(sent.body).at("documentType"), c.sentType);
    // One GET came from opening the tab; the second shows that the saved edit made the list
    // reload.
    EXPECT_TRUE(rig.waitFor([&] { return rig.sent("GET", "/api/v1/drivers/d1/documents").size() == 2; }));
  }
}

// In the case table a null shown field selects the failure branch, where the snack bar is checked
// in place of a preview.
TEST(DriverDocumentsTab, AStoredFileOpensAsAnImageOrSaysWhyNot) {
  struct Case {
    const char* name;
    LoopbackReply reply;
    const char* shown;  // none: no preview, the snack bar says why
    const char* snack;
  };
  // json() is used here only to build a 200 reply around raw bytes; the content type it sets is
  // replaced on the next line.
  LoopbackReply png = LoopbackReply::json(200, docsPng());
  png.contentType = "image/png";
  // The length is given because the body is binary: eight characters of "%PDF-1.4", the line feed
  // and two control bytes make 11. It has to be kept in step with the literal.
  LoopbackReply pdf = LoopbackReply::json(200, std::string("%PDF-1.4\n\x01\x02", 11));
  pdf.contentType = "application/pdf";
  for (const Case& c :
       {Case{"a PNG", png, "docs-preview-image", ""}, Case{"a PDF", pdf, "docs-preview-text", ""},
        Case{"a failed download", LoopbackReply::json(500, "{}"), nullptr, "Could not download this file."}}) {
    SCOPED_TRACE(c.name);
    DriverScreenRig rig(kDocsManager);
    docsAnswerFile(rig);
    // Document c is the one row with a key under "fleet/", so it is the only one that has an open
    // button to press.
    rig.h.server.on("GET", "/api/v1/drivers/d1/documents/c/file", c.reply);
    rig.open();
    ASSERT_TRUE(docsShowTab(rig));
    rig.findAs<Gtk::Button>("df-document-c-open")->clicked();
    // Waits for the download itself first, so a later failure points at the handling of the reply
    // and not at a click that asked for nothing.
    ASSERT_TRUE(rig.waitFor([&] { return rig.sent("GET", "/api/v1/drivers/d1/documents/c/file").size() == 1; }));
    if (c.shown) {
      ASSERT_TRUE(rig.waitShown(c.shown));
      // The image and the text are alternatives: whichever is expected, the other must not be in
      // the window as well.
      EXPECT_EQ(rig.find(std::string(c.shown) == "docs-preview-text" ? "docs-preview-image" : "docs-preview-text"),
                nullptr);
      if (std::string(c.shown) == "docs-preview-text")
        EXPECT_EQ(rig.text("docs-preview-text"), "This file is stored but cannot be previewed here (images only).");
    } else {
      // The message arrives after the reply, so it is waited for; the streamed text shows on
      // failure what the bar said instead. By then no preview may have opened.
      ASSERT_TRUE(rig.waitFor([&] { return rig.host.snackBars().text() == c.snack; })) << rig.host.snackBars().text();
      EXPECT_EQ(rig.find("docs-preview"), nullptr);
    }
  }
}

// A proposal only fills the form in advance; what is uploaded is what the form holds at submit. In
// the table, an absent proposal stands for a reading that fails, and readings is how often the
// service must have been asked.
TEST(DriverDocumentsTab, TheReadingOfThePhotoFillsTheUploadForm) {
  struct Case {
    const char* name;
    std::vector<std::string> rights;
    std::optional<app::DocumentPhotoProposal> proposal;
    std::size_t readings;
    const char* type;
    std::string number;
  };
  const app::DocumentPhotoProposal insurance{"insurance", "AS-99", "2026-01-02", "2027-01-01"};
  const app::DocumentPhotoProposal vignette{"vignette", "VG-1", std::nullopt, std::nullopt};
  const std::vector<std::string> assistant = {"drivers.read", "drivers.update", "assistant.use"};
  // A kind that is not offered is dropped while the rest of the proposal is kept: "vignette"
  // leaves the type at "license", yet VG-1 still fills the number. A failed reading leaves a form
  // that can be sent by hand. The last case has a proposal ready, but without assistant.use the
  // service is never asked, so its AS-99 must not appear.
  for (const Case& c : {Case{"read as an insurance paper", assistant, insurance, 1, "insurance", "AS-99"},
                        Case{"read as a kind not offered", assistant, vignette, 1, "license", "VG-1"},
                        Case{"a reading that fails", assistant, std::nullopt, 1, "license", ""},
                        Case{"without the assistant", kDocsManager, insurance, 0, "license", ""}}) {
    SCOPED_TRACE(c.name);
    DocsScan scan;
    auto service = std::make_shared<testsupport::FakeFleetDocuments>();
    service->proposal = c.proposal;
    DriverScreenRig rig(c.rights);
    docsAnswerFile(rig);
    rig.h.server.on("POST", "/api/v1/drivers/d1/documents", LoopbackReply::json(201, "{}"));
    // Only the reading goes to the fake. The list and the upload still reach the loopback server,
    // which is where the test counts them.
    rig.h.extraOverrides.push_back(
        app::fleetDocumentRepositoryProvider.overrideWithValue(
            std::shared_ptr<const app::FleetDocumentRepository>(service)));
    // The lambda holds its own copy of the path string, and docsPicked takes another, so neither
    // refers back to the scan object. The image source is ignored, so gallery and camera would
    // give the same file.
    rig.h.extraOverrides.push_back(app::driverDocumentPickerProvider.overrideWithValue(
        app::DriverDocumentPicker([path = scan.path.string()](fw::ImageSource) { return docsPicked(path, nullptr); })));
    rig.open();
    ASSERT_TRUE(docsShowTab(rig));
    rig.findAs<Gtk::Button>("df-documents-add")->clicked();
    ASSERT_TRUE(rig.waitShown("df-documents-gallery"));
    rig.findAs<Gtk::Button>("df-documents-gallery")->clicked();
    app::FleetFormSheet* sheet = docsSheet(rig);
    ASSERT_NE(sheet, nullptr);
    // Checked once the sheet is up, since the reading has to be over by then for its values to be
    // in the fields. The exact count also guards the index below when a reading is expected.
    ASSERT_EQ(service->drafts.size(), c.readings);
    if (c.readings) {
      const app::DocumentDraft& asked = service->drafts[0];
      EXPECT_EQ(asked.orgId, "o1");
      EXPECT_EQ(asked.entityType, "driver");
      EXPECT_EQ(asked.entityId, "d1");
      // The request is made before anyone knows what the photo shows, so it carries the form's
      // starting type, even in the case that is then read as insurance.
      EXPECT_EQ(asked.documentType, "license");
      EXPECT_TRUE(asked.withFile);
    }
    EXPECT_EQ(sheet->input("type")->chosen(), std::optional<std::string>(c.type));
    EXPECT_EQ(sheet->input("number")->text(), c.number);
    sheet->submit();
    ASSERT_TRUE(rig.waitFor([&] { return rig.sent("POST", "/api/v1/drivers/d1/documents").size() == 1; }));
    const std::string body = rig.sent("POST", "/api/v1/drivers/d1/documents")[0].body;
    // In multipart form data a blank line parts a field's headers from its value, hence the double
    // CRLF. The CRLF after the type pins the end of the value, so a longer word starting with the
    // same letters would not match.
    EXPECT_NE(body.find(std::string("name=\"documentType\"\r\n\r\n") + c.type + "\r\n"), std::string::npos) << body;
    EXPECT_NE(body.find("name=\"file\"; filename=\"scan.jpg\""), std::string::npos) << body;
    EXPECT_NE(body.find("jpeg bytes"), std::string::npos);
    // An empty number is left out as a part and not sent as an empty one, so the part exists
    // exactly when the case expects a number.
    EXPECT_EQ(body.find("name=\"documentNumber\"") != std::string::npos, !c.number.empty());
    // Sent, the list reloads and the picked copy is gone.
    EXPECT_TRUE(rig.waitFor([&] { return rig.sent("GET", "/api/v1/drivers/d1/documents").size() == 2; }));
    EXPECT_TRUE(rig.waitFor([&] { return !std::filesystem::exists(scan.path); }));
  }
}

TEST(DriverDocumentsTab, ASectionThatWentWhileThePickerWaitedDoesNothingMore) {
  DocsScan scan;
  // Declared before the rig and so destroyed after it: the picker keeps a pointer to the gate
  // while the rig is alive.
  fw::Completer<bool> gate;
  DriverScreenRig rig(kDocsManager);
  docsAnswerFile(rig);
  rig.h.extraOverrides.push_back(app::driverDocumentPickerProvider.overrideWithValue(app::DriverDocumentPicker(
      [path = scan.path.string(), &gate](fw::ImageSource) { return docsPicked(path, &gate); })));
  rig.open();
  ASSERT_TRUE(docsShowTab(rig));
  rig.findAs<Gtk::Button>("df-documents-add")->clicked();
  ASSERT_TRUE(rig.waitShown("df-documents-gallery"));
  rig.findAs<Gtk::Button>("df-documents-gallery")->clicked();
  // Lets the click's task run up to the closed gate, so the section really goes away in the middle
  // of a pick.
  ui_test::pumpPending();
  // Counted after the list has loaded and before the section goes, so any request from here on
  // belongs to the abandoned pick.
  const std::size_t before = rig.h.server.requests().size();
  rig.leave();
  // The order matters: the picker returns its file only after the section is gone, which is the
  // situation under test.
  gate.complete(true);
  // The checks below are about things that do not happen, so they mean something only after the
  // resumed task has run to its end.
  ASSERT_TRUE(rig.waitFor([] { return fw::detachedTasksRunning() == 0; }));
  ui_test::pumpPending();
  EXPECT_EQ(rig.find("fleet-form-sheet"), nullptr);
  EXPECT_EQ(rig.h.server.requests().size(), before);
  // The copy was written after the section had gone, and with no upload to follow it the task
  // still has to remove it.
  EXPECT_FALSE(std::filesystem::exists(scan.path));
}

// The label table is wider than the offered kinds: "vignette" has a label for old rows although an
// upload does not offer it. An empty type gives an empty label, not a placeholder.
TEST(DriverDocumentKinds, LabelsOfTheOfferedKindsAndOfOthers) {
  struct Case {
    const char* type;
    const char* label;
  };
  for (const Case& c : {Case{"license", "License"}, Case{"technical_inspection", "Technical inspection"},
                        Case{"autorisation_circulation", "Circulation authorisation"}, Case{"other", "Other"},
                        Case{"vignette", "Vignette (road tax)"}, Case{"", ""}}) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(app::driverDocTypeLabel(c.type, "en"), c.label);
  }
  // The same lookup in a second language, to show that the language argument is used.
  EXPECT_EQ(app::driverDocTypeLabel("insurance", "fr"), "Assurance");
}

// No picker override here: the app's own provider runs and fails, and the failure has to end in a
// message and nothing else.
TEST(DriverDocumentsTab, APhotoThatCannotBeTakenUploadsNothing) {
  DriverScreenRig rig(kDocsManager);
  docsAnswerFile(rig);
  rig.open();
  ASSERT_TRUE(docsShowTab(rig));
  const std::size_t before = rig.h.server.requests().size();
  rig.findAs<Gtk::Button>("df-documents-add")->clicked();
  ASSERT_TRUE(rig.waitShown("df-documents-camera"));
  // This desktop has no camera to capture from.
  rig.findAs<Gtk::Button>("df-documents-camera")->clicked();
  ASSERT_TRUE(rig.waitFor([&] { return rig.host.snackBars().text() == "Could not take a photo."; }))
      << rig.host.snackBars().text();
  // The message may show before the task has finished, so its end is awaited before the request
  // count is compared; otherwise a late upload would go unseen.
  ASSERT_TRUE(rig.waitFor([] { return fw::detachedTasksRunning() == 0; }));
  EXPECT_EQ(rig.find("fleet-form-sheet"), nullptr);
  EXPECT_EQ(rig.h.server.requests().size(), before);
}
