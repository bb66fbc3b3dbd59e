#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>

#include <string>
#include <string_view>

// The pieces that the board's sheets are made of.
namespace app {

// A managed label that starts at the leading edge and wraps, with optional CSS
// declarations of its own.
Gtk::Label* sheetText(const std::string& text, const std::string& css = "");

// The row at the foot of a board sheet, managed: `cancel` ("Cancel", widget name
// <prefix>-cancel) closes the enclosing modal with nothing; `confirm` (<prefix>-<confirmName>)
// shows `glyph` and `confirmText` and is the suggested action. The caller connects the
// confirm button.
Gtk::Box* sheetActionRow(Gtk::Button& cancel, Gtk::Button& confirm, const std::string& prefix,
                         const std::string& confirmName, std::string_view language, char32_t glyph,
                         const std::string& confirmText);

// `content` (managed) in a managed scroller as tall as the content, so that a sheet taller
// than its window scrolls instead of running past it.
Gtk::Widget& scrollingSheet(Gtk::Widget& content);

}  // namespace app
