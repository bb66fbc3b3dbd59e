#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>

#include <string>

// The small pieces that the history tiles, the ledger, the journal and the delivery card
// are made of.
namespace app {

// A managed, wrapping, start-aligned label with a name and a style of its own.
Gtk::Label& historyLabel(const std::string& name, const std::string& text, const std::string& css = {});

// Takes every child out of `box` for good, each deleted on the next turn of the loop
// (the handler that asked for the rebuild may be its own): a rebuild starts from nothing.
void clearHistoryBox(Gtk::Box& box);

// The style pieces the history rows share.
inline constexpr const char* kHistoryTitleCss = "* { font-weight: 800; }";
inline constexpr const char* kHistoryMetaCss = "* { font-size: 12px; color: rgba(255, 255, 255, 0.66); }";
inline constexpr const char* kHistoryLineCss = "* { font-size: 13px; }";

}  // namespace app
