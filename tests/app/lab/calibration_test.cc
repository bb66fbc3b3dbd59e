// The equipment's calibration records: the record as read, the client against a loopback
// server, and under Xvfb the calibration sheet with a stand-in scanner and the quality
// status screen's calibration cards that open it.
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <ui/chip.h>
#include <ui/date_picker.h>
#include <ui/icon.h>
#include <ui/icon_button.h>
#include <ui/segmented_choice.h>
#include <ui/text_field.h>

#include <deque>
#include <functional>

#include "app/lab/lab_rig.h"
#include "base/api/api_failure.h"
#include "components/show_ops_sheet.h"
#include "data/lab/calibration_api.h"
#include "features/lab/calibration_sheet.h"
#include "features/lab/quality_status_screen.h"
#include "support/form_parts.h"
#include "support/zone_guard.h"

namespace {

using labtest::Json;
using labtest::LabRig;
using labtest::LoopbackReply;
using labtest::RecordedRequest;

// One path serves both the history read (GET) and the recording of a calibration (POST), so tests
// that open the sheet count by method or filter with posts(). The eq1 in it must match the id
// passed to the sheet and to api->record.
constexpr const char* kCalRecords = "/api/v1/calibration/equipment/eq1/records";
constexpr const char* kCalStatusPath = "/api/v1/production/quality-status";

// There is no calibration.read here, yet the sheet still reads and lists the history for this
// user: the right to manage is enough. Tests of a plain reader pass their own list instead.
const std::vector<std::string> kCalManager = {"lab.read", "calibration.manage"};

TEST(CalibrationRecord, ReadAsATable) {
  struct Case {
    const char* name;
    const char* json;
    std::string result;
    std::optional<std::string> number;
    bool certificate;
    bool dated;
    bool due;
  };
  // Unusual input falls back instead of throwing. A missing result reads as "pass", a certificate
  // number is trimmed and becomes nothing when blank, the number 4512 becomes the text "4512", and
  // the string "true" does not count as a certificate because a JSON boolean is expected. An
  // unreadable date leaves the field empty, just as a missing one does.
  const Case cases[] = {
      {"no result", R"({"id":"r1","calibratedAt":"2026-03-28T06:30:00Z"})", "pass", std::nullopt, false, true, false},
      {"fail", R"({"id":"r1","result":"fail","calibratedAt":"2026-03-28T06:30:00Z"})", "fail", std::nullopt, false,
       true, false},
      {"blank number", R"({"id":"r1","certificateNumber":"   "})", "pass", std::nullopt, false, false, false},
      {"number trimmed", R"({"id":"r1","certificateNumber":" C-12 "})", "pass", "C-12", false, false, false},
      {"number as a number", R"({"id":"r1","certificateNumber":4512})", "pass", "4512", false, false, false},
      {"certificate as text", R"({"id":"r1","hasCertificate":"true"})", "pass", std::nullopt, false, false, false},
      {"certificate", R"({"id":"r1","hasCertificate":true})", "pass", std::nullopt, true, false, false},
      {"unreadable date", R"({"id":"r1","calibratedAt":"yesterday"})", "pass", std::nullopt, false, false, false},
      {"next due", R"({"id":"r1","nextDueAt":"2027-03-28T06:30:00Z"})", "pass", std::nullopt, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const app::CalibrationRecord record = app::CalibrationRecord::fromJson(Json::parse(c.json));
    EXPECT_EQ(record.id, "r1");
    EXPECT_EQ(record.result, c.result);
    EXPECT_EQ(record.certificateNumber, c.number);
    EXPECT_EQ(record.hasCertificate, c.certificate);
    EXPECT_EQ(record.calibratedAt.has_value(), c.dated);
    EXPECT_EQ(record.nextDueAt.has_value(), c.due);
  }
  // 07:30 at +01:00 is 06:30 UTC, so an hour of 6 shows that the offset was applied and not just
  // the written digits kept.
  const auto dated = app::CalibrationRecord::fromJson(Json::parse(R"({"calibratedAt":"2026-03-28T07:30:00+01:00"})"));
  ASSERT_TRUE(dated.calibratedAt);
  EXPECT_EQ(dated.calibratedAt->get_hour(), 6);
  // The stray 3 is skipped without losing its neighbours, which leaves a and b. In the loop below,
  // a wrong shape gives an empty list, even for a bare array of records: the list must sit under
  // "records" in an object.
  EXPECT_EQ(app::CalibrationRecord::listOf(Json::parse(R"({"records":[{"id":"a"},3,{"id":"b"}]})")).size(), 2u);
  for (const char* answer : {R"({})", R"({"records":{"id":"a"}})", R"([{"id":"a"}])", R"("records")"})
    EXPECT_TRUE(app::CalibrationRecord::listOf(Json::parse(answer)).empty()) << answer;
}

TEST(CalibrationApi, TheRecordBodyAndItsAnswer) {
  LabRig rig("en", kCalManager);
  // The replies are handed out in order, one for each POST. The second carries a record's fields
  // without the "record" wrapper, which the client must refuse even though the status is 201.
  rig.answerInTurn("POST", kCalRecords,
                   {LoopbackReply::json(201, R"({"record":{"id":"r9","performerName":"Metrolab"}})"),
                    LoopbackReply::json(201, R"({"id":"r9"})")});
  auto api = rig.container().read(app::calibrationApiProvider);
  // The same instant seen from +09:00 is 08:30 on 1 January 2027, a different day and year. The
  // body must still say 2026-12-31T23:30, so a client that wrote the local digits would fail here.
  const Glib::DateTime at = Glib::DateTime::create_utc(2026, 12, 31, 23, 30, 0).to_timezone(
      Glib::TimeZone::create("+09:00"));
  const app::CalibrationRecord created =
      fw::runSync(api->record("eq1", at, true, "Metrolab", "adjusted", std::string("C-7")));
  EXPECT_EQ(created.id, "r9");
  // A success status with an unusable answer surfaces as an ApiFailure with status 502, not the
  // 201 that was received. ADD_FAILURE is reached when nothing is thrown; without it the test
  // would pass silently in that case.
  try {
    fw::runSync(api->record("eq1", at, false, "Karim", "pass", std::nullopt));
    ADD_FAILURE() << "an answer without the record was taken";
  } catch (const app::ApiFailure& failure) {
    EXPECT_EQ(failure.statusCode(), 502);
    EXPECT_EQ(failure.message(), "The record was not returned");
  }
  const auto sent = rig.sentTo(kCalRecords);
  ASSERT_EQ(sent.size(), 2u);
  // The bodies are compared as whole strings, so key order and the milliseconds in the date count
  // too. The third argument of record() picks "external" for true and "internal" for false.
  EXPECT_EQ(sent[0].body, R"({"calibratedAt":"2026-12-31T23:30:00.000Z","performerName":"Metrolab",)"
                          R"("performedBy":"external","result":"adjusted","certificateNumber":"C-7"})");
  // A certificate number of nullopt leaves its key out altogether; it is not sent as null or as an
  // empty string.
  EXPECT_EQ(sent[1].body, R"({"calibratedAt":"2026-12-31T23:30:00.000Z","performerName":"Karim",)"
                          R"("performedBy":"internal","result":"pass"})");
  EXPECT_TRUE(sent[0].rawQuery.empty());
}

// Keeps the POSTs out of what was sent to a path, in the order sentTo gives them. It is needed for
// the records path, where the sheet's history reads would otherwise be counted with the saves.
std::vector<RecordedRequest> posts(LabRig& rig, const std::string& path) {
  std::vector<RecordedRequest> found;
  for (const auto& r : rig.sentTo(path))
    if (r.method == "POST") found.push_back(r);
  return found;
}

// Answers the scanner would give: one or two pages, or the user leaving it.
app::DocumentScanResult calScanOf(int pages) {
  app::DocumentScanResult scan;
  for (int i = 0; i < pages; ++i) scan.pages.push_back({"jpeg-page-" + std::to_string(i + 1)});
  // The PDF is filled in whatever the page count, even for one page or none. The sheet therefore
  // has to choose by the number of pages, and a test can tell when it took the PDF where the JPEG
  // was due.
  scan.pdf = "%PDF-1.4 two pages";
  return scan;
}

// The sheet opened over a caller, the scanner replaced by a queue of what it closes with.
struct CalSheetRun {
  // Shows the page or the plain label first, since the sheet is opened over a widget, then spawns
  // the showing and waits for the sheet to appear. The scanner callback holds a pointer to this
  // run, so the run must stay where it is for as long as the sheet may open the scanner.
  explicit CalSheetRun(LabRig& window, Gtk::Widget* page = nullptr) : rig(window) {
    if (page) rig.show(*page);
    else rig.show(caller);
    auto& made = *Gtk::make_managed<app::CalibrationSheet>(rig.container(), "eq1", "Cement scale", [this] {
      ++scansOpened;
      return answerScan(this);
    });
    fw::spawn(untilClosed(app::showOpsSheet(page ? *page : caller, made)), "test: ");
    // The outcome is stored for the test to look at, because the ASSERT macros return from the
    // function and cannot be used in a constructor.
    shown = rig.waitShown(app::CalibrationSheet::kKey);
  }
  // A static coroutine that takes the run as a parameter, so the pointer is copied into the
  // coroutine's frame and does not depend on the lambda that called it. An empty queue answers
  // nullopt, the same as a user leaving the scanner; scansOpened tells whether the scanner was
  // opened at all.
  static fw::Task<std::optional<app::DocumentScanResult>> answerScan(CalSheetRun* self) {
    std::optional<app::DocumentScanResult> next;
    if (!self->scans.empty()) {
      next = self->scans.front();
      self->scans.pop_front();
    }
    co_return next;
  }
  // Waits for the sheet's showing to finish and drops the std::any it ends with, as the tests
  // judge by widgets and requests instead.
  static fw::Task<void> untilClosed(fw::Task<std::any> showing) { co_await std::move(showing); }

  // Looks the sheet up by its key at each call and dereferences the result, so call it only while
  // the sheet is up.
  app::CalibrationSheet& sheet() { return *rig.findAs<app::CalibrationSheet>(app::CalibrationSheet::kKey); }
  // Writes both fields: leaving out the number clears whatever stood in that field.
  void type(const std::string& performer, const std::string& number = "") {
    rig.findAs<fw::ui::TextField>("cal-performer")->setText(performer);
    rig.findAs<fw::ui::TextField>("cal-cert-number")->setText(number);
  }
  std::string tooltipOf(const std::string& name) {
    auto* widget = rig.find(name);
    return widget ? widget->get_tooltip_text().raw() : "<none>";
  }

  LabRig& rig;
  Gtk::Label& caller = *Gtk::make_managed<Gtk::Label>("caller");
  std::deque<std::optional<app::DocumentScanResult>> scans;
  int scansOpened = 0;
  bool shown = false;
};


// Two opposite records: r1 has every field the row can show, while r2 lacks the dates, the
// certificate number and the certificate flag, so it exercises the fallbacks.
constexpr const char* kCalHistory =
    R"({"records":[{"id":"r1","calibratedAt":"2026-03-28T06:30:00Z","performerName":"Metrolab","result":"adjusted",)"
    R"("certificateNumber":"ML-1","hasCertificate":true,"nextDueAt":"2027-03-28T06:30:00Z"},)"
    R"({"id":"r2","performerName":"Karim","result":"fail"}]})";

TEST(CalibrationSheet, HistoryRowsForAReaderInTheOrganisationsZone) {
  testsupport::ZoneGuard zone("America/New_York");  // the organisation's is Africa/Algiers, UTC+1
  LabRig rig("en", {"lab.read", "calibration.read"});
  rig.h.server.on("GET", kCalRecords, LoopbackReply::json(200, kCalHistory));
  CalSheetRun run(rig);
  ASSERT_TRUE(run.shown);
  ASSERT_TRUE(rig.waitShown("cal-record-r1"));
  EXPECT_EQ(rig.textOf("ops-sheet-title"), "Calibration");
  EXPECT_EQ(rig.textOf("cal-equipment"), "Cement scale");
  // Reading the history does not bring the form: without calibration.manage there is neither a
  // form nor a save button, and the row buttons checked at the end are absent as well.
  EXPECT_FALSE(rig.shows("cal-form"));
  EXPECT_FALSE(rig.shows("cal-save"));
  // 06:30 UTC is 07:30 in the organisation's zone but 02:30 in New York that day, so a row
  // formatted in the machine's own zone would fail here.
  EXPECT_EQ(rig.textOf("cal-record-r1-line"), "2026-03-28 07:30 · Metrolab");
  EXPECT_EQ(rig.textOf("cal-record-r1-details"), "Adjusted · ML-1 · due 2027-03-28 07:30");
  // An "adjusted" result carries the pass mark; the record marked as failed below has the result
  // "fail".
  EXPECT_TRUE(rig.find("cal-record-r1-pass"));
  EXPECT_TRUE(rig.find("cal-record-r1-verified"));
  // the mend: a record without a date reads "—", never the moment it was read
  EXPECT_EQ(rig.textOf("cal-record-r2-line"), "— · Karim");
  EXPECT_TRUE(rig.find("cal-record-r2-fail"));
  EXPECT_FALSE(rig.find("cal-record-r2-verified"));
  for (const char* button : {"cal-record-r1-cert", "cal-record-r1-delete", "cal-record-r2-delete"})
    EXPECT_FALSE(rig.find(button)) << button;
}

TEST(CalibrationSheet, HistoryAnswersWithoutAList) {
  // Both answers are valid JSON with no usable list. They read as an empty history and show the
  // same message as one, not an error.
  for (const char* answer : {R"({})", R"({"records":"none"})"}) {
    SCOPED_TRACE(answer);
    LabRig rig("en", kCalManager);
    rig.h.server.on("GET", kCalRecords, LoopbackReply::json(200, answer));
    CalSheetRun run(rig);
    ASSERT_TRUE(rig.waitFor([&] { return rig.textOf("cal-history-message") == "No calibration recorded"; }));
  }
  // A failed read is kept apart from an empty history: the server's own message takes the place of
  // "No calibration recorded".
  LabRig rig("en", kCalManager);
  rig.h.server.on("GET", kCalRecords, LoopbackReply::json(500, R"({"message":"Registry offline"})"));
  CalSheetRun run(rig);
  EXPECT_TRUE(rig.waitFor([&] { return rig.textOf("cal-history-message") == "Registry offline"; }));
}

TEST(CalibrationSheet, APerformerOfBlanksIsRefusedAndNothingSent) {
  LabRig rig("en", kCalManager);
  rig.h.server.on("GET", kCalRecords, LoopbackReply::json(200, R"({"records":[]})"));
  CalSheetRun run(rig);
  ASSERT_TRUE(rig.waitShown("cal-save"));
  for (const char* performer : {"", "   "}) {
    run.type(performer, "C-1");
    ASSERT_TRUE(rig.press("cal-save"));
    // The message is read straight after the press, without waitFor, because the refusal happens
    // in the form before any request is made.
    EXPECT_EQ(rig.textOf("cal-error"), "Say who performed the calibration");
  }
  EXPECT_EQ(rig.h.server.countOf("POST", kCalRecords), 0u);
  EXPECT_EQ(run.scansOpened, 0);
}

TEST(CalibrationSheet, ASaveThenItsCertificateAsJpegOrPdf) {
  struct Case {
    const char* name;
    // No value and 0 are different answers: the first queues nullopt, the second a scan result
    // with no pages but with a PDF. Both must end without an upload.
    std::optional<int> pages;  // none: the user leaves the scanner
    std::optional<std::string> fileName;
    std::string contentType;
    std::string bytes;
  };
  const Case cases[] = {
      {"one page", 1, "certificat.jpg", "image/jpeg", "jpeg-page-1"},
      {"two pages", 2, "certificat.pdf", "application/pdf", "%PDF-1.4 two pages"},
      {"left", std::nullopt, std::nullopt, "", ""},
      {"no page", 0, std::nullopt, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The guard comes before the rig so that the sheet is built and the day picked with Tokyo as
    // the local zone.
    testsupport::ZoneGuard zone("Asia/Tokyo");
    LabRig rig("en", kCalManager);
    // The first answer serves the opening of the sheet, the second a read after the save, when the
    // new record r9 is in the list.
    rig.answerInTurn("GET", kCalRecords,
                     {LoopbackReply::json(200, R"({"records":[]})"),
                      LoopbackReply::json(200, R"({"records":[{"id":"r9","performerName":"Metrolab"}]})")});
    rig.h.server.on("POST", kCalRecords, LoopbackReply::json(201, R"({"record":{"id":"r9","performerName":"Metrolab"}})"));
    rig.h.server.on("POST", "/api/v1/calibration/records/r9/certificate", LoopbackReply::json(200, "{}"));
    rig.h.server.on("GET", kCalStatusPath, LoopbackReply::json(200, "{}"));
    CalSheetRun run(rig);
    if (c.pages) run.scans.push_back(calScanOf(*c.pages));
    else run.scans.push_back(std::nullopt);
    ASSERT_TRUE(rig.waitShown("cal-save"));
    run.sheet().pickDay(Glib::Date(15, Glib::Date::JUNE, 2026));
    rig.findAs<fw::ui::SegmentedChoice>("cal-performed-by")->select(0);
    rig.findAs<fw::ui::Chip>("cal-result-adjusted")->clicked();
    // The blanks around the name must be trimmed, and a number made of blanks must count as none:
    // the body expected below has "Metrolab" and no certificateNumber key.
    run.type("  Metrolab ", "   ");
    ASSERT_TRUE(rig.press("cal-save"));
    // The scanner opens once the record has been saved, so this wait also guarantees that the POST
    // examined below has arrived. Where a file is expected, the snack then marks the end of the
    // upload.
    ASSERT_TRUE(rig.waitFor([&] { return run.scansOpened == 1; }));
    if (c.fileName) EXPECT_TRUE(rig.waitFor([&] { return rig.snack() == "Certificate attached"; }));
    const auto saved = posts(rig, kCalRecords);
    ASSERT_EQ(saved.size(), 1u);
    // the day starts at midnight in Tokyo: 15:00 UTC the day before
    EXPECT_EQ(saved.back().body, R"({"calibratedAt":"2026-06-14T15:00:00.000Z","performerName":"Metrolab",)"
                                 R"("performedBy":"internal","result":"adjusted"})");
    // After a save the performer is cleared but the chosen result stays selected.
    EXPECT_EQ(rig.findAs<fw::ui::TextField>("cal-performer")->text(), "");
    EXPECT_TRUE(rig.findAs<fw::ui::Chip>("cal-result-adjusted")->selected());
    const auto uploads = rig.sentTo("/api/v1/calibration/records/r9/certificate");
    if (!c.fileName) {
      EXPECT_TRUE(uploads.empty());
      // A scan that yields nothing is not a failure: the calibration itself is recorded, and the
      // snack says so with no error shown.
      EXPECT_EQ(rig.snack(), "Calibration recorded");
      EXPECT_FALSE(rig.shows("cal-error"));
      continue;
    }
    ASSERT_EQ(uploads.size(), 1u);
    const auto parts = testsupport::formPartsOf(uploads[0]);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].name, "file");
    EXPECT_EQ(parts[0].fileName, c.fileName);
    EXPECT_EQ(parts[0].contentType, c.contentType);
    EXPECT_EQ(parts[0].bytes, c.bytes);
    EXPECT_FALSE(run.sheet().busy());
  }
}

TEST(CalibrationSheet, AFailedSaveKeepsTheFormAndAFailedUploadOffersTheCertificateAgain) {
  LabRig rig("en", kCalManager);
  rig.answerInTurn("GET", kCalRecords,
                   {LoopbackReply::json(200, R"({"records":[]})"),
                    LoopbackReply::json(200, R"({"records":[{"id":"r9","performerName":"Metrolab"}]})")});
  // The first answer is a 201 without a record, which the client turns into a failure; the second
  // lets the same form go through on another press.
  rig.answerInTurn("POST", kCalRecords,
                   {LoopbackReply::json(201, R"({"ok":true})"),
                    LoopbackReply::json(201, R"({"record":{"id":"r9","performerName":"Metrolab"}})")});
  rig.answerInTurn("POST", "/api/v1/calibration/records/r9/certificate",
                   {LoopbackReply::json(500, "{}"), LoopbackReply::json(200, "{}")});
  CalSheetRun run(rig);
  // One scan is enough for two presses of save: the first press fails before the scanner opens, so
  // the scan is still queued for the second.
  run.scans.push_back(calScanOf(1));
  ASSERT_TRUE(rig.waitShown("cal-save"));
  run.type("Metrolab", "C-7");
  ASSERT_TRUE(rig.press("cal-save"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.textOf("cal-error") == "The record was not returned"; }));
  EXPECT_FALSE(run.sheet().busy());
  EXPECT_EQ(rig.findAs<fw::ui::TextField>("cal-performer")->text(), "Metrolab");
  EXPECT_EQ(rig.findAs<fw::ui::TextField>("cal-cert-number")->text(), "C-7");
  EXPECT_EQ(run.scansOpened, 0);
  ASSERT_TRUE(rig.press("cal-save"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.textOf("cal-error") == "The certificate could not be attached"; }));
  EXPECT_FALSE(run.sheet().busy());
  // Two POSTs for two presses: the failed upload did not record the calibration again. The record
  // stands, and its row offers the certificate on its own.
  EXPECT_EQ(rig.h.server.countOf("POST", kCalRecords), 2u);
  ASSERT_TRUE(rig.waitShown("cal-record-r9-cert"));
  EXPECT_EQ(run.tooltipOf("cal-record-r9-cert"), "Attach the certificate");
  // attaching again from the row
  run.scans.push_back(calScanOf(2));
  ASSERT_TRUE(rig.press("cal-record-r9-cert"));
  ASSERT_TRUE(rig.waitFor([&] { return rig.snack() == "Certificate attached"; }));
  const auto uploads = rig.sentTo("/api/v1/calibration/records/r9/certificate");
  ASSERT_EQ(uploads.size(), 2u);
  // The first upload came from a one-page scan and this one from two pages, so the PDF name proves
  // that the row opened the scanner afresh and did not resend the earlier JPEG.
  EXPECT_EQ(testsupport::formPartsOf(uploads[1]).at(0).fileName, "certificat.pdf");
}

