#pragma once

#include <gtkmm/button.h>
#include <ui/icon.h>

#include <functional>

namespace app {

// The square control placed over maps: a white 20 px icon with 14 px of space on each
// side, corners rounded at 8, layer orange while active and navy otherwise; the colour
// change runs over 200 ms. Callers give the tooltip and the key.
class MapIconButton : public Gtk::Button {
 public:
  MapIconButton(char32_t glyph, std::function<void()> onTap, bool active = false);

  void setActive(bool active);
  bool active() const { return active_; }
  void setGlyph(char32_t glyph) { icon_.setGlyph(glyph); }
  fw::ui::Icon& icon() { return icon_; }

 protected:
  void on_clicked() override;

 private:
  fw::ui::Icon icon_;
  std::function<void()> onTap_;
  bool active_ = false;
};

}  // namespace app
