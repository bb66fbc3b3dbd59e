#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>
#include <utility>

#include "components/avatar_photo_loader.h"

namespace app::more {

// Who is signed in, at the top of the more screen: the avatar, the display name (else the
// e-mail, else "moreAccount") and under it the e-mail with "moreProfile" when a name is
// shown, else "moreProfile" alone. The screen opens the profile on a tap.
// Widget names: more-profile (the button), more-profile-name, more-profile-line, and the
// avatar's.
class ProfileCard : public Gtk::Button {
 public:
  struct Facts {
    std::optional<std::string> photoUrl;
    std::optional<std::string> displayName;
    std::string email;
    std::string userId;

    bool operator==(const Facts&) const = default;
  };

  ProfileCard();

  void update(const Facts& facts, const std::string& language);
  // How the avatar fetches its photo; without one it shows the initials only.
  void setPhotoLoader(AvatarPhotoLoader loader) { photoLoader_ = std::move(loader); }

  // The two lines for `facts`: the title, then the line below it.
  static std::pair<std::string, std::string> linesFor(const Facts& facts, const std::string& language);

 private:
  AvatarPhotoLoader photoLoader_;
  Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL, 14};
  Gtk::Box avatarSlot_;
  Gtk::Box texts_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label name_;
  Gtk::Label line_;
  std::optional<Facts> shown_;
  std::string language_;
};

}  // namespace app::more
