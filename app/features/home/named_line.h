#pragma once

#include <gtkmm/label.h>

#include <string>

namespace app {

// A managed label of the home screens that reads from the start and wraps, named for the
// tests and given one style class of the theme (none for an empty class).
Gtk::Label& namedLine(const std::string& name, const std::string& text, const std::string& styleClass);

}  // namespace app
