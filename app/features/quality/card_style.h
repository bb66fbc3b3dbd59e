#pragma once

#include <gtkmm/label.h>

#include <string>

// What the quality cards share.
namespace app::qm_card {

inline constexpr char kCardCss[] =
    "* { background-color: #1E293B; background-image: none; border-radius: 16px; padding: 14px; border: none; }";

// A managed label of a card, aligned to the start.
Gtk::Label& line(const std::string& name, const std::string& text, const std::string& css, int maxLines = 1);

}  // namespace app::qm_card
