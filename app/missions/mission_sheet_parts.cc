/*
 * Builds the text area and save button that mission sheets share, switches that button between
 * idle and saving, and closes the modal around a widget. The widgets are managed, so the container
 * they are added to owns them.
 */
#include "missions/mission_sheet_parts.h"

#include <ui/modal_layer.h>

#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "core/i18n/tr.h"

namespace app {

FleetFormInput& missionTextArea(const std::string& key, const std::string& label, const std::string& initial,
                                int maxLength, const std::string& language) {
  FleetField field{key, label, FleetFieldKind::multiline, false, initial, {}, maxLength};
  return *Gtk::make_managed<FleetFormInput>(field, language);
}

fw::ui::ActionButton& missionSaveButton(const std::string& key, const std::string& language) {
  auto& button =
      *Gtk::make_managed<fw::ui::ActionButton>(tr("missionsSave", language), fw::ui::ActionButton::Kind::filled);
  button.set_name(key);
  // -1 leaves the width to the layout; only the height gets a minimum.
  button.set_size_request(-1, 48);
  applyFixedStyle(button, "* { background-color: #F79527; background-image: none; color: #FFFFFF; }");
  return button;
}

void showSaving(fw::ui::ActionButton& button, bool saving, bool enabled, const std::string& language) {
  button.setLabel(tr(saving ? "missionsSaving" : "missionsSave", language));
  // Saving wins over `enabled`: with both true the button is still insensitive.
  button.set_sensitive(enabled && !saving);
}

void closeMissionSheet(Gtk::Widget& widget) {
  // Outside a modal this does nothing.
  if (fw::ui::ModalLayer* layer = enclosingModal(widget)) layer->close();
}

}  // namespace app
