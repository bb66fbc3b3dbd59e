#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gdkmm/pixbuf.h>
#include <gtkmm/label.h>
#include <ui/color.h>

#include <optional>
#include <string>

#include "components/avatar_photo_loader.h"

namespace app {

// A person's round badge: the initials of the name (of the seed when there is no name)
// in the person's colour at 0.78 times the radius, weight 800, on that colour at 22 %.
// Sizes are in pixels so the user's text scale does not change them. A photo address
// makes the name the avatar's accessible label in place of the initials; with a loader,
// the photo is fetched and decoded off the main loop and then covers the circle, the
// initials showing while it loads and when it fails.
class UserAvatar : public Gtk::Label {
 public:
  static constexpr const char* kKey = "user-avatar";

  UserAvatar(std::optional<std::string> photoUrl, std::optional<std::string> name, std::optional<std::string> seed,
             double radius, AvatarPhotoLoader loader = {});

  fw::ui::Color colour() const { return colour_; }
  double radius() const { return radius_; }
  // The photo over the initials, at the avatar's diameter; none while it loads or after
  // it failed.
  const Glib::RefPtr<Gdk::Pixbuf>& photo() const { return photo_; }

 protected:
  bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

 private:
  static fw::Task<void> loadPhoto(UserAvatar* self, fw::LifetimeToken alive, AvatarPhotoLoader loader,
                                  std::string address);

  fw::ui::Color colour_;
  double radius_;
  Glib::RefPtr<Gdk::Pixbuf> photo_;
  fw::Lifetime lifetime_;
};

}  // namespace app
