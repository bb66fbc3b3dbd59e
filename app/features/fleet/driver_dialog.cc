/*
 * Runs the modal form that adds or edits a driver, with an optional phone import, account email
 * and licence photo. Save validates the fields, copies them into an input and hands it, with a set
 * of step functions, to a save routine that shares a state object with the dialog. That state
 * outlives a failed attempt, so the next one starts from what was already recorded. Picking and
 * saving are coroutines which, after each wait, test that the dialog still exists before touching
 * it. The dialog closes with false when cancelled, true when saved, or an invite notice when the
 * save returns one.
 */
#include "features/fleet/driver_dialog.h"

#include <async/spawn.h>
#include <gdk/gdkkeysyms.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/color.h>
#include <ui/lucide.h>
#include <ui/style_class.h>

#include <any>
#include <stdexcept>

#include "components/day_picker_texts.h"
#include "components/fixed_style.h"
#include "components/fleet_values.h"
#include "components/pick_phone_number.h"
#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "base/platform/messenger_provider.h"
#include "data/fleet/algerian_phone.h"
#include "data/fleet/driver_file_providers.h"
#include "data/fleet/driver_validation.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/fleet_writes.h"
#include "data/orgs/org_providers.h"
#include "components/driver_document_picker.h"

namespace app {

namespace {

constexpr fw::ui::Color kErrorRed = fw::ui::Color::rgb(0xF87171);
constexpr fw::ui::Color kHintGrey = fw::ui::Color::rgb(0x94A3B8);
constexpr fw::ui::Color kDoneGreen = fw::ui::Color::rgb(0x34D399);

// 7 becomes "07" and 12 stays "12".
std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// Day/month/year with day and month on two digits, whatever the locale.
std::string dayMonthYear(const Glib::Date& date) {
  // 5 March 2027 gives "05/03/2027".
  return twoDigits(date.get_day()) + "/" + twoDigits(static_cast<int>(date.get_month())) + "/" +
         std::to_string(date.get_year());
}

Glib::Date today() {
  Glib::Date day;
  day.set_time_current();
  return day;
}

void styleHint(Gtk::Label& label, const std::string& name, const Glib::ustring& text) {
  label.set_name(name);
  label.set_text(text);
  label.set_xalign(0.0f);
  label.set_line_wrap(true);
  applyFixedStyle(label, "* { color: " + kHintGrey.css() + "; font-size: 12px; }");
}

// Fits the create call to a save step that wants only the new id. The task is a by-value parameter
// so that it lives in this coroutine's frame while it is awaited.
fw::Task<std::string> idOf(fw::Task<Driver> creating) {
  const Driver driver = co_await std::move(creating);
  co_return driver.id;
}

// Drops the updated driver, but an exception from the update still reaches the save.
fw::Task<void> ignoringDriver(fw::Task<Driver> updating) { co_await std::move(updating); }

// Used by the save steps when the dialog has been destroyed. Throwing the cancellation type ends
// the save at that step and lets saving() log it as a cancellation, not as an error.
[[noreturn]] void dialogGone() { throw fw::CancelledError(); }

fw::Task<std::optional<PickedContact>> pickedOnHost(engine::Messenger* messenger) {
  fw::Task<std::optional<PickedContact>> picking = pickPhoneContact(*messenger);
  co_return co_await std::move(picking);
}

}  // namespace

// The provider's value is a function, so reading it opens nothing; the host is asked for a contact
// only when pickingContact calls it.
const fw::Provider<ContactPick> contactPickProvider([](fw::Ref& ref) -> ContactPick {
  engine::Messenger* messenger = ref.watch(messengerProvider);
  return [messenger] { return pickedOnHost(messenger); };
});

// Language and permission are read once, here. The permission decides which parts are built:
// without it there is no email and no licence section, and the section also needs a new driver.
// Every widget member exists in any case, even when it is never added to the dialog.
DriverDialog::DriverDialog(fw::ProviderContainer& container, std::string orgId, std::optional<Driver> driver)
    : fw::ui::ModalLayer(fw::ui::style::alertDialog, Gtk::ALIGN_CENTER, Gtk::ALIGN_CENTER),
      container_(container),
      orgId_(std::move(orgId)),
      language_(container.read(localeProvider)),
      editing_(driver.has_value()),
      mayUpdate_(container.read(driverPermissionProvider("drivers.update"))),
      state_(std::make_shared<DriverSaveState>()),
      name_("driver-name", tr("driversName", language_)),
      phone_("driver-phone", tr("driversPhone", language_)),
      contacts_(fw::ui::lucide::contact, tr("driversFromContacts", language_)),
      calls_(fw::ui::lucide::history, tr("phoneImportCallHistory", language_)),
      email_("driver-email", tr("driversAccountEmail", language_)),
      camera_(tr("driversLicenceCamera", language_), fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::camera),
      gallery_(tr("driversLicenceGallery", language_), fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::image),
      licenceRemove_(tr("driversLicenceRemove", language_), fw::ui::ActionButton::Kind::text),
      expiry_("driver-licence-expiry", "", tr("ffPickDay", language_), tr("driversLicenceExpiry", language_)),
      cancel_(tr("fcCancel", language_), fw::ui::ActionButton::Kind::text),
      save_(tr("driversSave", language_), fw::ui::ActionButton::Kind::filled),
      ref_(container, [] {}) {
  set_name("driver-dialog");
  // Leaves Cancel, Escape and a finished save as the ways this class closes the dialog, two of
  // which are blocked while a save runs.
  setDismissible(false);
  if (driver) {
    // Records what the server already holds for a driver being edited. For a new driver these stay
    // empty until a save fills them in.
    state_->savedId = driver->id;
    state_->savedName = driver->name;
    state_->invitedEmail = driver->accountEmail;
    // A phone made only of blanks counts as none, so savedPhone stays unset.
    const std::string phone = fw::trimmedText(driver->phone.value_or(""));
    if (!phone.empty()) state_->savedPhone = phone;
  }
  title_.set_name("driver-dialog-title");
  title_.set_text(tr(editing_ ? "driversRename" : "driversAdd", language_));
  title_.get_style_context()->add_class(fw::ui::style::dialogTitle);
  title_.set_xalign(0.0f);

  name_.setMaxLength(kMaxName);
  name_.setText(driver ? driver->name : "");
  phone_.setText(driver ? driver->phone.value_or("") : "");
  phone_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_PHONE);
  phone_.set_hexpand(true);
  contacts_.set_name("driver-phone-contacts");
  calls_.set_name("driver-phone-call-history");
  contacts_.set_valign(Gtk::ALIGN_CENTER);
  calls_.set_valign(Gtk::ALIGN_CENTER);
  // The handler passes a lifetime token with this, because the dialog may be gone by the time a
  // contact has been picked.
  contacts_.signal_clicked().connect([this] { fw::spawn(pickingContact(this, lifetime_.token(), false), "driver: "); });
  calls_.signal_clicked().connect([this] { fw::spawn(pickingContact(this, lifetime_.token(), true), "driver: "); });
  phoneRow_.pack_start(phone_, Gtk::PACK_EXPAND_WIDGET);
  phoneRow_.pack_start(contacts_, Gtk::PACK_SHRINK);
  phoneRow_.pack_start(calls_, Gtk::PACK_SHRINK);
  styleHint(phoneHint_, "driver-phone-hint", tr("driversPhoneHint", language_));

