#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <ui/icon.h>

#include <optional>

#include "features/fleet/fleet_tone.h"

namespace app {

// A filter chip of the fleet list: an optional glyph, the label and a count in a small
// rounded bubble (widget name "count"); selected is a stronger fill and outline, with no
// check mark. A tap runs the action.
class FleetCountChip : public Gtk::Button {
 public:
  static constexpr const char* kCountKey = "count";

  FleetCountChip(const std::string& key, const Glib::ustring& label, int count, bool selected, FleetTone tone,
                 std::optional<char32_t> glyph);

  Glib::ustring label() const { return label_.get_text(); }
  int count() const { return count_; }
  Glib::ustring countText() const { return bubble_.get_text(); }
  void setCount(int count);
  bool selected() const { return selected_; }
  FleetTone tone() const { return tone_; }

 protected:
  void on_style_updated() override;

 private:
  void paint(bool dark);

  int count_;
  bool selected_;
  FleetTone tone_;
  Gtk::Box content_{Gtk::ORIENTATION_HORIZONTAL, 6};
  std::optional<fw::ui::Icon> icon_;
  Gtk::Label label_;
  Gtk::Label bubble_;
  std::optional<bool> paintedDark_;
};

}  // namespace app
