#pragma once

namespace Gtk {
class Switch;
class Label;
}  // namespace Gtk

namespace app {

// The switches of the user's own settings pages: on, a white thumb on an orange track;
// off, a grey thumb on a slate track.
void applySettingsSwitchStyle(Gtk::Switch& control);

// A grey hint line under a heading or a setting, wrapping.
void styleHint(Gtk::Label& label);
// A bold heading.
void styleHeading(Gtk::Label& label);

}  // namespace app
