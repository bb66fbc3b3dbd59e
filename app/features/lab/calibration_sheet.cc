/*
 * Runs the sheet for one piece of equipment: a form for a new calibration above the list of
 * earlier ones. The constructor makes the form once, while buildHistory() runs again when a
 * watched permission, zone or record list changes. Saving, attaching and deleting are static
 * coroutines that carry a lifetime token, because the sheet may close while they wait. When they
 * succeed they invalidate the record list, which brings the new state back through buildHistory().
 * A saved record leads straight on to the scanner for its certificate.
 */
#include "features/lab/calibration_sheet.h"

#include <async/spawn.h>
#include <gtkmm/progressbar.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/alert_dialog.h>
#include <ui/icon_button.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <any>
#include <cstdint>
#include <exception>
#include <utility>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/org_time.h"
#include "components/day_picker_texts.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/show_ops_sheet.h"
#include "data/concrete/domain/iso_instant.h"
#include "data/lab/calibration_api.h"
#include "data/lab/lab_providers.h"
#include "data/orgs/org_providers.h"
#include "features/lab/lab_card.h"
#include "features/lab/time_limit_card.h"
#include "features/scanner/document_scanner_screen.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "calibration: ";
constexpr const char* kManage = "calibration.manage";
constexpr std::uint32_t kFailRed = 0xEF4444;
constexpr std::uint32_t kPassGreen = 0x16A34A;

// The conversion to local time comes first because it can change the day: 23:30 UTC on the 4th is
// already the 5th in a zone two hours ahead.
Glib::Date localDay(const Glib::DateTime& moment) {
  const Glib::DateTime local = moment.to_local();
  return Glib::Date(static_cast<Glib::Date::Day>(local.get_day_of_month()),
                    static_cast<Glib::Date::Month>(local.get_month()), static_cast<Glib::Date::Year>(local.get_year()));
}

Gtk::Label& styled(Gtk::Label& label, const std::string& name, const std::string& css) {
  label.set_name(name);
  label.set_xalign(0.0f);
  label.set_line_wrap(true);
  applyFixedStyle(label, "* { " + css + " }");
  return label;
}

// The moment as the organisation's wall clock reads it; "—" for none.
std::string orgMoment(const std::optional<Glib::DateTime>& moment, const std::string& zone,
                      const std::string& language) {
  if (!moment) return "—";
  return formatOrg(isoUtcInstant(*moment), zone, language);
}

// Asks before a record is deleted: true only for the red delete button.
fw::Task<bool> confirmDelete(Gtk::Widget* context, std::string language) {
  // Without a window host there is no place for the dialog, and the answer is no, so nothing is
  // deleted unasked.
  auto* host = fw::ui::WindowHost::of(*context);
  if (!host) co_return false;
  fw::ui::AlertDialog& dialog = host->openDialog("cal-delete-confirm", tr("calDeleteConfirm", language), "");
  dialog.addButton("cancel", tr("qcCancel", language));
  auto& yes = dialog.addButton("delete", tr("calDelete", language), fw::ui::ActionButton::Kind::filled);
  applyFixedStyle(yes, "button { background-image: none; background-color: #DC2626; color: #FFFFFF; }");
  fw::Task<std::any> closing = modalClosed(dialog);
  const std::any answer = co_await std::move(closing);
  // The pointer form of any_cast gives null instead of throwing when the dialog closed with
  // something other than a string. Such a close counts as no, and so does "cancel".
  const auto* response = std::any_cast<std::string>(&answer);
  co_return response && *response == "delete";
}

// Drops the value the sheet closed with, so that callers get a plain Task<void> to wait on.
fw::Task<void> untilClosed(fw::Task<std::any> showing) { co_await std::move(showing); }

}  // namespace

