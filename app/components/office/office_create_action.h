#pragma once

#include <gtkmm/box.h>
#include <ui/action_button.h>

#include <functional>
#include <string>

#include "components/office/office_width.h"

namespace app::office {

// The create action of an office screen shows exactly once at every width: a screen gives
// the same action to an OfficeMainButton at the head of its list and to an
// OfficeAppBarAction in its app bar. Each is the filled button with the icon and the
// label; the first shows only on a compact window (padded 12 at the top and the sides),
// the second only on the others (padded 8 at the sides, its label on one line). Widget
// names: the key of each (office-main-button, office-appbar-action by default), and
// <key>-button.
class OfficeCreateAction : public Gtk::Box {
 public:
  enum class Place { list, appBar };

  OfficeCreateAction(Place place, char32_t glyph, const Glib::ustring& label, std::function<void()> onPressed,
                     const std::string& key = {});

  fw::ui::ActionButton& button() { return button_; }
  // Shown at the window's current width.
  bool shown() const { return get_visible(); }

 private:
  void layOut(int width);

  Place place_;
  std::function<void()> onPressed_;
  fw::ui::ActionButton button_;
  OfficeWidthWatch width_;
};

class OfficeMainButton : public OfficeCreateAction {
 public:
  OfficeMainButton(char32_t glyph, const Glib::ustring& label, std::function<void()> onPressed)
      : OfficeCreateAction(Place::list, glyph, label, std::move(onPressed), "office-main-button") {}
};

class OfficeAppBarAction : public OfficeCreateAction {
 public:
  OfficeAppBarAction(char32_t glyph, const Glib::ustring& label, std::function<void()> onPressed)
      : OfficeCreateAction(Place::appBar, glyph, label, std::move(onPressed), "office-appbar-action") {}
};

}  // namespace app::office
