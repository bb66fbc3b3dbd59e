/*
 * Runs a fleet form from opening to its outcome. The inputs are built from the fields held by the
 * rules; submitting checks them, gathers their values and spawns the submit action, whose end
 * closes the sheet or unlocks it with an error line. The saving flag locks submit, cancel and
 * phone import meanwhile. The modal layer must be attached after the sheet is shown, since submit
 * and cancel do nothing without an open layer. Code that resumes after a wait checks the lifetime
 * token before it touches the sheet.
 */
#include "components/fleet_form_sheet.h"

#include <async/spawn.h>
#include <state/state.h>
#include <ui/modal_layer.h>

#include <any>
#include <map>
#include <stdexcept>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/failure_text.h"
#include "components/fixed_style.h"
#include "components/fleet_form_input.h"
#include "components/modal_closed.h"
#include "components/pick_phone_number.h"
#include "components/show_ops_sheet.h"
#include "components/theme/kavri_colors.h"

namespace app {

namespace {

constexpr char kTitleCss[] = "* { color: #FFFFFF; font-size: 18pt; font-weight: 900; }";

}  // namespace

// The inputs are made from rules_.fields(), as the fields argument has been moved away by then.
// Labels keep the language read here, while messages read the language again when they are shown.
FleetFormSheet::FleetFormSheet(fw::ProviderContainer& container, std::string title, std::vector<FleetField> fields,
                               FleetSubmit submit, std::optional<std::string> submitLabel)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      rules_(std::move(fields)),
      submitAction_(std::move(submit)),
      title_(title),
      submit_("", fw::ui::ActionButton::Kind::filled),
      cancel_("", fw::ui::ActionButton::Kind::outlined) {
  set_name("fleet-form-sheet");
  set_border_width(16);
  const std::string language = container_.read(localeProvider);
  title_.set_name("ff-title");
  title_.set_xalign(0.0f);
  title_.set_line_wrap(true);
  title_.set_margin_bottom(12);
  applyFixedStyle(title_, kTitleCss);
  pack_start(title_, Gtk::PACK_SHRINK);
  for (const FleetField& field : rules_.fields()) {
    auto* input = Gtk::make_managed<FleetFormInput>(field, language);
    input->signalImport().connect([this, input] {
      // Importing is refused during a save, and importPhone asks again once the picker has
      // answered, because a save may have begun in between.
      if (!saving_) fw::spawn(importPhone(this, input, lifetime_.token()), "fleet form: ");
    });
    // A field that was marked is checked again as it changes, so its message goes once it is right.
    input->signalChanged().connect([this, input] {
      if (!input->error().empty()) check(*input);
    });
    inputs_.push_back(input);
    pack_start(*input, Gtk::PACK_SHRINK);
  }
  error_.set_name(kErrorKey);
  error_.set_xalign(0.0f);
  error_.set_line_wrap(true);
  // Keeps the empty line hidden through show_all_children below; showError alone decides when it
  // appears.
  error_.set_no_show_all(true);
  error_.set_margin_bottom(10);
  applyFixedStyle(error_, "* { color: " + KavriColors::alertRed.css() + "; }");
  pack_start(error_, Gtk::PACK_SHRINK);

  submit_.set_name(kSubmitKey);
  submit_.setLabel(submitLabel.value_or(tr("ffSave", language)));
  // The spinner shares the button's own box with the label, so setSaving can swap one for the
  // other in place.
  if (auto* content = dynamic_cast<Gtk::Box*>(submit_.get_child())) content->pack_start(spinner_, Gtk::PACK_SHRINK);
  applyFixedStyle(spinner_, "* { color: #FFFFFF; }");
  spinner_.set_no_show_all(true);
  submit_.signal_clicked().connect([this] { this->submit(); });
  cancel_.set_name(kCancelKey);
  cancel_.setLabel(tr("fcCancel", language));
  cancel_.signal_clicked().connect([this] { cancel(); });
  buttons_.set_homogeneous(true);
  buttons_.pack_start(submit_, Gtk::PACK_EXPAND_WIDGET);
  buttons_.pack_start(cancel_, Gtk::PACK_EXPAND_WIDGET);
  pack_start(buttons_, Gtk::PACK_SHRINK);
  show_all_children();
}

void FleetFormSheet::attachTo(fw::ui::ModalLayer& layer) { layer_ = &layer; }

// False before attachTo as well as after the layer has closed, which makes it the guard for each
// use of layer_ that ends the sheet.
bool FleetFormSheet::open() const { return layer_ && !layer_->closed(); }

// Null when no field has the key.
FleetFormInput* FleetFormSheet::input(const std::string& key) const {
  for (auto* input : inputs_) {
    if (input->field().key == key) return input;
  }
  return nullptr;
}

void FleetFormSheet::cancel() {
  if (saving_ || !open()) return;
  // The false travels through the layer to runFleetForm, which reports the form as not saved.
  layer_->close(false);
}

// Every field gets its message beside it (or loses the old one) on each submit.
bool FleetFormSheet::validate() {
  bool valid = true;
  // check stands before valid on purpose: the other way round, the first failing input would
  // short-circuit the rest and leave their messages out of date.
  for (auto* input : inputs_) valid = check(*input) && valid;
  return valid;
}

// Text-like fields follow the shared text rule; the others fail only when they are required and
// nothing is chosen. An empty message clears the mark, and the change handler relies on that to
// recheck marked inputs only.
bool FleetFormSheet::check(FleetFormInput& input) {
  const FleetField& field = input.field();
  std::optional<std::string> error;
  if (isTextLike(field.kind))
    error = FleetFormRules::textError(field, input.text());
  else if (field.required && !input.chosen())
    error = "ffRequired";
  input.setError(error ? tr(*error, container_.read(localeProvider)) : std::string());
  return !error;
}

void FleetFormSheet::submit() {
  // A second click during a save ends here, so one save runs at a time.
  if (saving_ || !open()) return;
  if (!validate()) return;
  // Values are sorted into two maps by the same test that the rules use to look them up; a field
  // put in the wrong map would be submitted without a value.
  std::map<std::string, std::string> texts;
  std::map<std::string, std::optional<std::string>> chosen;
  for (auto* input : inputs_) {
    if (isTextLike(input->field().kind)) {
      texts[input->field().key] = input->text();
    } else {
      chosen[input->field().key] = input->chosen();
    }
  }
  // Takes away the line of an earlier failed attempt before the new one starts.
  showError({});
  // Locking comes before the spawn, so that the form is locked before the action can start and the
  // unlocking in save cannot be undone by this call.
  setSaving(true);
  // The action is passed as a copy and submitAction_ stays in place, so the user can submit again
  // after a failure.
  fw::spawn(save(this, submitAction_, rules_.result(texts, chosen), lifetime_.token()), "fleet form: ");
}

// Static, with the sheet passed as a pointer, because the sheet may be destroyed while the action
// runs.
fw::Task<void> FleetFormSheet::save(FleetFormSheet* self, FleetSubmit submit, FleetFormResult values,
                                    fw::LifetimeToken alive) {
  std::exception_ptr failure;
  try {
    // Called inside the try, so an action that throws before it returns a task is handled like one
    // whose task fails.
    fw::Task<void> saving = submit(std::move(values));
    co_await std::move(saving);
  } catch (...) {
    failure = std::current_exception();
    logUnlessCancelled("fleet form: ", "saving failed", failure);
  }
  // The token is tested first: once it has expired, self must not be read, not even to ask whether
  // the sheet is open. A failure has been passed to the log by then, so it does not depend on the
  // sheet.
  if (!alive || !self->open()) co_return;
  if (!failure) {
    // saving_ stays true on success, so the closing sheet accepts no further submit or cancel.
    self->layer_->close(true);
    co_return;
  }
  self->setSaving(false);
  self->showError(failureText(self->container_.read(localeProvider), failure, "ffSaveFailed"));
}

fw::Task<void> FleetFormSheet::importPhone(FleetFormSheet* self, FleetFormInput* input, fw::LifetimeToken alive) {
  fw::Task<std::optional<PickedContact>> picking = pickPhoneNumberFromDevice(*self, self->container_);
  const std::optional<PickedContact> contact = co_await std::move(picking);
  // The answer is dropped when the sheet has gone or closed, when nothing was picked, or when a
  // save started while the picker was open. The input is a managed child of the sheet, so it is
  // touched only after these checks.
  if (!alive || !self->open() || !contact || self->saving_) co_return;
  input->setText(contact->phone);
}

void FleetFormSheet::setSaving(bool saving) {
  saving_ = saving;
  // A running save cannot be dismissed: its outcome is what the caller hears.
  if (layer_) layer_->setDismissible(!saving);
  for (auto* input : inputs_) input->setBusy(saving);
  submit_.set_sensitive(!saving);
  cancel_.set_sensitive(!saving);
  // Label and spinner are switched in opposite directions, so the button shows one of them at a
  // time.
  forEachLabel(submit_, [saving](Gtk::Label& label) { label.set_visible(!saving); });
  spinner_.set_visible(saving);
}

void FleetFormSheet::showError(const std::string& text) {
  error_.set_text(text);
  error_.set_visible(!text.empty());
}

namespace {

fw::Task<bool> runFleetForm(Gtk::Widget* context, fw::ProviderContainer* container, std::vector<FleetField> fields,
                            FleetSubmit submit, std::string title, std::optional<std::string> submitLabel) {
  auto* sheet = Gtk::make_managed<FleetFormSheet>(*container, std::move(title), std::move(fields), std::move(submit),
                                                  std::move(submitLabel));
  // The sheet is shown before its layer is looked up, because enclosingModal searches from the
  // place the sheet sits in. The wait comes last, so that the buttons work while the form is open.
  fw::Task<std::any> closing = showOpsSheet(*context, *sheet);
  if (auto* layer = enclosingModal(*sheet)) sheet->attachTo(*layer);
  const std::any closedWith = co_await std::move(closing);
  // The pointer form of any_cast gives null instead of throwing when the layer closed with no
  // bool. So true gives true, while false and a dismissal without a value give false. The sheet
  // itself is not used after the wait.
  const auto* saved = std::any_cast<bool>(&closedWith);
  co_return saved&&* saved;
}

}  // namespace

fw::Task<bool> showFleetFormSheet(Gtk::Widget& context, fw::ProviderContainer& container,
                                  std::vector<FleetField> fields, FleetSubmit submit, std::string title,
                                  std::optional<std::string> submitLabel) {
  // The coroutine receives the context and container as pointers and the other arguments by value,
  // so the caller must keep those two alive.
  return runFleetForm(&context, &container, std::move(fields), std::move(submit), std::move(title),
                      std::move(submitLabel));
}

}  // namespace app
