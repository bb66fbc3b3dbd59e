/*
 * Wraps a filled button that hides or shows itself by window width, according to its place. The
 * constructor fixes margins and names; after that width_ calls layOut(), which changes nothing but
 * visibility.
 */
#include "components/office/office_create_action.h"

#include "components/fixed_style.h"

namespace app::office {

OfficeCreateAction::OfficeCreateAction(Place place, char32_t glyph, const Glib::ustring& label,
                                       std::function<void()> onPressed, const std::string& key)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      place_(place),
      onPressed_(std::move(onPressed)),
      button_(label, fw::ui::ActionButton::Kind::filled, glyph),
      width_(*this, [this](int width) { layOut(width); }) {
  const std::string name = key.empty() ? (place == Place::list ? "office-main-button" : "office-appbar-action") : key;
  set_name(name);
  button_.set_name(name + "-button");
  if (place_ == Place::list) {
    set_margin_top(12);
    set_margin_start(12);
    set_margin_end(12);
  } else {
    set_margin_start(8);
    set_margin_end(8);
    set_valign(Gtk::ALIGN_CENTER);
    forEachLabel(button_, [](Gtk::Label& text) {
      text.set_lines(1);
      text.set_ellipsize(Pango::ELLIPSIZE_END);
    });
  }
  button_.signal_clicked().connect([this] {
    if (onPressed_) onPressed_();
  });
  pack_start(button_, Gtk::PACK_SHRINK);
  button_.show_all();
  // Set after the button is shown, so that a parent's show_all() cannot undo the choice made by
  // layOut().
  set_no_show_all(true);
  layOut(width_.width());
}

void OfficeCreateAction::layOut(int width) {
  const bool compact = isOfficeCompactWidth(width);
  // The two places are exact opposites: on a compact window the list one is visible and the app
  // bar one hidden.
  set_visible(place_ == Place::list ? compact : !compact);
}

}  // namespace app::office