TEST(CalibrationSheet, ADeleteAsksFirst) {
  LabRig rig("en", kCalManager);
  rig.h.server.on("GET", kCalRecords, LoopbackReply::json(200, kCalHistory));
  rig.h.server.on("DELETE", "/api/v1/calibration/records/r2", LoopbackReply::json(200, "{}"));
  rig.h.server.on("GET", kCalStatusPath, LoopbackReply::json(200, "{}"));
  // the status screen below the sheet, which a delete reloads
  CalSheetRun run(rig, Gtk::make_managed<app::QualityStatusScreen>(rig.container(), *rig.router));
  ASSERT_TRUE(rig.waitShown("cal-record-r2-delete"));
  EXPECT_EQ(run.tooltipOf("cal-record-r1-cert"), "Replace the certificate");
  EXPECT_EQ(run.tooltipOf("cal-record-r2-cert"), "Attach the certificate");
  // Cancel comes first, so its pass can expect a DELETE count of exactly 0. The history reply is
  // fixed and still lists r2 after a reload.
  for (const char* answer : {"cancel", "delete"}) {
    SCOPED_TRACE(answer);
    ASSERT_TRUE(rig.press("cal-record-r2-delete"));
    ASSERT_TRUE(rig.waitShown("cal-delete-confirm-title"));
    EXPECT_EQ(rig.textOf("cal-delete-confirm-title"), "Delete this calibration record?");
    // Both counts are taken before answering the question, because opening the screen and the
    // sheet has already caused reads. Only reads beyond these can come from the answer.
    const std::size_t listed = rig.h.server.countOf("GET", kCalRecords);
    const std::size_t statuses = rig.h.server.countOf("GET", kCalStatusPath);
    ASSERT_TRUE(rig.press(answer));
    const bool yes = std::string(answer) == "delete";
    EXPECT_TRUE(rig.waitFor([&] { return !rig.shows("cal-delete-confirm-title"); }));
    // The DELETE leaves some time after the press, so wait for it before the exact count below;
    // after a cancel there is nothing to wait for.
    if (yes) EXPECT_TRUE(rig.waitFor([&] { return rig.h.server.countOf("DELETE", "/api/v1/calibration/records/r2"); }));
    EXPECT_EQ(rig.h.server.countOf("DELETE", "/api/v1/calibration/records/r2"), yes ? 1u : 0u);
    if (yes) {
      EXPECT_TRUE(rig.waitFor([&] { return rig.h.server.countOf("GET", kCalRecords) > listed; }));
      EXPECT_TRUE(rig.waitFor([&] { return rig.h.server.countOf("GET", kCalStatusPath) > statuses; }));
    } else {
      EXPECT_EQ(rig.h.server.countOf("GET", kCalStatusPath), statuses);
    }
  }
}