  content_.pack_start(name_, Gtk::PACK_SHRINK);
  content_.pack_start(phoneRow_, Gtk::PACK_SHRINK);
  content_.pack_start(phoneHint_, Gtk::PACK_SHRINK);
  if (mayUpdate_) {
    email_.setText(driver ? driver->accountEmail.value_or("") : "");
    email_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_EMAIL);
    styleHint(emailHint_, "driver-email-hint", tr("driversAccountHint", language_));
    content_.pack_start(email_, Gtk::PACK_SHRINK);
    content_.pack_start(emailHint_, Gtk::PACK_SHRINK);
    // When this is skipped, licence_ never gets a parent, which is how refreshLicence knows that
    // there is no section to update.
    if (!editing_) buildLicence();
  }
  error_.set_name("driver-dialog-error");
  error_.set_xalign(0.0f);
  error_.set_line_wrap(true);
  error_.set_max_width_chars(48);
  applyFixedStyle(error_, "* { color: " + kErrorRed.css() + "; }");
  // Without this, show_all_children below would reveal the label while it has no text. The spinner
  // gets the same treatment.
  error_.set_no_show_all(true);
  content_.pack_start(error_, Gtk::PACK_SHRINK);

  cancel_.set_name("driver-dialog-cancel");
  save_.set_name("driver-dialog-save");
  save_.set_size_request(120, 48);
  // The spinner goes inside the button next to its text. If the button's child were not a box, the
  // cast would give null and no spinner would be added.
  if (auto* inside = dynamic_cast<Gtk::Box*>(save_.get_child())) inside->pack_start(spinner_, Gtk::PACK_SHRINK);
  spinner_.set_no_show_all(true);
  cancel_.signal_clicked().connect([this] {
    if (!busy_) close(std::any(false));
  });
  save_.signal_clicked().connect([this] { save(); });
  actions_.set_halign(Gtk::ALIGN_END);
  actions_.pack_start(cancel_, Gtk::PACK_SHRINK);
  actions_.pack_start(save_, Gtk::PACK_SHRINK);
  content_.set_size_request(380, -1);
  body().set_spacing(16);
  body().pack_start(title_, Gtk::PACK_SHRINK);
  body().pack_start(content_, Gtk::PACK_EXPAND_WIDGET);
  body().pack_start(actions_, Gtk::PACK_SHRINK);
  show_all_children();
  // Runs after show_all_children, so that the choice between the source buttons and the added
  // photo has the last word on what is visible.
  refreshLicence();
  focusPanel();
}

