/*
 * Gives switches, hint lines and headings their fixed look through per-widget CSS, with wrapping
 * and alignment set on the labels themselves.
 */
#include "features/profile/switch_style.h"

#include <gtkmm/label.h>
#include <gtkmm/switch.h>

#include "components/fixed_style.h"

namespace app {

void applySettingsSwitchStyle(Gtk::Switch& control) {
  // Clearing background-image matters because a theme's image would be painted over the colours.
  // The checked rules win over the plain ones by being more specific.
  applyFixedStyle(control,
                  "switch { background-color: #334155; border-color: #334155; background-image: none; }"
                  "switch:checked { background-color: #F79527; border-color: #F79527; }"
                  "switch slider { background-color: #94A3B8; background-image: none; border-color: #94A3B8; }"
                  "switch:checked slider { background-color: #FFFFFF; border-color: #FFFFFF; }");
}

void styleHint(Gtk::Label& label) {
  label.set_xalign(0);
  label.set_line_wrap(true);
  label.set_max_width_chars(60);
  applyFixedStyle(label, "* { color: #94A3B8; font-size: 12px; }");
}

void styleHeading(Gtk::Label& label) {
  label.set_xalign(0);
  applyFixedStyle(label, "* { font-weight: 700; font-size: 15px; }");
}

}  // namespace app
