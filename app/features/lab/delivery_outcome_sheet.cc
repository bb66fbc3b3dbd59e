/*
 * Collects the outcome of a delivered trip, sends it to the lab client and closes the enclosing
 * modal with the recorded result. A chip toggle goes through choose to showChosen, which decides
 * which return fields are visible. Saving builds a draft from the widgets, validates it against
 * the trip volume and spawns send. A busy flag keeps a second save from starting meanwhile, and
 * the lifetime token tells send whether the sheet still exists when the answer arrives.
 */
#include "features/lab/delivery_outcome_sheet.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <ui/window_host.h>

#include <any>
#include <exception>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/show_ops_sheet.h"
#include "data/lab/lab_failure.h"
#include "data/lab/lab_providers.h"
#include "data/lab/qc_text.h"
#include "data/sync/ids.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "delivery outcome: ";

FleetField notesField(const std::string& language) {
  FleetField field;
  field.key = "qc-outcome-notes";
  field.label = tr("qcNotes", language);
  field.kind = FleetFieldKind::multiline;
  return field;
}

// Returns the label it was given, so styling can be written inside the pack call. `css` holds bare
// declarations, since the rule around them is added here.
Gtk::Label& styled(Gtk::Label& label, const std::string& name, const std::string& css) {
  label.set_name(name);
  label.set_xalign(0.0f);
  label.set_line_wrap(true);
  applyFixedStyle(label, "* { " + css + " }");
  return label;
}

// The pointer form of any_cast gives null for an empty or differently typed answer, so closing
// without a result becomes nullopt and does not throw.
fw::Task<std::optional<OutcomeResult>> resultOf(fw::Task<std::any> showing) {
  const std::any answer = co_await std::move(showing);
  if (const auto* result = std::any_cast<OutcomeResult>(&answer)) co_return *result;
  co_return std::nullopt;
}

}  // namespace

// A missing status is not definite. For example, 422 gives true, while 429, 503 and no status give
// false.
bool definiteRefusal(std::optional<int> status) {
  return status && *status >= 400 && *status <= 499 && *status != 401 && *status != 408 && *status != 429;
}