DriverDialog::~DriverDialog() = default;

// Called at most once, from the constructor, as it connects signals and packs members. It leaves
// the "added" row and the expiry button hidden until refreshLicence sees a photo.
void DriverDialog::buildLicence() {
  licence_.set_name("driver-licence-section");
  licenceHeading_.set_text(tr("driversLicencePhoto", language_));
  licenceHeading_.set_xalign(0.0f);
  licenceHeading_.get_style_context()->add_class(fw::ui::style::fieldLabel);
  camera_.set_name("driver-licence-camera");
  gallery_.set_name("driver-licence-gallery");
  camera_.signal_clicked().connect(
      [this] { fw::spawn(pickingLicence(this, lifetime_.token(), fw::ImageSource::camera), "driver licence: "); });
  gallery_.signal_clicked().connect(
      [this] { fw::spawn(pickingLicence(this, lifetime_.token(), fw::ImageSource::gallery), "driver licence: "); });
  licenceSources_.pack_start(camera_, Gtk::PACK_SHRINK);
  licenceSources_.pack_start(gallery_, Gtk::PACK_SHRINK);
  auto* done = Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::circleCheck);
  applyFixedStyle(*done, "* { color: " + kDoneGreen.css() + "; }");
  licenceAddedText_.set_name("driver-licence-added");
  licenceAddedText_.set_text(tr("driversLicenceAdded", language_));
  licenceRemove_.set_name("driver-licence-remove");
  licenceRemove_.signal_clicked().connect([this] {
    licencePhoto_.reset();
    // Cleared together with the photo, so that one picked later is not taken as already uploaded.
    state_->licenceUploaded = false;
    refreshLicence();
  });
  licenceAdded_.pack_start(*done, Gtk::PACK_SHRINK);
  licenceAdded_.pack_start(licenceAddedText_, Gtk::PACK_SHRINK);
  licenceAdded_.pack_end(licenceRemove_, Gtk::PACK_SHRINK);
  // The button says what it is for; the picker's own label above it stays out.
  for (Gtk::Widget* part : expiry_.get_children())
    if (part->get_name() == "driver-licence-expiry-label") part->set_no_show_all(true);
  expiry_.setFormat([language = language_](const Glib::Date& day) -> Glib::ustring {
    return tr("driversLicenceExpiresOn", language) + " " + dayMonthYear(day);
  });
  // A day before 1 January five years back or after 1 January thirty years on is not taken.
  expiry_.signalChanged().connect([this] {
    // The limits move with the current year: in 2026 they are 1 January 2021 and 1 January 2056,
    // both accepted. A day outside them is replaced by expiryShown_, the last accepted day or
    // none. If setting it back signals another change, that run finds an accepted value and goes
    // no further.
    const int year = today().get_year();
    const Glib::Date first(1, Glib::Date::JANUARY, static_cast<Glib::Date::Year>(year - 5));
    const Glib::Date last(1, Glib::Date::JANUARY, static_cast<Glib::Date::Year>(year + 30));
    const std::optional<Glib::Date> picked = expiry_.date();
    if (picked && (*picked < first || *picked > last))
      expiry_.setDate(expiryShown_);
    else
      expiryShown_ = picked;
  });
  // Without a chosen day the calendar opens on today one year ahead.
  expiry_.setTexts(dayPickerTexts(language_));
  expiry_.dayGrid().signal_map().connect([this] {
    // A day already accepted stays as it is; only an empty picker gets the suggested start.
    if (expiryShown_) return;
    Glib::Date start = today();
    // Glib moves 29 February to 28 February when the next year has no such day, so 29 February
    // 2028 leads to 28 February 2029.
    start.add_years(1);
    expiry_.dayGrid().setSelected(start);
  });
  licence_.pack_start(licenceHeading_, Gtk::PACK_SHRINK);
  licence_.pack_start(licenceSources_, Gtk::PACK_SHRINK);
  licence_.pack_start(licenceAdded_, Gtk::PACK_SHRINK);
  licence_.pack_start(expiry_, Gtk::PACK_SHRINK);
  // These two are kept out of the constructor's show_all_children, and so are their children,
  // which is why refreshLicence shows the children itself.
  licenceAdded_.set_no_show_all(true);
  expiry_.set_no_show_all(true);
  content_.pack_start(licence_, Gtk::PACK_SHRINK);
}

