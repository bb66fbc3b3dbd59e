#pragma once

#include <gtkmm/label.h>

#include <string>

namespace app {

// One line of text of a list card, managed: leading-aligned, cut with an ellipsis, with
// the CSS declarations `css` of its own. Widget name `name`.
Gtk::Label& cardLine(const std::string& name, const std::string& text, const std::string& css);

}  // namespace app