// Members are initialised in the order of their declaration, so language_ must stay declared
// before the widgets whose labels use it. The base class is built earlier still and therefore
// reads the language from the container itself.
DeliveryOutcomeSheet::DeliveryOutcomeSheet(fw::ProviderContainer& container, std::string tripId, double tripVolumeM3)
    : OpsSheet(container, tr("qcOutcomeTitle", container.read(localeProvider)), {}),
      container_(container),
      tripId_(std::move(tripId)),
      tripVolumeM3_(tripVolumeM3),
      language_(container.read(localeProvider)),
      key_(newUuidV4()),
      volume_("qc-returned-volume", tr("qcReturnedVolume", language_)),
      unit_(unitLabel("m³", language_)),
      reason_("qc-return-reason", tr("qcReturnReason", language_)),
      disposition_("qc-return-disposition", tr("qcDisposition", language_)),
      notes_(notesField(language_), language_),
      skip_(tr("qcSkip", language_), fw::ui::ActionButton::Kind::outlined),
      save_(tr("qcSave", language_), fw::ui::ActionButton::Kind::filled) {
  set_name(kKey);
  chips_.set_name("qc-outcome-chips");
  for (const std::string& value : outcomeValues()) {
    auto& chip = *Gtk::make_managed<fw::ui::Chip>(tr(qcOutcomeLabel(value), language_));
    chip.set_name("qc-outcome-" + value);
    // Toggles raised while showChosen sets the chips are ignored. A user's toggle of the chip
    // already chosen still calls choose, which selects it again, so one outcome stays chosen.
    chip.signal_toggled().connect([this, value] {
      if (!choosing_) choose(value);
    });
    chips_.pack_start(chip, Gtk::PACK_SHRINK);
    chipOf_.emplace_back(value, &chip);
  }
  addChild(chips_);
  const std::string bound = qcNumIn(tripVolumeM3_, language_);
  volume_.set_name("qc-returned-volume");
  volume_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
  unit_.set_valign(Gtk::ALIGN_END);
  unit_.set_margin_bottom(22);
  volumeRow_.pack_start(volume_, Gtk::PACK_EXPAND_WIDGET);
  volumeRow_.pack_start(unit_, Gtk::PACK_SHRINK);
  returnFields_.pack_start(volumeRow_, Gtk::PACK_SHRINK);
  volumeHint_.set_text(qcFill("qcReturnedVolumeMax", language_, {{"v", bound}}));
  returnFields_.pack_start(styled(volumeHint_, "qc-returned-volume-hint", "font-size: 12px; opacity: 0.7;"),
                           Gtk::PACK_SHRINK);
  wholeLoad_.set_text(qcFill("qcWholeLoadReturned", language_, {{"v", bound}}));
  returnFields_.pack_start(styled(wholeLoad_, "qc-whole-load", "font-size: 13px;"), Gtk::PACK_SHRINK);
  reason_.set_name("qc-return-reason");
  for (const std::string& value : returnReasonValues())
    reason_.addOption(value, tr(returnReasonLabel(value), language_));
  disposition_.set_name("qc-return-disposition");
  for (const std::string& value : dispositionValues())
    disposition_.addOption(value, tr(dispositionLabel(value), language_));
  returnFields_.pack_start(reason_, Gtk::PACK_SHRINK);
  returnFields_.pack_start(disposition_, Gtk::PACK_SHRINK);
  // Keeps show_all_children below from revealing the return fields; it also means their children
  // have to be shown explicitly, which showChosen does.
  returnFields_.set_no_show_all(true);
  addChild(returnFields_);
  notes_.set_name("qc-outcome-notes");
  addChild(notes_);
  addChild(styled(error_, "qc-outcome-error", "color: #DC2626;"));
  skip_.set_name("qc-outcome-skip");
  save_.set_name("qc-outcome-save");
  skip_.signal_clicked().connect([this] {
    if (auto* modal = enclosingModal(*this)) modal->close();
  });
  save_.signal_clicked().connect([this] { save(); });
  buttons_.set_homogeneous(true);
  buttons_.pack_start(skip_, Gtk::PACK_EXPAND_WIDGET);
  buttons_.pack_start(save_, Gtk::PACK_EXPAND_WIDGET);
  addChild(buttons_);
  show_all_children();
  // The order matters: showing all children has just revealed the empty error line, and showChosen
  // then sets the visibility that fits the initial outcome.
  error_.hide();
  showChosen();
}

// Expects one of outcomeValues(); with another string no chip would be selected. A send already
// running is unaffected, as it holds its own draft.
void DeliveryOutcomeSheet::choose(const std::string& outcome) {
  outcome_ = outcome;
  showChosen();
}

// Brings chips and fields in line with outcome_. "partially_returned" shows the volume row and its
// hint; other outcomes swap these for the whole-load line, which for "delivered" stays unseen
// inside the hidden box.
void DeliveryOutcomeSheet::showChosen() {
  // Without this flag a toggle signal from setSelected would call choose, and through it this
  // method again.
  choosing_ = true;
  for (auto& [value, chip] : chipOf_) chip->setSelected(value == outcome_);
  choosing_ = false;
  const bool partial = outcome_ == "partially_returned";
  returnFields_.set_visible(outcome_ != "delivered");
  volumeRow_.set_visible(partial);
  volume_.show_all();
  unit_.show();
  volumeHint_.set_visible(partial);
  wholeLoad_.set_visible(!partial);
  reason_.show_all();
  disposition_.show_all();
}

