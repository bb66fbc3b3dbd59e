#pragma once

#include <gtkmm/widget.h>

#include <map>
#include <optional>
#include <string>

namespace fw {
class Ref;
}

namespace app {

struct DirectoryPerson;

// A group's round face: the people icon on a teal tint, `radius` pixels.
Gtk::Widget& groupFace(double radius);

// A person's avatar: the photo of `avatars[personId]` (made absolute against the API
// server), named `name` and seeded by the id.
Gtk::Widget& personFace(fw::Ref& ref, const std::map<std::string, std::string>& avatars,
                        const std::optional<std::string>& personId, const std::string& name, double radius);

// The person's avatar of radius 18 with a green dot on its bottom end corner while the
// person is online.
Gtk::Widget& presenceDot(fw::Ref& ref, const DirectoryPerson& person);

}  // namespace app
