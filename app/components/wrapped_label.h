#pragma once

#include <gtkmm/label.h>

#include <string>

namespace app {

// A managed label that reads from the start and wraps, with a style of its own when `css`
// (whole rules, such as "* { color: #94A3B8; }") is given.
Gtk::Label& wrappedLabel(const std::string& text, const std::string& css = "");

}  // namespace app