// Sets up the widgets in an order that matters at the end: everything is shown, then the error is
// hidden, and the history is built last. The language is read once, so an open sheet keeps the
// language it started with.
CalibrationSheet::CalibrationSheet(fw::ProviderContainer& container, std::string equipmentId,
                                   std::string equipmentName, ScanOpener openScanner)
    : OpsSheet(container, tr("qcCalibration", container.read(localeProvider)), {}),
      container_(container),
      equipmentId_(std::move(equipmentId)),
      language_(container.read(localeProvider)),
      openScanner_(std::move(openScanner)),
      date_(Glib::DateTime::create_now_local()),
      equipment_(equipmentName),
      datePicker_("cal-date", "", tr("qcConfirm", language_), ""),
      performedBy_("cal-performed-by"),
      performer_("cal-performer", tr("calPerformer", language_)),
      certificate_("cal-cert-number", tr("calCertNumber", language_)),
      save_("cal-save"),
      ref_(container, [this] { buildHistory(); }) {
  set_name(kKey);
  addChild(styled(equipment_, "cal-equipment", "color: #94A3B8;"));

  form_.set_name("cal-form");
  datePicker_.setTexts(dayPickerTexts(language_));
  // The picker accepts days from 1095 days (3 × 365) back to 365 days ahead, counted from the
  // moment the sheet opens.
  const Glib::DateTime now = Glib::DateTime::create_now_local();
  datePicker_.setRange(localDay(now.add_days(-1095)), localDay(now.add_days(365)));
  datePicker_.setDate(localDay(date_));
  // Connected only after setDate() above, so setting the first day does not run pickDay(). If the
  // user leaves the picker alone, date_ keeps the time of day at which the sheet was made.
  datePicker_.signalChanged().connect([this] {
    if (const auto day = datePicker_.date()) pickDay(*day);
  });
  // The order of the two options carries meaning: save() passes selected() == 1 to the API, and
  // that is the external one, which is also the choice at the start.
  performedBy_.addOption("cal-internal", tr("calInternal", language_));
  performedBy_.addOption("cal-external", tr("calExternal", language_));
  performedBy_.select(1);
  dateRow_.pack_start(datePicker_, Gtk::PACK_SHRINK);
  dateRow_.pack_start(performedBy_, Gtk::PACK_EXPAND_WIDGET);
  form_.pack_start(dateRow_, Gtk::PACK_SHRINK);
  form_.pack_start(performer_, Gtk::PACK_SHRINK);
  form_.pack_start(certificate_, Gtk::PACK_SHRINK);
  for (const std::string& value : calibrationResults()) {
    auto& chip = *Gtk::make_managed<fw::ui::Chip>(tr("calResult_" + value, language_));
    chip.set_name("cal-result-" + value);
    // Also raised when chooseResult() sets the chips itself, and choosing_ filters out those
    // calls.
    chip.signal_toggled().connect([this, value] {
      if (!choosing_) chooseResult(value);
    });
    chips_.pack_start(chip, Gtk::PACK_SHRINK);
    // A plain pointer is enough, as the chip is managed by the box it was packed into. chipOf_ is
    // used only to mark the chosen result.
    chipOf_.emplace_back(value, &chip);
  }
  form_.pack_start(chips_, Gtk::PACK_SHRINK);
  save_.setLabel(tr("calRecord", language_));
  save_.signal_clicked().connect([this] { record(); });
  form_.pack_start(save_, Gtk::PACK_SHRINK);
  form_.pack_start(styled(error_, "cal-error", "color: #FCA5A5;"), Gtk::PACK_SHRINK);
  // Keeps a show_all on the sheet from revealing the form to someone without the permission. Its
  // visibility is left to buildHistory(), and its children therefore need their own show call
  // below.
  form_.set_no_show_all(true);
  addChild(form_);

  historyHeading_.set_text(tr("calHistory", language_));
  addChild(styled(historyHeading_, "cal-history-heading", "font-weight: 800; margin-top: 8px;"));
  history_.set_name("cal-history");
  addChild(history_);
  show_all_children();
  form_.show_all_children();
  // Has to follow the show calls, which would make the empty error line visible again.
  error_.hide();
  // Marks the chip of the result the sheet starts with, so that the chips and result_ agree before
  // the first press.
  chooseResult(result_);
  ref_.rebuild();
}

// A picked day becomes its local midnight. Picking the 5th gives the 5th at 00:00, and the time of
// day date_ held before is lost.
void CalibrationSheet::pickDay(const Glib::Date& day) {
  date_ = Glib::DateTime::create_local(day.get_year(), static_cast<int>(day.get_month()), day.get_day(), 0, 0, 0.0);
}

