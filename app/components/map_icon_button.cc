#include "components/map_icon_button.h"

#include <gtkmm/stylecontext.h>

#include "components/fixed_style.h"

namespace app {

namespace {

constexpr char kButtonCss[] =
    "button { min-width: 48px; min-height: 48px; padding: 0; margin: 0; border: none; border-radius: 8px;"
    " box-shadow: none; background-image: none; background-color: #0B1730;"
    " transition: background-color 200ms ease-in-out; }"
    " button:hover { background-color: #16254A; }"
    " button:active { background-color: #23335C; }"
    " button.active { background-color: #EA580C; }"
    " button.active:hover { background-color: #F06A22; }"
    " button.active:active { background-color: #C94A09; }";
constexpr char kIconCss[] = "label { color: #FFFFFF; font-size: 20px; min-width: 20px; min-height: 20px; }";

}  // namespace

MapIconButton::MapIconButton(char32_t glyph, std::function<void()> onTap, bool active)
    : icon_(glyph), onTap_(std::move(onTap)) {
  get_style_context()->add_class("map-icon-button");
  applyFixedStyle(*this, kButtonCss);
  applyFixedStyle(icon_, kIconCss);
  set_size_request(48, 48);
  set_halign(Gtk::ALIGN_CENTER);
  set_valign(Gtk::ALIGN_CENTER);
  icon_.set_halign(Gtk::ALIGN_CENTER);
  icon_.set_valign(Gtk::ALIGN_CENTER);
  add(icon_);
  icon_.show();
  setActive(active);
}

void MapIconButton::setActive(bool active) {
  active_ = active;
  if (active) get_style_context()->add_class("active");
  else get_style_context()->remove_class("active");
}

void MapIconButton::on_clicked() {
  if (onTap_) onTap_();
}

}  // namespace app
