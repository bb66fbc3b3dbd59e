/*
 * Collects a specimen's load, strength and mass, sends them to the lab and hands the recorded
 * result back to the opener. enterSpecimenResult opens the dialog and waits in resultOf for it to
 * close. Meanwhile save checks the fields and spawns send, which either closes the dialog with the
 * result or puts the failure in the error line. The closing value is a std::any, so send and
 * resultOf must agree on its exact type.
 */
#include "features/lab/specimen_result_dialog.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/style_class.h>
#include <ui/window_host.h>

#include <any>
#include <exception>
#include <stdexcept>
#include <utility>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/time/rtl_text.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "data/lab/lab_failure.h"
#include "data/lab/lab_providers.h"
#include "data/lab/qc_text.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "specimen result: ";

// An empty code counts as missing and gives way to the translated kind. The size is left out when
// unknown; the age is shown in either case.
std::string specimenLine(const Specimen& specimen, const std::string& language) {
  std::string line =
      specimen.code && !specimen.code->empty() ? *specimen.code : tr(labSpecimenKindKey(specimen.kind), language);
  if (specimen.sizeMm) line += " " + qcMeasure(*specimen.sizeMm, "mm", language, 0);
  return line + " · " + labTestAgeText(specimen.testAgeDays, language);
}

// The input purpose is a hint for on-screen keyboards and does not filter what is typed, so the
// text still has to be parsed.
void decimalField(fw::ui::TextField& field, const std::string& key) {
  field.set_name(key);
  field.entry().set_input_purpose(Gtk::INPUT_PURPOSE_NUMBER);
}

fw::Task<std::optional<SpecimenResult>> resultOf(fw::ui::ModalLayer* dialog) {
  fw::Task<std::any> closing = modalClosed(*dialog);
  const std::any answer = co_await std::move(closing);
  // The pointer form of any_cast gives null for an empty or different value instead of throwing,
  // so closing without a result reads as no result.
  if (const auto* result = std::any_cast<SpecimenResult>(&answer)) co_return *result;
  co_return std::nullopt;
}

}  // namespace

// Keeps blank apart from wrong: "  " gives no value and no error, "12" gives 12, and "0" or "-3"
// gives no value with invalid set.
ResultValue readResultValue(const Glib::ustring& text) {
  if (fw::trimmedText(text.raw()).empty()) return {};
  const std::optional<double> value = qcParse(text.raw());
  if (!value || *value <= 0) return {std::nullopt, true};
  return {value, false};
}

// Members are initialised in declaration order, which this list relies on: line_ reads specimen_
// after the parameter was moved from, the labels need language_, and details_ takes the address of
// mass_.
SpecimenResultDialog::SpecimenResultDialog(fw::ProviderContainer& container, Specimen specimen)
    : fw::ui::ModalLayer(fw::ui::style::alertDialog, Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER),
      container_(container),
      specimen_(std::move(specimen)),
      language_(container.read(localeProvider)),
      title_(tr("qcEnterResult", language_)),
      line_(specimenLine(specimen_, language_)),
      load_("qc-load", tr("qcLoadKn", language_)),
      strength_("qc-strength", tr("qcStrengthMpa", language_)),
      strengthHint_(tr("qcStrengthHint", language_)),
      mass_("qc-mass", tr("qcMassKg", language_)),
      details_(tr("moreDetails", language_), {&mass_}),
      cancel_(tr("qcCancel", language_), fw::ui::ActionButton::Kind::text),
      save_(tr("qcSave", language_), fw::ui::ActionButton::Kind::filled) {
  set_name("qc-result-dialog");
  title_.get_style_context()->add_class(fw::ui::style::dialogTitle);
  title_.set_xalign(0.0f);
  line_.set_name("qc-result-specimen");
  line_.set_xalign(0.0f);
  decimalField(load_, "qc-load");
  decimalField(strength_, "qc-strength");
  decimalField(mass_, "qc-mass");
  strengthHint_.set_name("qc-strength-hint");
  strengthHint_.set_xalign(0.0f);
  strengthHint_.set_line_wrap(true);
  strengthHint_.set_max_width_chars(44);
  applyFixedStyle(strengthHint_, "* { font-size: 12px; opacity: 0.7; }");
  details_.header().set_name("qc-result-details");
  error_.set_name("qc-result-error");
  error_.set_xalign(0.0f);
  error_.set_line_wrap(true);
  error_.set_max_width_chars(44);
  // Keeps show_all_children below from revealing the empty error line; showError alone decides
  // when it is visible.
  error_.set_no_show_all(true);
  applyFixedStyle(error_, "* { color: #DC2626; }");
  cancel_.set_name("qc-result-cancel");
  save_.set_name("qc-result-save");
  cancel_.signal_clicked().connect([this] { close(); });
  save_.signal_clicked().connect([this] { save(); });
  actions_.set_halign(Gtk::ALIGN_END);
  actions_.pack_start(cancel_, Gtk::PACK_SHRINK);
  actions_.pack_start(save_, Gtk::PACK_SHRINK);
  body().set_spacing(10);
  // The mass field is missing from this list because details_ already holds it.
  for (Gtk::Widget* child : std::initializer_list<Gtk::Widget*>{&title_, &line_, &load_, &strength_, &strengthHint_,
                                                                &details_, &error_, &actions_})
    body().pack_start(*child, Gtk::PACK_SHRINK);
  show_all_children();
  focusPanel();
}