// Makes the chips act as a single choice. Pressing the selected chip again turns it off for a
// moment, but the handler comes back here with the same value and turns it on again.
void CalibrationSheet::chooseResult(const std::string& result) {
  result_ = result;
  // setSelected() can raise the toggled signal, which would lead back into this method for each
  // chip. The flag must be down again before the next press by the user.
  choosing_ = true;
  for (auto& [value, chip] : chipOf_) chip->setSelected(value == result_);
  choosing_ = false;
}

// Redraws the list from the current state of the records and sets whether the form is visible. The
// form itself is not rebuilt, so typing survives a reload of the history.
void CalibrationSheet::buildHistory() {
  const bool manage = ref_.watch(hasOrgPermissionProvider(kManage));
  const std::string zone = ref_.watch(orgTimezoneProvider);
  form_.set_visible(manage);
  auto& list = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
  const auto records = ref_.watch(calibrationRecordsProvider(equipmentId_));
  // The bar is only for a first load or a retry with nothing to show. While a list is being
  // reloaded, the earlier records stay visible through the last branch.
  if (records.isLoading() && !records.hasValue()) {
    auto& bar = *Gtk::make_managed<Gtk::ProgressBar>();
    bar.set_name("cal-history-loading");
    bar.pulse();
    list.pack_start(bar, Gtk::PACK_SHRINK);
  } else if (records.hasError() && !records.isLoading()) {
    logUnlessCancelled(kLogPrefix, "the history did not load", records.exception());
    auto& message = *Gtk::make_managed<Gtk::Label>(failureText(language_, records.exception(), "calListFailed"));
    list.pack_start(styled(message, "cal-history-message", "color: #94A3B8;"), Gtk::PACK_SHRINK);
  } else if (records.hasValue() && records.requireValue().empty()) {
    auto& message = *Gtk::make_managed<Gtk::Label>(tr("calNone", language_));
    list.pack_start(styled(message, "cal-history-message", "color: #94A3B8;"), Gtk::PACK_SHRINK);
  } else if (records.hasValue()) {
    for (const CalibrationRecord& record : records.requireValue())
      list.pack_start(recordRow(record, manage, zone), Gtk::PACK_SHRINK);
  }
  history_.display(list, false);
}

Gtk::Widget& CalibrationSheet::recordRow(const CalibrationRecord& record, bool manage, const std::string& zone) {
  const std::string name = "cal-record-" + record.id;
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  row.set_name(name);
  // Only "fail" gets the red triangle. Each other result gets the green mark, and its exact
  // wording stands in the details line.
  const bool failed = record.result == "fail";
  auto& icon = labGlyph(failed ? fw::ui::lucide::triangleAlert : fw::ui::lucide::circleCheck,
                        failed ? kFailRed : kPassGreen);
  icon.set_name(name + (failed ? "-fail" : "-pass"));
  icon.set_valign(Gtk::ALIGN_START);
  row.pack_start(icon, Gtk::PACK_SHRINK);
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  auto& line = *Gtk::make_managed<Gtk::Label>(orgMoment(record.calibratedAt, zone, language_) + " · " +
                                                 record.performerName);
  texts.pack_start(styled(line, name + "-line", "font-weight: 700;"), Gtk::PACK_SHRINK);
  std::optional<std::string> due;
  if (record.nextDueAt) due = tr("qcDueAt", language_) + " " + orgMoment(record.nextDueAt, zone, language_);
  auto& details = *Gtk::make_managed<Gtk::Label>(
      dotJoined({tr("calResult_" + record.result, language_), record.certificateNumber, due}));
  texts.pack_start(styled(details, name + "-details", "font-size: 12px; color: #94A3B8;"), Gtk::PACK_SHRINK);
  row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  // Someone who may manage calibrations gets the certificate button in both cases, so a
  // certificate can be attached again. Others see just a mark, and only when there is a
  // certificate.
  if (manage) {
    auto& cert = *Gtk::make_managed<fw::ui::IconButton>(
        record.hasCertificate ? fw::ui::lucide::badgeCheck : fw::ui::lucide::paperclip,
        tr(record.hasCertificate ? "calCertAgain" : "calCertAdd", language_));
    cert.set_name(name + "-cert");
    // The id is copied into the handler because the record belongs to the provider's list, which
    // may have been replaced by the time of the click.
    cert.signal_clicked().connect([this, id = record.id] { attachCertificate(id); });
    auto& remove = *Gtk::make_managed<fw::ui::IconButton>(fw::ui::lucide::trash2, tr("calDelete", language_));
    remove.set_name(name + "-delete");
    remove.signal_clicked().connect([this, id = record.id] { deleteRecord(id); });
    // pack_end fills from the far edge inwards, so the delete button packed first ends up
    // outermost.
    row.pack_end(remove, Gtk::PACK_SHRINK);
    row.pack_end(cert, Gtk::PACK_SHRINK);
  } else if (record.hasCertificate) {
    auto& verified = labGlyph(fw::ui::lucide::badgeCheck, kPassGreen);
    verified.set_name(name + "-verified");
    row.pack_end(verified, Gtk::PACK_SHRINK);
  }
  return row;
}

