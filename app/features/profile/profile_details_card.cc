/*
 * Shows the signed-in user's profile and sends changes to it. build() runs again when a provider
 * it watches changes and refreshes the labels, the photo and, for a new profile id, the fields.
 * save() and changePhoto() start coroutines that lead to run(), the one place that marks the card
 * busy, awaits a write and hands on a callback that invalidates the profile, so that build() gets
 * fresh data. The card may be destroyed during any wait, so the coroutines carry a lifetime token
 * and test it before they use the card again.
 */
#include "features/profile/profile_details_card.h"

#include <async/spawn.h>
#include <json/json_members.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/window_host.h>

#include <exception>
#include <nlohmann/json.hpp>
#include <utility>

#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/resolve_avatar_url.h"
#include "components/theme/kavri_colors.h"
#include "components/user_avatar.h"
#include "data/profile/own_profile_provider.h"
#include "features/profile/card_write.h"
#include "features/profile/profile_photo_menu.h"
#include "features/profile/profile_photo_picker.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "profile details: ";
// Half the photo's side in pixels. The avatar takes the radius itself, while the camera
// placeholder gets twice this as its size, 88 by 88.
constexpr double kPhotoRadius = 44;

// A member as the form shows it: a text as it is, a number as its text, empty otherwise.
std::string shownText(const fw::Json& profile, std::string_view key) {
  return fw::json::optionalStringOrNumber(profile, key).value_or("");
}

}  // namespace

// Sets the widgets up without their texts; the rebuild at the end runs build(), which puts in the
// labels and starts watching the providers.
ProfileDetailsCard::ProfileDetailsCard(fw::ProviderContainer& container)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      firstName_("profile-first-name", ""),
      lastName_("profile-last-name", ""),
      phone_("profile-phone", ""),
      save_("", fw::ui::ActionButton::Kind::filled),
      ref_(container, [this] { build(); }) {
  set_name(kKey);
  loading_.set_name("profile-details-loading");
  // A show_all() from a page around the card must not reveal these two: build() alone decides
  // which of them is visible.
  loading_.set_no_show_all(true);
  card_.set_no_show_all(true);
  card_.set_margin_start(16);
  card_.set_margin_end(16);
  card_.set_margin_top(16);
  card_.set_margin_bottom(16);
  title_.set_name("profile-details-title");
  title_.set_xalign(0);
  applyFixedStyle(title_, "* { font-weight: 800; font-size: 16px; }");
  photo_.set_name("profile-photo");
  photo_.set_relief(Gtk::RELIEF_NONE);
  photo_.set_halign(Gtk::ALIGN_CENTER);
  photo_.signal_clicked().connect(sigc::mem_fun(*this, &ProfileDetailsCard::changePhoto));
  change_.set_name("profile-photo-change");
  change_.set_relief(Gtk::RELIEF_NONE);
  change_.set_halign(Gtk::ALIGN_CENTER);
  change_.signal_clicked().connect(sigc::mem_fun(*this, &ProfileDetailsCard::changePhoto));
  email_.set_name("profile-email");
  email_.set_justify(Gtk::JUSTIFY_CENTER);
  applyFixedStyle(email_, "* { font-size: 13px; }");
  firstName_.set_name("profile-first-name");
  lastName_.set_name("profile-last-name");
  phone_.set_name("profile-phone");
  phone_.entry().set_input_purpose(Gtk::INPUT_PURPOSE_PHONE);
  // A telephone number reads left to right in every language.
  phone_.entry().set_direction(Gtk::TEXT_DIR_LTR);
  save_.set_name("profile-save");
  save_.set_size_request(120, 48);
  save_.signal_clicked().connect(sigc::mem_fun(*this, &ProfileDetailsCard::save));
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&title_, &photo_, &change_, &email_, &firstName_,
                                                               &lastName_, &phone_, &save_})
    card_.pack_start(*part, Gtk::PACK_SHRINK);
  pack_start(loading_, Gtk::PACK_SHRINK);
  pack_start(card_, Gtk::PACK_SHRINK);
  // show_all() on the card itself would do nothing because of its no-show-all flag, so the parts
  // are shown one by one. The card stays hidden until build() has a profile to put in it.
  for (Gtk::Widget* part : card_.get_children()) part->show_all();
  ref_.rebuild();
}

