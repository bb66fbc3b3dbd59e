#pragma once

#include <gtkmm/widget.h>
#include <ui/app_bar.h>

#include <string>
#include <vector>

namespace app {

// What an operations app bar carries besides its title. The widgets are managed (or
// outlive the bar) and are put in the bar as they are.
struct OpsAppBarParts {
  std::vector<Gtk::Widget*> actions;
  Gtk::Widget* avatar = nullptr;  // before the title, which then keeps to one line
  Gtk::Widget* bottom = nullptr;  // below the bar, such as tabs
  Glib::ustring backTooltip;      // the back button's name, for when a screen shows it
};

// A managed app bar of the operations screens: near-black with white text and icons.
// With an avatar the title row is the avatar, a gap of 10 and the title cut with an
// ellipsis to one line. Widget names: <key>, <key>-title, <key>-back.
fw::ui::AppBar& opsAppBar(const std::string& key, const Glib::ustring& title, const OpsAppBarParts& parts = {});

}  // namespace app