// Checks the form and starts the save. The performer is required, while a blank certificate number
// is passed on as absent. Both texts are trimmed first, so a performer made of spaces is refused
// as empty.
void CalibrationSheet::record() {
  if (busy_) return;
  const std::string performer = fw::trimmedText(performer_.text().raw());
  if (performer.empty()) return showError(tr("calPerformerRequired", language_));
  const std::string number = fw::trimmedText(certificate_.text().raw());
  // Set before the task starts, so a second press returns at the busy_ test. showError("") takes
  // away the message of an earlier attempt.
  setBusy(true);
  showError("");
  fw::spawn(save(this, lifetime_.token(), performer, number.empty() ? std::nullopt : std::optional(number)),
            kLogPrefix);
}

// Reads the form through self while the sheet is known to exist, that is before the first wait.
// After it, the container pointer and the copied id and language are enough to refresh the
// providers or log a failure, and self is used only once the token has been tested.
fw::Task<void> CalibrationSheet::save(CalibrationSheet* self, fw::LifetimeToken alive, std::string performer,
                                      std::optional<std::string> certificate) {
  fw::ProviderContainer* container = &self->container_;
  const std::string equipmentId = self->equipmentId_;
  const std::string language = self->language_;
  std::exception_ptr failure;
  std::optional<CalibrationRecord> created;
  try {
    // a write is not called off with the sheet: its answer still refreshes the lists
    fw::Task<CalibrationRecord> recording = container->read(calibrationApiProvider)
                                                ->record(equipmentId, self->date_, self->performedBy_.selected() == 1,
                                                         performer, self->result_, certificate);
    created = co_await std::move(recording);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    logUnlessCancelled(kLogPrefix, "the calibration was not saved", failure);
    if (!alive) co_return;
    self->setBusy(false);
    self->showError(failureText(language, failure, "calSaveFailed"));
    co_return;
  }
  // Both come before the token test, so the lists are refreshed even if the sheet has closed. A
  // new calibration can change the plant's quality status too, hence the second provider.
  container->invalidate(calibrationRecordsProvider(equipmentId));
  container->invalidate(plantQualityStatusProvider);
  if (!alive) co_return;
  // Must come before attachCertificate() below, which returns without doing anything while busy_
  // is set.
  self->setBusy(false);
  self->performer_.setText("");
  self->certificate_.setText("");
  self->showSnack("calSaved");
  // created holds a record here because a failure has returned above. The scanner runs in a task
  // of its own, so this one ends without waiting for it.
  self->attachCertificate(created->id);
}

void CalibrationSheet::attachCertificate(std::string recordId) {
  if (busy_) return;
  fw::spawn(attach(this, lifetime_.token(), std::move(recordId)), kLogPrefix);
}

