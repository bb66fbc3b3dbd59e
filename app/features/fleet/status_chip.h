#pragma once

#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <ui/icon.h>

#include <optional>

#include "features/fleet/fleet_tone.h"

namespace app {

// A tinted rounded pill with a thin outline in its tone: an optional glyph and one line of
// text cut with an ellipsis. The colours follow the theme's brightness.
class FleetStatusChip : public Gtk::Box {
 public:
  FleetStatusChip(std::optional<char32_t> glyph, const Glib::ustring& text, FleetTone tone);

  Glib::ustring text() const { return text_.get_text(); }
  std::optional<char32_t> glyph() const { return glyph_; }
  FleetTone tone() const { return tone_; }
  Gtk::Label& label() { return text_; }

 protected:
  void on_style_updated() override;

 private:
  void paint(bool dark);

  std::optional<char32_t> glyph_;
  FleetTone tone_;
  std::optional<fw::ui::Icon> icon_;
  Gtk::Label text_;
  std::optional<bool> paintedDark_;
};

}  // namespace app
