#pragma once

#include <ui/color.h>

#include <string>

namespace Gtk {
class Widget;
}

namespace app {

// The colours the papers' screens share: an expired paper's red, a valid paper's teal,
// and the owner line of a vehicle paper.
inline constexpr fw::ui::Color kExpiredRed = fw::ui::Color::rgb(0xDC2626);
inline constexpr fw::ui::Color kValidTeal = fw::ui::Color::rgb(0x0F766E);
inline constexpr fw::ui::Color kOwnerLinkColour = fw::ui::Color::rgb(0x93C5FD);

// Shows `text` in the snack bar of the window `context` is in, when there is one.
void tellDocuments(Gtk::Widget& context, const std::string& text);

}  // namespace app