TEST(CalibrationSheet, TheDayPickersBounds) {
  LabRig rig("en", kCalManager);
  rig.h.server.on("GET", kCalRecords, LoopbackReply::json(200, R"({"records":[]})"));
  CalSheetRun run(rig);
  ASSERT_TRUE(rig.waitShown("cal-date-button"));
  const Glib::DateTime now = Glib::DateTime::create_now_local();
  // The range is counted in days from today, 1095 back (three times 365) and 365 ahead, with both
  // end days still selectable.
  const Glib::DateTime first = now.add_days(-1095);
  const Glib::DateTime last = now.add_days(365);
  char today[16];
  std::snprintf(today, sizeof today, "%04d-%02d-%02d", now.get_year(), now.get_month(), now.get_day_of_month());
  EXPECT_EQ(rig.textOf("cal-date-value"), today);
  fw::ui::DatePicker& picker = run.sheet().datePicker();
  picker.open();
  fw::ui::DayGrid& grid = picker.dayGrid();
  // The grid is moved month by month, so any day in the month would name it; the 1st exists in all
  // of them, whereas a 31st does not.
  auto monthOf = [](const Glib::DateTime& t) {
    return Glib::Date(1, static_cast<Glib::Date::Month>(t.get_month()), static_cast<Glib::Date::Year>(t.get_year()));
  };
  grid.showMonth(monthOf(first));
  EXPECT_TRUE(grid.press(first.get_day_of_month()));
  // When the first allowed day is the 1st, the day before it belongs to another month and cannot
  // be pressed in this grid, so the check is skipped. The check after the last day is guarded in
  // the same way at the month's end.
  if (first.get_day_of_month() > 1) EXPECT_FALSE(grid.press(first.get_day_of_month() - 1));
  grid.showMonth(monthOf(last));
  EXPECT_TRUE(grid.press(last.get_day_of_month()));
  if (last.add_days(1).get_month() == last.get_month()) EXPECT_FALSE(grid.press(last.get_day_of_month() + 1));
  // A refused press must not move the selection. If the last allowed day is the 14th, pressing 14
  // and then 15 still confirms the 14th, at midnight.
  picker.confirmButton().clicked();
  EXPECT_EQ(run.sheet().calibrationDate().get_day_of_month(), last.get_day_of_month());
  EXPECT_EQ(run.sheet().calibrationDate().get_hour(), 0);
}

