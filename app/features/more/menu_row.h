#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <ui/icon.h>

#include <string>

#include "features/more/more_menu.h"

namespace app::more {

// One row of the tools or preferences card: glyph, label and a chevron to the end; a
// highlighted row wears the accent colour. Widget name: "more-row-" + route.
class MenuRow : public Gtk::Button {
 public:
  MenuRow(const MenuEntry& entry, const std::string& label);

  const std::string& route() const { return route_; }
  Glib::ustring labelText() const { return label_.get_text(); }

 private:
  std::string route_;
  Gtk::Box row_{Gtk::ORIENTATION_HORIZONTAL, 14};
  fw::ui::Icon icon_;
  Gtk::Label label_;
  fw::ui::Icon chevron_;
};

}  // namespace app::more
