#pragma once

#include <gtkmm/widget.h>
#include <ui/action_button.h>

#include <string>

#include "components/fleet_form_input.h"

namespace fw {
class ProviderContainer;
}

namespace app {

// The pieces every mission sheet is made of.

// A text of several lines, at most `maxLength` characters, starting with `initial`.
// Widget names: ff-<key>-area and its counter ff-<key>-counter.
FleetFormInput& missionTextArea(const std::string& key, const std::string& label, const std::string& initial,
                                int maxLength, const std::string& language);

// The sheet's save button: "Save", or "Saving…" and disabled while `saving`.
// Widget name: <key>.
fw::ui::ActionButton& missionSaveButton(const std::string& key, const std::string& language);
void showSaving(fw::ui::ActionButton& button, bool saving, bool enabled, const std::string& language);

// Closes the sheet or dialog that `widget` sits in, without a value.
void closeMissionSheet(Gtk::Widget& widget);

}  // namespace app