void SpecimenResultDialog::save() {
  if (saving_) return;
  const ResultValue load = readResultValue(load_.text());
  const ResultValue strength = readResultValue(strength_.text());
  const ResultValue mass = readResultValue(mass_.text());
  // This test comes before the marking of single fields and ignores the mass. With an empty load
  // and a strength of "0" the user sees qcResultRequired and no marked field; with a load of "250"
  // and a strength of "0" the strength field is marked instead.
  const auto positive = [](const std::optional<double>& v) { return v && *v > 0; };
  // Cleared before the first return, so marks from an earlier attempt never stay beside a new
  // message.
  for (fw::ui::TextField* field : {&load_, &strength_, &mass_}) field->clearError();
  if (!positive(qcParse(load_.text().raw())) && !positive(qcParse(strength_.text().raw())))
    return showError(tr("qcResultRequired", language_));
  bool refused = false;
  // Goes through all three fields without stopping, so that several wrong values are marked at
  // once.
  for (auto [field, read] : {std::pair{&load_, load}, std::pair{&strength_, strength}, std::pair{&mass_, mass}})
    if (read.invalid) {
      field->setError(tr("qcInvalidNumber", language_));
      refused = true;
    }
  if (refused) {
    // A mark on the mass would be hidden in the closed section. The open test matters, since
    // toggling an open section would close it.
    if (mass.invalid && !details_.open()) details_.toggle();
    return showError("");
  }
  // Set before the request starts, so a second call to save returns at its first line. The values
  // are passed as copies, so later typing does not alter what is sent.
  setSaving(true);
  showError("");
  fw::spawn(send(this, lifetime_.token(), load.value, mass.value, strength.value), kLogPrefix);
}

fw::Task<void> SpecimenResultDialog::send(SpecimenResultDialog* self, fw::LifetimeToken alive,
                                          std::optional<double> load, std::optional<double> mass,
                                          std::optional<double> strength) {
  fw::ProviderContainer* container = &self->container_;
  std::exception_ptr failure;
  std::optional<SpecimenResult> result;
  try {
    fw::Task<SpecimenResult> recording =
        container->read(labApiProvider)
            ->recordSpecimen(self->specimen_.id, self->specimen_.version, load, mass, strength, alive.cancellable());
    result = co_await std::move(recording);
  } catch (...) {
    failure = std::current_exception();
  }
  // From here on self is used, so a dialog destroyed during the request stops here, whether the
  // request succeeded or failed.
  if (!alive) co_return;
  if (failure) {
    fw::debugLog(kLogPrefix, "the result was not saved: " + LabFailure::from(failure).text());
    // Unlocks the buttons for another try; the fields are not touched and keep what was typed.
    self->setSaving(false);
    self->showError(labMessageOf(failure).value_or(tr("qcSaveFailed", self->language_)));
    co_return;
  }
  // Without a failure the result is set. It must be wrapped as SpecimenResult itself, or resultOf
  // would take the save for a cancel.
  self->close(std::any(*result));
}

void SpecimenResultDialog::setSaving(bool saving) {
  saving_ = saving;
  cancel_.set_sensitive(!saving);
  save_.set_sensitive(!saving);
}

void SpecimenResultDialog::showError(const std::string& text) {
  error_.set_text(text);
  error_.set_visible(!text.empty());
}

fw::Task<bool> enterSpecimenResult(Gtk::Widget& context, fw::ProviderContainer& container, Specimen specimen) {
  auto* host = fw::ui::WindowHost::of(context);
  if (!host) throw std::logic_error("enterSpecimenResult: the opening widget is not inside a window host");
  // Read before the wait, so the container is not needed once the dialog has closed.
  const std::string language = container.read(localeProvider);
  auto& dialog = *Gtk::make_managed<SpecimenResultDialog>(container, std::move(specimen));
  host->openModal(dialog);
  fw::Task<std::optional<SpecimenResult>> closing = resultOf(&dialog);
  const std::optional<SpecimenResult> result = co_await std::move(closing);
  if (!result) co_return false;
  std::string text = tr("qcResultSaved", language) + ": " + qcMeasure(result->specimen.strengthMpa, "MPa", language) +
                     " · " + tr(qcConformityLabel(result->specimen.conformity), language);
  if (result->nc.opened) text += " — " + tr("qcNcOpened", language);
  host->snackBars().dismiss();
  host->snackBars().showMessage(text);
  co_return true;
}

}  // namespace app
