/*
 * Builds the form for one vehicle inspection, keeps its state and sends it. The constructor
 * creates one entry in points_ for each checklist code, and mark() keeps that entry's result,
 * segment and note field in step. submit() checks the odometer, copies the form into a draft and
 * starts send(), which outlasts the click and so checks that the sheet still exists before
 * touching it again. busy_ blocks edits, a second submit and cancelling from the start of sending
 * until a failure; after a success the sheet closes still busy.
 */
#include "features/fleet/vehicle_records_inspection_sheet.h"

#include <async/spawn.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/modal_layer.h>

#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/fleet_form_input.h"
#include "components/fleet_values.h"
#include "components/modal_closed.h"
#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/fleet/vehicle_file_providers.h"
#include "features/fleet/driver_file_forms.h"
#include "features/fleet/vehicle_file_tabs.h"

namespace app {

namespace {

constexpr fw::ui::Color kSheetErrorRed = fw::ui::Color::rgb(0xDC3545);

// Runs parallel to kResultKeys: a segment's index picks from both, so they must change together.
// "ok" must stay first, because a new Point starts as "ok" and the constructor selects segment 0.
const char* const kResults[] = {"ok", "issue", "not_checked"};
const char* const kResultKeys[] = {"vfResOk", "vfResIssue", "vfResNotChecked"};
const char* const kTypes[] = {"pre_trip", "post_trip", "periodic"};

// Reads the locale without watching it, so an open sheet keeps its language. The base class needs
// the title before language_ is initialised, hence a function.
std::string language(fw::ProviderContainer& container) { return container.read(localeProvider); }

}  // namespace

// language_ is declared ahead of typeChoice_, submit_ and cancel_, whose initialisers read it;
// members are built in declaration order.
InspectionSheet::InspectionSheet(fw::ProviderContainer& container, std::string vehicleId)
    : OpsSheet(container, tr("vfInspNew", language(container)), {}),
      container_(container),
      vehicleId_(std::move(vehicleId)),
      language_(language(container)),
      typeChoice_("vf-insp-type", tr("vfInspType", language_)),
      submit_(tr("vfInspSubmit", language_), fw::ui::ActionButton::Kind::filled),
      cancel_(tr("fcCancel", language_), fw::ui::ActionButton::Kind::outlined) {
  for (const char* type : kTypes) typeChoice_.addOption(type, tr(inspectionTypeLabelKey(type), language_));
  typeChoice_.setSelected(type_);
  typeChoice_.signalChanged().connect([this] {
    const std::string picked = typeChoice_.selected();
    // An empty selection is ignored, so type_ keeps the last type picked.
    if (!picked.empty()) type_ = picked;
  });
  form_.pack_start(typeChoice_, Gtk::PACK_SHRINK);

  odometer_ = Gtk::make_managed<FleetFormInput>(
      fleetFormField("odometer", "vfOdoKm", language_, FleetFieldKind::number, false, std::nullopt, std::nullopt),
      language_);
  form_.pack_start(*odometer_, Gtk::PACK_SHRINK);

  for (const std::string& code : inspectionChecklist()) {
    auto* label = Gtk::make_managed<Gtk::Label>(tr(checklistLabelKey(code), language_));
    label->set_xalign(0.0f);
    applyFixedStyle(*label, "* { font-weight: 700; }");
    form_.pack_start(*label, Gtk::PACK_SHRINK);
    // Creates the entry on first use. The reference stays valid as later codes are added, since a
    // std::map does not move its elements.
    Point& point = points_[code];
    point.choice = Gtk::make_managed<fw::ui::SegmentedChoice>("vf-insp-" + code);
    for (std::size_t i = 0; i < std::size(kResults); ++i)
      point.choice->addOption("vf-insp-" + code + "-" + kResults[i], tr(kResultKeys[i], language_));
    // Selected before the handler is connected, so the starting value does not go through mark().
    point.choice->select(0);
    point.choice->signalSelected().connect([this, code](int index) { mark(code, kResults[index]); });
    form_.pack_start(*point.choice, Gtk::PACK_SHRINK);
    point.note = Gtk::make_managed<FleetFormInput>(
        fleetFormField("note-" + code, "vfIssueNote", language_, FleetFieldKind::text, false, std::nullopt, 300),
        language_);
    // Keeps the final form_.show_all() from revealing the note; only mark() shows it.
    point.note->set_no_show_all(true);
    form_.pack_start(*point.note, Gtk::PACK_SHRINK);
  }

  notes_ = Gtk::make_managed<FleetFormInput>(
      fleetFormField("notes", "dfNotes", language_, FleetFieldKind::multiline, false, std::nullopt, 1000), language_);
  form_.pack_start(*notes_, Gtk::PACK_SHRINK);

  error_.set_name("vf-insp-error");
  error_.set_xalign(0.0f);
  error_.set_line_wrap(true);
  applyFixedStyle(error_, "* { color: " + kSheetErrorRed.css() + "; }");
  error_.set_no_show_all(true);
  form_.pack_start(error_, Gtk::PACK_SHRINK);

  submit_.set_name("vf-insp-submit");
  cancel_.set_name("vf-insp-cancel");
  submit_.signal_clicked().connect([this] { submit(); });
  cancel_.signal_clicked().connect([this] { cancel(); });
  buttons_.set_homogeneous(true);
  buttons_.pack_start(submit_, Gtk::PACK_EXPAND_WIDGET);
  buttons_.pack_start(cancel_, Gtk::PACK_EXPAND_WIDGET);
  form_.pack_start(buttons_, Gtk::PACK_SHRINK);
  addChild(form_);
  form_.show_all();
}

InspectionSheet::~InspectionSheet() = default;

// Unknown codes and calls while sending are ignored.
void InspectionSheet::mark(const std::string& code, const std::string& result) {
  const auto found = points_.find(code);
  if (found == points_.end() || busy_) return;
  Point& point = found->second;
  point.result = result;
  // Moves the segment only when it differs, so a call that came from the segment itself does not
  // select it again.
  for (std::size_t i = 0; i < std::size(kResults); ++i)
    if (result == kResults[i] && point.choice->selected() != static_cast<int>(i))
      point.choice->select(static_cast<int>(i));
  // The note's text stays when the point is set back; only its field hides.
  point.note->set_visible(result == "issue");
  // The form's show_all() skipped the note and everything inside it, so its children need showing
  // too.
  if (result == "issue") point.note->show_all_children();
}

void InspectionSheet::submit() {
  if (busy_) return;
  const std::string typed = odometer_->text();
  std::optional<double> odometer;
  // Blank text means no reading. "0" is accepted, while "-5" or text that is no number stops here
  // with the error, before anything is sent.
  if (!fw::trimmedText(typed).empty()) {
    odometer = fleetNumber(typed);
    if (!odometer || *odometer < 0) return showError(tr("ffNumberInvalid", language_));
  }
  InspectionDraft draft;
  draft.inspectionType = type_;
  // Goes by the checklist and not by points_, whose map order is alphabetical. at() finds every
  // code because the constructor filled points_ from the same list.
  for (const std::string& code : inspectionChecklist()) {
    const Point& point = points_.at(code);
    draft.items.push_back({code, point.result, point.note->text()});
  }
  draft.odometer = odometer;
  draft.notes = notes_->text();
  // The error of an earlier attempt goes before the new one starts.
  showError({});
  setBusy(true);
  fw::spawn(send(this, std::move(draft), lifetime_.token()), "inspection sheet: ");
}

// Static, with the token beside the pointer, because the sheet can be destroyed while the request
// runs. The shared pointer keeps the repository alive meanwhile.
fw::Task<void> InspectionSheet::send(InspectionSheet* self, InspectionDraft draft, fw::LifetimeToken alive) {
  std::shared_ptr<VehicleFileRepository> repository = self->container_.read(vehicleFileRepositoryProvider);
  std::exception_ptr failure;
  try {
    fw::Task<void> recording = repository->createInspection(self->vehicleId_, std::move(draft));
    co_await std::move(recording);
  } catch (...) {
    failure = std::current_exception();
    logUnlessCancelled("inspection sheet: ", "recording failed", failure);
  }
  // The token is tested first, as enclosingModal() needs a living sheet. A sheet that has left its
  // modal layer gets neither a close nor an error.
  if (!alive || !enclosingModal(*self)) co_return;
  if (!failure) co_return self->close(true);
  self->setBusy(false);
  self->showError(failureText(self->language_, failure, "ffSaveFailed"));
}

// Does nothing while sending, so the sheet cannot report false for an inspection that may yet be
// recorded.
void InspectionSheet::cancel() {
  if (!busy_) close(false);
}

// The bool becomes the modal's result, which the opener reads back as a bool.
void InspectionSheet::close(bool recorded) {
  if (auto* layer = enclosingModal(*this)) layer->close(recorded);
}

void InspectionSheet::setBusy(bool busy) {
  busy_ = busy;
  typeChoice_.set_sensitive(!busy);
  odometer_->setBusy(busy);
  for (auto& [code, point] : points_) {
    point.choice->set_sensitive(!busy);
    point.note->setBusy(busy);
  }
  notes_->setBusy(busy);
  submit_.set_sensitive(!busy);
  cancel_.set_sensitive(!busy);
}

void InspectionSheet::showError(const std::string& text) {
  error_.set_text(text);
  error_.set_visible(!text.empty());
}

}  // namespace app