// A write in flight when the sheet closes: its late answer neither crashes nor shows.
TEST(CalibrationSheet, ClosingWhileAWriteIsPending) {
  for (const char* write : {"save", "upload", "delete"}) {
    SCOPED_TRACE(write);
    LabRig rig("en", kCalManager);
    rig.h.server.on("GET", kCalRecords, LoopbackReply::json(200, kCalHistory));
    rig.h.server.on("GET", kCalStatusPath, LoopbackReply::json(200, "{}"));
    const std::string w = write;
    // The record POST is held only when the save is under test. The certificate and delete answers
    // can be held in all three passes, since a pass sends just the one write it is about.
    rig.h.server.on("POST", kCalRecords,
                    w == "save" ? LoopbackReply::heldUntilReleased(LoopbackReply::json(201, R"({"record":{"id":"r9"}})"))
                                : LoopbackReply::json(201, R"({"record":{"id":"r9"}})"));
    rig.h.server.on("POST", "/api/v1/calibration/records/r1/certificate",
                    LoopbackReply::heldUntilReleased(LoopbackReply::json(200, "{}")));
    rig.h.server.on("DELETE", "/api/v1/calibration/records/r1",
                    LoopbackReply::heldUntilReleased(LoopbackReply::json(200, "{}")));
    CalSheetRun run(rig);
    run.scans.push_back(calScanOf(1));
    ASSERT_TRUE(rig.waitShown("cal-record-r1-delete"));
    if (w == "save") {
      run.type("Metrolab");
      ASSERT_TRUE(rig.press("cal-save"));
    } else if (w == "upload") {
      ASSERT_TRUE(rig.press("cal-record-r1-cert"));
    } else {
      ASSERT_TRUE(rig.press("cal-record-r1-delete"));
      ASSERT_TRUE(rig.press("delete"));
    }
    // The request must have reached the server before the sheet is closed; otherwise the test
    // would not cover an answer arriving after the close.
    ASSERT_TRUE(rig.waitFor([&] { return rig.h.server.waitingCount() == 1; }));
    ASSERT_TRUE(rig.press("ops-sheet-close"));
    ASSERT_TRUE(rig.waitFor([&] { return !rig.find(app::CalibrationSheet::kKey); }));
    EXPECT_EQ(rig.h.server.releaseHeld(), 1u);
    // Lets the released answer be dealt with first. Reading the snack before that would find it
    // empty whether or not the late answer shows something.
    EXPECT_TRUE(rig.idle());
    EXPECT_EQ(rig.snack(), "");
    // An upload from a row scans before it sends, so its scanner has already been opened once by
    // the time the sheet closes.
    EXPECT_EQ(run.scansOpened, w == "upload" ? 1 : 0);  // a late save opens no scanner
  }
}

