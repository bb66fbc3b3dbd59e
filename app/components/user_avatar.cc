#include "components/user_avatar.h"

#include <async/spawn.h>
#include <log/debug_log.h>

#include <cmath>
#include <exception>
#include <utility>

#include "base/api/api_failure.h"
#include "components/avatar_identity.h"
#include "components/fixed_style.h"
#include "components/picture_off_main_loop.h"
#include "components/rounded_picture.h"

namespace app {

namespace {
constexpr int kFillPercent = 22;
constexpr double kTextShare = 0.78;
constexpr const char* kLogPrefix = "avatar: ";

int diameterOf(double radius) { return static_cast<int>(std::lround(radius * 2)); }
}  // namespace

UserAvatar::UserAvatar(std::optional<std::string> photoUrl, std::optional<std::string> name,
                       std::optional<std::string> seed, double radius, AvatarPhotoLoader loader)
    : Gtk::Label(avatarInitials(name ? name : seed)), colour_(avatarColorFor(seed, name)), radius_(radius) {
  set_name(kKey);
  const int diameter = diameterOf(radius);
  set_size_request(diameter, diameter);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  set_justify(Gtk::JUSTIFY_CENTER);
  const int textPx = static_cast<int>(std::lround(radius * kTextShare));
  applyFixedStyle(
      *this, "* { color: " + colour_.css() + "; background-color: " + colour_.withAlpha(kFillPercent).css() +
                 "; border-radius: 50%; font-size: " + std::to_string(textPx) + "px; font-weight: 800; padding: 0; }");
  if (!photoUrl || photoUrl->empty()) return;
  get_accessible()->set_name(name.value_or(""));
  if (loader) fw::spawn(loadPhoto(this, lifetime_.token(), std::move(loader), std::move(*photoUrl)), kLogPrefix);
}

bool UserAvatar::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
  Gtk::Label::on_draw(cr);
  if (!photo_) return true;
  const int diameter = diameterOf(radius_);
  cr->save();
  cr->translate((get_allocated_width() - diameter) / 2.0, (get_allocated_height() - diameter) / 2.0);
  paintRoundedPicture(cr, photo_, diameter, diameter / 2.0);
  cr->restore();
  return true;
}

fw::Task<void> UserAvatar::loadPhoto(UserAvatar* self, fw::LifetimeToken alive, AvatarPhotoLoader loader,
                                     std::string address) {
  const int diameter = diameterOf(self->radius_);
  Glib::RefPtr<Gdk::Pixbuf> photo;
  try {
    fw::Task<std::string> fetching = loader(std::move(address));
    std::string bytes = co_await std::move(fetching);
    if (!alive) co_return;
    fw::Task<Glib::RefPtr<Gdk::Pixbuf>> decoding = decodedOffMainLoop(std::move(bytes), diameter);
    photo = co_await std::move(decoding);
  } catch (...) {
    // The initials stay.
    logUnlessCancelled(kLogPrefix, "a photo did not load", std::current_exception());
    co_return;
  }
  if (!alive) co_return;
  if (!photo) {
    fw::debugLog(kLogPrefix, "a photo is no image");
    co_return;
  }
  self->photo_ = std::move(photo);
  self->queue_draw();
}

}  // namespace app
