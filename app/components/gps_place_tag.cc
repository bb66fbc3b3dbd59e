#include "components/gps_place_tag.h"

#include <ui/color.h>

#include "components/fixed_style.h"

namespace app {

GpsPlaceTag::GpsPlaceTag(const std::string& name) : Gtk::Label("GPS") {
  constexpr fw::ui::Color kTeal = fw::ui::Color::rgb(0x0D9488);
  set_name(name);
  set_valign(Gtk::ALIGN_CENTER);
  applyFixedStyle(*this, "* { color: " + kTeal.css() + "; background-color: " + kTeal.withAlpha(15).css() +
                             "; border-radius: 6px; padding: 1px 6px; font-weight: 800; font-size: 8pt; }");
  show();
}

}  // namespace app
