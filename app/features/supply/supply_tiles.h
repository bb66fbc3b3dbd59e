#pragma once

#include <gtkmm/label.h>

#include <cstdint>
#include <string>

namespace Gtk {
class Widget;
}

// The pieces the supply hub and dashboard draw their tiles with.
namespace app::supply {

// `glyph` in `color` at `size`, on a `square` × `square` of the colour at 14 % with
// rounded corners of `radius`.
Gtk::Widget& tintedIcon(char32_t glyph, std::uint32_t color, int size, int square, int radius);

// A label cut with an ellipsis after `lines` lines, starting at the start edge.
Gtk::Label& clippedLabel(const std::string& text, int lines, const std::string& css);

// A pill with a whole number in white bold figures on `color`, left to right in every
// language.
Gtk::Label& countPill(const std::string& name, std::int64_t count, std::uint32_t color);

// The chevron that points forward in the current direction.
Gtk::Widget& forwardChevron();

}  // namespace app::supply
