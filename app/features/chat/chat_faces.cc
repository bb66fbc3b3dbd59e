/*
 * Makes the round faces that stand for groups and people in the chat screens. The presence variant
 * wraps the plain person's face in an overlay, and that face leaves photo loading to the avatar
 * widget. The functions return managed widgets, so the container a face is added to takes
 * ownership of it.
 */
#include "features/chat/chat_faces.h"

#include <gtkmm/box.h>
#include <gtkmm/overlay.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include <nlohmann/json.hpp>

#include "components/avatar_photo_loader.h"
#include "components/fixed_style.h"
#include "components/resolve_avatar_url.h"
#include "components/user_avatar.h"
#include "data/chat/directory_person.h"

namespace app {

Gtk::Widget& groupFace(double radius) {
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::users);
  icon.set_name("conv-group-face");
  // A radius of 15 gives a 30 pixel square. The corner radius below equals the whole side, more
  // than the half a circle needs, so the tint is round at each size.
  const int size = static_cast<int>(radius * 2);
  icon.set_size_request(size, size);
  applyFixedStyle(icon, "* { background-color: rgba(20, 184, 166, 0.22); color: #14B8A6; border-radius: " +
                            std::to_string(size) + "px; }");
  icon.set_valign(Gtk::ALIGN_CENTER);
  return icon;
}

Gtk::Widget& personFace(fw::Ref& ref, const std::map<std::string, std::string>& avatars,
                        const std::optional<std::string>& personId, const std::string& name, double radius) {
  // A missing id is looked up as the empty string. When nothing is found the address stays JSON
  // null, and the avatar is still built with the name and id.
  const auto found = avatars.find(personId.value_or(""));
  const nlohmann::json address = found != avatars.end() ? nlohmann::json(found->second) : nlohmann::json();
  auto& avatar = *Gtk::make_managed<UserAvatar>(resolveAvatarUrl(ref, address), name, personId, radius,
                                                ref.read(avatarPhotoLoaderProvider));
  avatar.set_valign(Gtk::ALIGN_CENTER);
  return avatar;
}

Gtk::Widget& presenceDot(fw::Ref& ref, const DirectoryPerson& person) {
  auto& overlay = *Gtk::make_managed<Gtk::Overlay>();
  // A map of at most one entry lets personFace do the lookup; a person without a photo leaves it
  // empty.
  std::map<std::string, std::string> avatars;
  if (person.avatarUrl) avatars[person.userId] = *person.avatarUrl;
  overlay.add(personFace(ref, avatars, person.userId, person.displayName, 18));
  if (person.presence == "online") {
    auto& dot = *Gtk::make_managed<Gtk::Box>();
    dot.set_name("conv-presence-online");
    dot.set_size_request(10, 10);
    dot.set_halign(Gtk::ALIGN_END);
    dot.set_valign(Gtk::ALIGN_END);
    dot.set_margin_end(0);
    dot.set_margin_bottom(0);
    // Half of the 10 pixel side makes the dot a circle. As an overlay child it lies on top of the
    // avatar and does not enlarge it.
    applyFixedStyle(dot, "* { background-color: #16A34A; border-radius: 5px; }");
    overlay.add_overlay(dot);
  }
  overlay.set_valign(Gtk::ALIGN_CENTER);
  return overlay;
}

}  // namespace app