// Brings the section in line with licencePhoto_ and has to be called after each change to it. With
// a photo, the row and expiry button replace the two source buttons; without one it is the
// reverse.
void DriverDialog::refreshLicence() {
  if (!licence_.get_parent()) return;
  const bool picked = licencePhoto_.has_value();
  licenceSources_.set_visible(!picked);
  licenceAdded_.set_visible(picked);
  licenceAdded_.show_all_children();
  expiry_.set_visible(picked);
  if (picked) expiry_.show_all_children();
  for (Gtk::Widget* part : expiry_.get_children())
    if (part->get_name() == "driver-licence-expiry-label") part->hide();
}

// Escape is consumed even during a save, so it never reaches the base class's own key handling.
bool DriverDialog::on_key_press_event(GdkEventKey* event) {
  if (event->keyval == GDK_KEY_Escape) {
    if (!busy_) close(std::any(false));
    return true;
  }
  return fw::ui::ModalLayer::on_key_press_event(event);
}

// Returns a translation key, or nullopt when the address is accepted. An empty field is fine for a
// driver never invited, but clearing a known address gives "driversCannotUnlink". Otherwise the
// only test is for an '@'. The caller trims the text first.
std::optional<std::string> DriverDialog::emailError(const std::string& email) const {
  if (email.empty()) {
    if (state_->invitedEmail && !state_->invitedEmail->empty()) return std::string("driversCannotUnlink");
    return std::nullopt;
  }
  if (email.find('@') == std::string::npos) return std::string("emailInvalid");
  return std::nullopt;
}

// Checks every field before answering, without stopping at the first error, so the user sees all
// of them at once. Setting an empty error also clears a message left by an earlier attempt.
bool DriverDialog::validate() {
  const std::optional<std::string> nameError = driverNameError(name_.text().raw());
  const std::optional<std::string> phoneError = algerianPhoneError(phone_.text().raw());
  name_.setError(nameError ? tr(*nameError, language_) : "");
  phone_.setError(phoneError ? tr(*phoneError, language_) : "");
  bool valid = !nameError && !phoneError;
  if (mayUpdate_) {
    const std::optional<std::string> mailError = emailError(fw::trimmedText(email_.text().raw()));
    email_.setError(mailError ? tr(*mailError, language_) : "");
    valid = valid && !mailError;
  }
  return valid;
}

