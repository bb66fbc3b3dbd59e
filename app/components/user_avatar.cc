#include "components/user_avatar.h"

#include <cmath>

#include "components/avatar_identity.h"
#include "components/fixed_style.h"

namespace app {

namespace {
constexpr int kFillPercent = 22;
constexpr double kTextShare = 0.78;
}  // namespace

UserAvatar::UserAvatar(std::optional<std::string> photoUrl, std::optional<std::string> name,
                       std::optional<std::string> seed, double radius)
    : Gtk::Label(avatarInitials(name ? name : seed)), colour_(avatarColorFor(seed, name)), radius_(radius) {
  set_name(kKey);
  const int diameter = static_cast<int>(std::lround(radius * 2));
  set_size_request(diameter, diameter);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  set_justify(Gtk::JUSTIFY_CENTER);
  const int textPx = static_cast<int>(std::lround(radius * kTextShare));
  applyFixedStyle(*this, "* { color: " + colour_.css() + "; background-color: " +
                             colour_.withAlpha(kFillPercent).css() + "; border-radius: 50%; font-size: " +
                             std::to_string(textPx) + "px; font-weight: 800; padding: 0; }");
  if (photoUrl && !photoUrl->empty()) get_accessible()->set_name(name.value_or(""));
}

}  // namespace app
