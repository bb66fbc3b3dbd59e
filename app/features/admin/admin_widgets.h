#pragma once

#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>

#include <string>

// Small managed widgets and texts that the administration screens share.
namespace app::admin_widgets {

// One line of a card, cut with an ellipsis: bold, or in the muted colour.
Gtk::Label& cardLine(const std::string& text, bool strong);

// Wrapped text, start-aligned, optionally in the muted colour.
Gtk::Label& wrappedText(const std::string& text, bool muted = false);

// A wrapping row of chips.
Gtk::FlowBox& chipFlow();

}  // namespace app::admin_widgets