// The volume is read only for a partial return, so a number left in the hidden field does not
// enter the draft. An empty selection means nothing was picked and leaves its field unset.
OutcomeDraft DeliveryOutcomeSheet::draft() const {
  OutcomeDraft draft;
  draft.outcome = outcome_;
  if (outcome_ == "partially_returned") draft.returnedVolumeM3 = qcParse(volume_.text().raw());
  const std::string reason = reason_.selected();
  if (!reason.empty()) draft.returnReasonCategory = reason;
  const std::string disposition = disposition_.selected();
  if (!disposition.empty()) draft.returnDisposition = disposition;
  draft.notes = notes_.text();
  return draft;
}

void DeliveryOutcomeSheet::save() {
  // Disabled buttons do not stop a direct call of this public method, so the flag is tested here
  // too.
  if (busy_) return;
  const OutcomeDraft current = draft();
  // validate gives a translation key, not finished text. An invalid draft returns before the sheet
  // turns busy, so it can be corrected at once.
  if (const std::optional<std::string> invalid = current.validate(tripVolumeM3_))
    return showError(tr(*invalid, language_));
  // Set before the spawn, so that a task finishing at once could not have its own reset
  // overwritten.
  setBusy(true);
  showError("");
  fw::spawn(send(this, lifetime_.token(), current), kLogPrefix);
}

// Static, with the token beside the pointer, because the sheet may be destroyed during the await;
// `self` must not be touched afterwards until `alive` has been checked.
fw::Task<void> DeliveryOutcomeSheet::send(DeliveryOutcomeSheet* self, fw::LifetimeToken alive, OutcomeDraft draft) {
  fw::ProviderContainer* container = &self->container_;
  const std::string language = self->language_;
  std::exception_ptr failure;
  std::optional<OutcomeResult> result;
  try {
    fw::Task<OutcomeResult> recording =
        container->read(labApiProvider)->recordOutcome(self->tripId_, draft, self->key_, alive.cancellable());
    result = co_await std::move(recording);
  } catch (...) {
    failure = std::current_exception();
  }
  // Once the sheet is gone, neither success nor failure is reported from here.
  if (!alive) co_return;
  if (failure) {
    const LabFailure lab = LabFailure::from(failure);
    fw::debugLog(kLogPrefix, "the outcome was not saved: " + lab.text());
    // Replaced before the buttons are enabled again, so the next save already carries the new key.
    if (definiteRefusal(lab.status)) self->key_ = newUuidV4();
    self->setBusy(false);
    self->showError(labMessageOf(failure).value_or(tr("qcSaveFailed", language)));
    co_return;
  }
  // Without a failure `result` is set, so it is dereferenced unchecked. The busy state is left on,
  // since the sheet is about to close.
  std::string text = tr("qcOutcomeSaved", language);
  if (result->nc.opened) text += " — " + tr("qcNcOpened", language);
  if (auto* host = fw::ui::WindowHost::of(*self)) {
    host->snackBars().dismiss();
    host->snackBars().showMessage(text);
  }
  // Closing comes last: it may end the sheet's life, and finding the window host above needs the
  // sheet still in its window.
  if (auto* modal = enclosingModal(*self)) modal->close(std::any(*result));
}

// Only the buttons are locked; edits made to the fields meanwhile do not reach the draft being
// sent.
void DeliveryOutcomeSheet::setBusy(bool busy) {
  busy_ = busy;
  skip_.set_sensitive(!busy);
  save_.set_sensitive(!busy);
}

// An empty text clears the line and hides it, so it takes no space.
void DeliveryOutcomeSheet::showError(const std::string& text) {
  error_.set_text(text);
  error_.set_visible(!text.empty());
}

// An ordinary function, not a coroutine: the sheet is built during the call, before the returned
// task is awaited. Being managed, it belongs to the GTK container it is placed in.
fw::Task<std::optional<OutcomeResult>> showDeliveryOutcomeSheet(Gtk::Widget& context, fw::ProviderContainer& container,
                                                                std::string tripId, double tripVolumeM3) {
  return resultOf(
      showOpsSheet(context, *Gtk::make_managed<DeliveryOutcomeSheet>(container, std::move(tripId), tripVolumeM3)));
}

}  // namespace app
