#pragma once

#include <gtkmm/label.h>
#include <ui/color.h>

#include <string>
#include <string_view>

namespace app {

// A conformity verdict as a small chip: its label in its colour (green, red, blue or
// grey) on a 14 % tint with a 50 % border. Widget name: qc-conformity-<value>.
class QcConformityChip : public Gtk::Label {
 public:
  QcConformityChip(std::string_view conformity, std::string_view language);

  fw::ui::Color colour() const { return colour_; }

 private:
  fw::ui::Color colour_;
};

}  // namespace app
