#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <ui/icon.h>

#include <optional>

#include "features/fleet/fleet_tone.h"

namespace app {

// A counting tile of the fleet list's summary strip: its glyph, the count in large type
// and the label on one line; selected is a stronger fill and a thicker outline. A count
// that is not known (none) reads "–".
class FleetSummaryTile : public Gtk::Button {
 public:
  FleetSummaryTile(const std::string& key, char32_t glyph, std::optional<int> count, const Glib::ustring& label,
                   FleetTone tone, bool selected);

  // The count, -1 when it is not known.
  int count() const { return count_.value_or(-1); }
  void setCount(std::optional<int> count);
  Glib::ustring countText() const { return countText_.get_text(); }
  Glib::ustring label() const { return label_.get_text(); }
  FleetTone tone() const { return tone_; }
  bool selected() const { return selected_; }

 protected:
  void on_style_updated() override;

 private:
  void paint(bool dark);

  std::optional<int> count_;
  FleetTone tone_;
  bool selected_;
  Gtk::Box content_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::Icon icon_;
  Gtk::Label countText_;
  Gtk::Label label_;
  std::optional<bool> paintedDark_;
};

}  // namespace app