TEST(QualityStatusScreen, ACalibrationCardOpensItsSheetForThoseWhoMayRead) {
  constexpr const char* kOverdue =
      R"({"calibration":{"overdue":[{"id":"eq1","name":"Cement scale","state":"overdue"}]}})";
  for (bool reader : {true, false}) {
    SCOPED_TRACE(reader);
    LabRig rig("en", reader ? std::vector<std::string>{"lab.read", "calibration.read"}
                            : std::vector<std::string>{"lab.read"});
    rig.h.server.on("GET", kCalStatusPath, LoopbackReply::json(200, kOverdue));
    rig.h.server.on("GET", kCalRecords, LoopbackReply::json(200, kCalHistory));
    rig.show(*Gtk::make_managed<app::QualityStatusScreen>(rig.container(), *rig.router));
    ASSERT_TRUE(rig.waitShown("qc-calibration-eq1"));
    // Without calibration.read the card is still shown, but it has no open mark and is not a
    // Gtk::Button, so there is nothing to press and the rest is skipped.
    EXPECT_EQ(rig.find("qc-calibration-eq1-open") != nullptr, reader);
    EXPECT_EQ(dynamic_cast<Gtk::Button*>(rig.find("qc-calibration-eq1")) != nullptr, reader);
    if (!reader) continue;
    ASSERT_TRUE(rig.press("qc-calibration-eq1"));
    ASSERT_TRUE(rig.waitShown("cal-record-r1"));
    // The history answer holds no equipment name, so this text must have been passed on from the
    // card that was pressed.
    EXPECT_EQ(rig.textOf("cal-equipment"), "Cement scale");
  }
}

}  // namespace