ProfileDetailsCard::~ProfileDetailsCard() = default;

void ProfileDetailsCard::build() {
  const std::string language = ref_.watch(localeProvider);
  title_.set_text(tr("profileDetails", language));
  change_.set_label(tr("profilePhotoChange", language));
  firstName_.setLabel(tr("profileFirstName", language));
  lastName_.setLabel(tr("profileLastName", language));
  phone_.setLabel(tr("profilePhone", language));
  save_.setLabel(tr("profileSave", language));
  const auto profile = ref_.watch(ownProfileProvider);
  const std::optional<fw::Json> value = profile.valueOrNull();
  // What counts is whether there is a value. Without one the card is hidden, and the progress line
  // shows only as long as no error is known, so it does not run on after a failed load.
  if (!value) {
    loading_.set_visible(!profile.hasError());
    card_.hide();
    return;
  }
  loading_.hide();
  fill(*value);
  // The member is handed on as raw JSON, whatever its type. Without it there is no address, and
  // showPhoto() puts up the camera placeholder.
  const fw::Json* avatar = fw::json::anyMember(*value, "avatarUrl");
  const std::optional<std::string> address = avatar ? resolveAvatarUrl(ref_, *avatar) : std::nullopt;
  const std::string email = shownText(*value, "email");
  email_.set_text(email);
  // Trimming removes the space that a missing half leaves: "Ada" without a last name gives "Ada",
  // and two missing names give an empty text, which showPhoto() passes on as no name at all.
  showPhoto(address, fw::trimmedText(shownText(*value, "firstName") + " " + shownText(*value, "lastName")), email);
  // The profile can reload while a write is still running, so the current state is applied again
  // and not reset to idle.
  setBusy(busy_);
  card_.show();
}

// filledId_ starts unset, which differs even from an empty id, so the first profile fills the
// fields whether or not it has an "id". The reload after a save carries the same id and returns
// early.
void ProfileDetailsCard::fill(const fw::Json& profile) {
  const std::string id = shownText(profile, "id");
  if (filledId_ == id) return;
  filledId_ = id;
  firstName_.setText(shownText(profile, "firstName"));
  lastName_.setText(shownText(profile, "lastName"));
  phone_.setText(shownText(profile, "phone"));
}

// Replaces the button's child only when the address differs from the one on show, so a reload of
// the same profile keeps the avatar it has. Name and e-mail are taken in only when a new avatar is
// built.
void ProfileDetailsCard::showPhoto(const std::optional<std::string>& address, const std::string& name,
                                   const std::string& email) {
  // Set ahead of the early return, as changePhoto() reads it to tell the menu whether there is a
  // photo to remove.
  hasPhoto_ = address.has_value();
  if (photo_.get_child() && shownPhoto_ == address.value_or("")) return;
  shownPhoto_ = address.value_or("");
  if (photo_.get_child()) photo_.remove();  // managed: removing destroys it
  if (address) {
    auto& avatar = *Gtk::make_managed<UserAvatar>(address, name.empty() ? std::optional<std::string>() : name,
                                                  email.empty() ? std::optional<std::string>() : email, kPhotoRadius,
                                                  container_.read(avatarPhotoLoaderProvider));
    photo_.add(avatar);
  } else {
    auto& icon = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::camera);
    icon.set_name("profile-photo-add");
    const int diameter = static_cast<int>(kPhotoRadius * 2);
    icon.set_size_request(diameter, diameter);
    applyFixedStyle(icon, "* { color: " + KavriColors::accentOrange.css() +
                              "; background-color: " + KavriColors::accentOrange.withAlpha(18).css() +
                              "; border-radius: 50%; font-size: 32px; }");
    photo_.add(icon);
  }
  photo_.show_all();
}