void DriverDialog::fillFromContact(const PickedContact& contact) {
  // A number that cannot be normalised is filled in as it came, and the validation below can then
  // report it next to the field.
  phone_.setText(normalizeAlgerianPhone(contact.phone).value_or(contact.phone));
  // A name already typed is kept; the contact's name only fills a blank field.
  if (fw::trimmedText(name_.text().raw()).empty() && !contact.name.empty()) name_.setText(contact.name);
  validate();
}

// The steps run later, between waits of the save, when the dialog may already be destroyed. Each
// step that uses a member therefore tests the token first and throws if it is gone.
DriverSaveSteps DriverDialog::steps() {
  const fw::LifetimeToken alive = lifetime_.token();
  DriverSaveSteps steps;
  steps.create = [this, alive](std::string name, std::string orgId, std::optional<std::string> phone) {
    if (!alive) dialogGone();
    return idOf(createDriver(ref_, std::move(name), std::move(orgId), std::move(phone)));
  };
  steps.updateIdentity = [this, alive](std::string id, std::string name, std::optional<std::string> phone) {
    if (!alive) dialogGone();
    return ignoringDriver(updateDriverIdentity(ref_, std::move(id), std::move(name), std::move(phone)));
  };
  steps.uploadLicence = [this, alive](std::string id, std::string photo, std::optional<std::string> expiresAt) {
    if (!alive) dialogGone();
    DriverDocumentDraft draft;
    draft.documentType = "license";
    draft.expiresAt = std::move(expiresAt);
    // Read when the step runs, after the token test, because container_ is a member of the dialog.
    const std::shared_ptr<DioDriverFileRepository> repository = container_.read(driverFileRepositoryProvider);
    return repository->uploadDocument(id, draft, photo);
  };
  steps.invite = [this, alive](std::string id, std::string email) {
    if (!alive) dialogGone();
    return inviteDriver(ref_, std::move(id), std::move(email));
  };
  // Captures the container and the organisation id, not this, and has no token test: the driver
  // list can still be refreshed after the dialog has gone. The container must outlive the save.
  steps.driversChanged = [container = &container_, orgId = orgId_] {
    container->invalidate(driversProvider(std::optional<std::string>(orgId)));
  };
  return steps;
}

void DriverDialog::save() {
  // The busy test comes first, so a second press during a save neither starts another one nor
  // changes the error texts.
  if (busy_ || !validate()) return;
  setBusy(true);
  showError("");
  DriverSaveInput input;
  input.orgId = orgId_;
  input.name = fw::trimmedText(name_.text().raw());
  input.phone = normalizeAlgerianPhone(phone_.text().raw());
  // Without the permission the email field was never shown, so an empty address is passed on.
  input.email = mayUpdate_ ? fw::trimmedText(email_.text().raw()) : std::string();
  // Read again at save time, as the permission may have changed since the constructor stored
  // mayUpdate_.
  input.mayUpdate = container_.read(driverPermissionProvider("drivers.update"));
  input.licencePhoto = licencePhoto_;
  if (expiry_.date()) input.licenceExpiry = fleetDayToIso(*expiry_.date());
  fw::spawn(saving(this, lifetime_.token(), std::move(input), steps()), "driver dialog: ");
}

