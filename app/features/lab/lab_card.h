#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {

// One line of a lab card: its text and its extra CSS declarations ("color: #DC2626;").
struct LabCardLine {
  std::string text;
  std::string css;
};

// A card of the lab's lists: an optional leading widget, a bold title, the lines below it,
// an optional trailing widget; with `tap`, the whole card is a flat button that runs it.
// The widgets given are managed. Widget names: <name>, <name>-title, <name>-line-<n>.
Gtk::Widget& labCard(const std::string& name, Gtk::Widget* leading, const std::string& title,
                     const std::vector<LabCardLine>& lines, Gtk::Widget* trailing,
                     std::function<void()> tap = {});

// The column of a lab screen's list: 16 pixels at the sides, 8 above, `bottom` below.
Gtk::Box& labColumn(int spacing = 10, int bottom = 24);

// A left-aligned wrapping label with extra CSS declarations.
Gtk::Label& labText(const std::string& text, const std::string& css = {});

// The lab's empty view: the message and, on a new line, the hint when there is one,
// centred. Widget name: qc-empty.
Gtk::Widget& labEmptyView(const std::string& message, const std::optional<std::string>& hint);

// A glyph of the icon font in a colour, at 18 px.
Gtk::Widget& labGlyph(char32_t glyph, std::optional<std::uint32_t> rgb = std::nullopt);

}  // namespace app
