#pragma once

#include <gtkmm/label.h>
#include <ui/color.h>

namespace app {

// A small pill-shaped status label: its text in `colour`, on the same colour at 16 %
// opacity (or `fillPercent`), edged with it at 45 %. Widget name: ops-chip.
class OpsChip : public Gtk::Label {
 public:
  static constexpr const char* kKey = "ops-chip";

  OpsChip(const Glib::ustring& text, fw::ui::Color colour, int fillPercent = 16);

  fw::ui::Color colour() const { return colour_; }

 private:
  fw::ui::Color colour_;
};

}  // namespace app