// Static, so that self is used only where it is known to exist. The input is held by value because
// the save refers to it across the wait and the notice needs its email afterwards.
fw::Task<void> DriverDialog::saving(DriverDialog* self, fw::LifetimeToken alive, DriverSaveInput input,
                                    DriverSaveSteps steps) {
  // State and language are copied before the first wait; afterwards self may be destroyed.
  std::shared_ptr<DriverSaveState> state = self->state_;
  const std::string language = self->language_;
  std::optional<std::string> notice;
  std::exception_ptr failure;
  try {
    fw::Task<std::optional<std::string>> running = runDriverSave(state, input, std::move(steps));
    notice = co_await std::move(running);
  } catch (...) {
    failure = std::current_exception();
  }
  // Logged before the test below, so that a failure leaves a trace even when nobody is left to see
  // the message.
  if (failure) logUnlessCancelled("driver dialog: ", "the save stopped", failure);
  // The order matters: closed() may only be called on a dialog that still exists, and the || stops
  // when the token is dead.
  if (!alive || self->closed()) co_return;
  if (failure) {
    // After a failure the dialog stays open with its input and state_ intact, ready for another
    // try.
    self->setBusy(false);
    // A recorded id means the driver exists on the server, so the partial-save text goes in front
    // of the error. Without one only the error is shown.
    const std::string partial = state->savedId ? tr("driversPartialSaved", language) + " " : std::string();
    self->showError(partial + apiErrorMessage(failure, tr("errLoad", language)));
    co_return;
  }
  self->setBusy(false);
  if (notice)
    self->close(std::any(InviteNotice{*notice, input.email}));
  else
    self->close(std::any(true));
}

// Both sources end in the same PickedContact, with the call history's name and phone copied over,
// so the checks and the filling below are shared.
fw::Task<void> DriverDialog::pickingContact(DriverDialog* self, fw::LifetimeToken alive, bool fromCalls) {
  std::optional<PickedContact> contact;
  if (fromCalls) {
    fw::Task<std::optional<RecentPhoneCall>> picking = pickRecentPhoneFromHistory(*self, self->container_);
    const std::optional<RecentPhoneCall> call = co_await std::move(picking);
    if (call) contact = PickedContact{call->name, call->phone};
  } else {
    const ContactPick pick = self->container_.read(contactPickProvider);
    fw::Task<std::optional<PickedContact>> picking = pick();
    contact = co_await std::move(picking);
  }
  // A contact that arrives while a save is running is dropped, since the save already works on a
  // copy of the fields. No contact leaves them unchanged.
  if (!alive || self->closed() || self->busy_ || !contact) co_return;
  self->fillFromContact(*contact);
}

fw::Task<void> DriverDialog::pickingLicence(DriverDialog* self, fw::LifetimeToken alive, fw::ImageSource source) {
  // Copied before the wait, like the path and flag held in this coroutine.
  const std::string language = self->language_;
  std::optional<std::string> path;
  bool failed = false;
  try {
    const DriverDocumentPicker pick = self->container_.read(driverDocumentPickerProvider);
    fw::Task<std::optional<std::string>> picking = pick(source);
    path = co_await std::move(picking);
  } catch (...) {
    logUnlessCancelled("driver licence: ", "picking the photo failed", std::current_exception());
    failed = true;
  }
  // Tested before the failure is reported, because showing the error touches the dialog as well.
  if (!alive || self->closed() || self->busy_) co_return;
  if (failed) {
    self->showError(tr("docsPhotoFailed", language));
    co_return;
  }
  // Coming back without a path is not an error, and the section stays as it was.
  if (!path) co_return;
  self->licencePhoto_ = *path;
  // The flag describes the previous photo, so a new one has to start as not uploaded.
  self->state_->licenceUploaded = false;
  self->showError("");
  self->refreshLicence();
}

// Also covers widgets that were never added to the dialog, such as the email field without the
// permission; they are members, so the pointers are valid. Cancel is locked too, so the dialog
// cannot be closed from it in the middle of a save.
void DriverDialog::setBusy(bool busy) {
  busy_ = busy;
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&name_, &phone_, &contacts_, &calls_, &email_, &camera_,
                                                               &gallery_, &licenceRemove_, &expiry_, &cancel_, &save_})
    part->set_sensitive(!busy);
  // The text gives way to the spinner, and the minimum size of 120 by 48 set in the constructor
  // keeps the button from shrinking.
  forEachLabel(save_, [busy](Gtk::Label& label) { label.set_visible(!busy); });
  spinner_.set_visible(busy);
}

// An empty text hides the label, so it takes no room; callers pass "" to clear an earlier error.
void DriverDialog::showError(const std::string& text) {
  error_.set_text(text);
  error_.set_visible(!text.empty());
}

}  // namespace app