// Gets a scan and sends it as the record's certificate. Reached both from a row's button and
// straight after a save, so the record may or may not have had a certificate before.
fw::Task<void> CalibrationSheet::attach(CalibrationSheet* self, fw::LifetimeToken alive, std::string recordId) {
  fw::ProviderContainer* container = &self->container_;
  const std::string equipmentId = self->equipmentId_;
  const std::string language = self->language_;
  std::optional<DocumentScanResult> scan;
  try {
    fw::Task<std::optional<DocumentScanResult>> scanning = self->openScanner_();
    scan = co_await std::move(scanning);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the scanner did not open", std::current_exception());
    if (alive) self->showError(tr("calCertFailed", language));
    co_return;
  }
  // Ends without a message when the sheet has gone, the scanner returned nothing or the scan has
  // no pages. The test for pages also makes front() below valid.
  if (!alive || !scan || scan->pages.empty()) co_return;
  // One page is sent as its JPEG, two or more as the PDF of the whole scan. The flag goes along
  // with the bytes to tell the API which of the two they are.
  const bool pdf = scan->pages.size() > 1;
  std::string bytes = pdf ? std::move(scan->pdf) : std::move(scan->pages.front().jpeg);
  // Busy starts only here, with the pages in hand, so none of the returns above has to reset it.
  self->setBusy(true);
  std::exception_ptr failure;
  try {
    fw::Task<void> sending =
        container->read(calibrationApiProvider)->attachCertificate(recordId, std::move(bytes), pdf);
    co_await std::move(sending);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    logUnlessCancelled(kLogPrefix, "the certificate was not attached", failure);
  } else {
    // Reloads the history so that the row shows its certificate, also when the sheet has closed
    // and opens again later.
    container->invalidate(calibrationRecordsProvider(equipmentId));
  }
  if (!alive) co_return;
  self->setBusy(false);
  if (failure) {
    self->showError(failureText(language, failure, "calCertFailed"));
    co_return;
  }
  self->showSnack("calCertSaved");
}

void CalibrationSheet::deleteRecord(std::string recordId) {
  fw::spawn(erase(this, lifetime_.token(), std::move(recordId)), kLogPrefix);
}

// Asks first and deletes only after a yes. Success shows no message: the row goes when the history
// reloads.
fw::Task<void> CalibrationSheet::erase(CalibrationSheet* self, fw::LifetimeToken alive, std::string recordId) {
  fw::ProviderContainer* container = &self->container_;
  const std::string equipmentId = self->equipmentId_;
  const std::string language = self->language_;
  fw::Task<bool> asking = confirmDelete(self, language);
  const bool yes = co_await std::move(asking);
  // The sheet can close while the question is open. In that case nothing is deleted, whatever the
  // answer was.
  if (!alive || !yes) co_return;
  std::exception_ptr failure;
  try {
    fw::Task<void> deleting = container->read(calibrationApiProvider)->deleteRecord(recordId);
    co_await std::move(deleting);
  } catch (...) {
    failure = std::current_exception();
  }
  // Refreshes the same two providers as a save does, with no token test, because only the
  // container is used here.
  if (!failure) {
    container->invalidate(calibrationRecordsProvider(equipmentId));
    container->invalidate(plantQualityStatusProvider);
    co_return;
  }
  logUnlessCancelled(kLogPrefix, "the record was not deleted", failure);
  if (alive) self->showError(failureText(language, failure, "calDeleteFailed"));
}

// busy_ is the actual gate, tested by record() and attachCertificate(). The button and the picker
// merely show it, so each call with true needs a later call with false.
void CalibrationSheet::setBusy(bool busy) {
  busy_ = busy;
  save_.setBusy(busy);
  datePicker_.set_sensitive(!busy);
}

// An empty text hides the line, so showError("") is the way to clear an earlier message.
void CalibrationSheet::showError(const std::string& text) {
  error_.set_text(text);
  error_.set_visible(!text.empty());
}

void CalibrationSheet::showSnack(const std::string& key) {
  if (auto* host = fw::ui::WindowHost::of(*this)) {
    // The message on display goes first, so "calCertSaved" takes the place of a "calSaved" that is
    // still up.
    host->snackBars().dismiss();
    host->snackBars().showMessage(tr(key, language_));
  }
}

// Opens the sheet during this call, since showOpsSheet runs before untilClosed receives its task.
// The task returned then lasts until the sheet closes.
fw::Task<void> showCalibrationSheet(Gtk::Widget& context, fw::ProviderContainer& container, fw::Router& router,
                                    std::string equipmentId, std::string equipmentName) {
  // The scanner is opened long after this function has returned, so the lambda stores pointers by
  // value. The container and the router must therefore outlive the sheet.
  fw::ProviderContainer* shared = &container;
  fw::Router* pages = &router;
  auto& sheet = *Gtk::make_managed<CalibrationSheet>(
      container, std::move(equipmentId), std::move(equipmentName),
      [shared, pages] { return openDocumentScanner(*shared, *pages); });
  return untilClosed(showOpsSheet(context, sheet));
}

}  // namespace app