// The flag is what save(), changePhoto(), askAndAct() and upload() test before they go on to a
// write; the buttons merely follow it.
void ProfileDetailsCard::setBusy(bool busy) {
  busy_ = busy;
  photo_.set_sensitive(!busy);
  change_.set_sensitive(!busy);
  save_.set_sensitive(!busy);
}

void ProfileDetailsCard::save() {
  if (busy_) return;
  // What is sent is what the fields hold now; the fields keep the user's spacing.
  fw::Json body = profileSaveBody(firstName_.text().raw(), lastName_.text().raw(), phone_.text().raw());
  fw::spawn(run(this, lifetime_.token(), saveProfile(container_.read(apiProvider), std::move(body)), "profileSaved"),
            kLogPrefix);
}

// The card does not become busy here: it stays idle while the menu and the picker are open, which
// is why the later steps test busy_ again.
void ProfileDetailsCard::changePhoto() {
  if (busy_) return;
  fw::spawn(askAndAct(this, lifetime_.token(), hasPhoto_), kLogPrefix);
}

// Does not test busy_ itself; its callers do that first. The callback captures the container and
// not the card, because the container outlives the card and the write may not.
fw::Task<void> ProfileDetailsCard::run(ProfileDetailsCard* self, fw::LifetimeToken alive, fw::Task<void> write,
                                       std::optional<std::string> successKey) {
  fw::ProviderContainer& container = self->container_;
  self->setBusy(true);
  fw::Task<void> running = runCardWrite(
      *self, container, std::move(write), [&container] { container.invalidate(ownProfileProvider); },
      std::move(successKey), "profileSaveFailed", kLogPrefix);
  co_await std::move(running);
  if (!alive) co_return;
  self->setBusy(false);
}

fw::Task<void> ProfileDetailsCard::askAndAct(ProfileDetailsCard* self, fw::LifetimeToken alive, bool hasPhoto) {
  fw::Task<std::optional<PhotoChoice>> asking = askPhotoChoice(*self, hasPhoto, self->container_.read(localeProvider));
  const std::optional<PhotoChoice> choice = co_await std::move(asking);
  // A write that began while the sheet was open wins, and the choice is dropped without a message,
  // as is a dismissed sheet.
  if (!alive || !choice || self->busy_) co_return;
  if (*choice == PhotoChoice::remove) {
    // No success key, unlike a save or an upload, which both pass "profileSaved".
    fw::Task<void> removing = run(self, alive, removeProfilePhoto(self->container_.read(apiProvider)), std::nullopt);
    co_await std::move(removing);
    co_return;
  }
  fw::Task<void> uploading =
      upload(self, alive, *choice == PhotoChoice::camera ? fw::ImageSource::camera : fw::ImageSource::gallery);
  co_await std::move(uploading);
}

// Picks first and becomes busy only in run(), once there is a file to send.
fw::Task<void> ProfileDetailsCard::upload(ProfileDetailsCard* self, fw::LifetimeToken alive, fw::ImageSource source) {
  fw::ProviderContainer& container = self->container_;
  const ProfilePhotoPicker picker = container.read(profilePhotoPickerProvider);
  std::optional<std::string> picked;
  try {
    fw::Task<std::optional<std::string>> picking = picker(source);
    picked = co_await std::move(picking);
  } catch (...) {
    // Logging needs nothing from the card, so it comes before the token test; the message after it
    // needs the card's window.
    logUnlessCancelled(kLogPrefix, "the picture could not be picked", std::current_exception());
    if (!alive) co_return;
    if (auto* host = fw::ui::WindowHost::of(*self))
      host->snackBars().showMessage(tr("profilePhotoUnreadable", container.read(localeProvider)));
    co_return;
  }
  // No path means a cancelled pick or the camera source, and ends quietly.
  if (!picked || !alive || self->busy_) co_return;
  fw::Task<void> running = run(self, alive, uploadProfilePhoto(container.read(apiProvider), *picked), "profileSaved");
  co_await std::move(running);
}

}  // namespace app
