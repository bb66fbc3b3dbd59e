#pragma once

#include <gtkmm/label.h>
#include <ui/color.h>

#include <optional>
#include <string>

namespace app {

// A person's round badge: the initials of the name (of the seed when there is no name)
// in the person's colour at 0.78 times the radius, weight 800, on that colour at 22 %.
// Sizes are in pixels so the user's text scale does not change them. A photo address
// makes the name the avatar's accessible label in place of the initials.
class UserAvatar : public Gtk::Label {
 public:
  static constexpr const char* kKey = "user-avatar";

  UserAvatar(std::optional<std::string> photoUrl, std::optional<std::string> name, std::optional<std::string> seed,
             double radius);

  fw::ui::Color colour() const { return colour_; }
  double radius() const { return radius_; }

 private:
  fw::ui::Color colour_;
  double radius_;
};

}  // namespace app
