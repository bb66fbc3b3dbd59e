/*
 * Builds the widgets and option lists that the mission sheets share. The option builders turn
 * loaded lists into value and label pairs for MissionOptionPicker, where the value is the raw id
 * or type and the label is the text shown. They keep no state, so a sheet can call them again when
 * its data changes. The widget builders return managed widgets, which the caller has to add to a
 * container.
 */
#include "features/missions/mission_sheet_parts.h"

#include <ui/modal_layer.h>

#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "base/i18n/tr.h"
#include "data/dispatch/dispatch_block_text.h"
#include "data/missions/mission_lifecycle.h"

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
  // -1 leaves the width to GTK; only the height gets a minimum.
  button.set_size_request(-1, 48);
  applyFixedStyle(button, "* { background-color: #F79527; background-image: none; color: #FFFFFF; }");
  return button;
}

// `saving` wins over `enabled`: the button is sensitive only with enabled true and saving false.
// The label depends on `saving` alone, so a button waiting for a choice still reads as save.
void showSaving(fw::ui::ActionButton& button, bool saving, bool enabled, const std::string& language) {
  button.setLabel(tr(saving ? "missionsSaving" : "missionsSave", language));
  button.set_sensitive(enabled && !saving);
}

MissionOptionPicker::Options missionTypeOptions(const std::string& language) {
  MissionOptionPicker::Options options;
  for (const std::string& type : missionTypes()) options.emplace_back(type, tr(missionTypeKey(type), language));
  return options;
}

// Readiness is asked with no driver, so the label reflects the vehicle by itself. A vehicle "Truck
// 4" with plate "AB 12" gives "Truck 4 • AB 12" before the text goes to dispatchPickerLabel.
MissionOptionPicker::Options missionVehicleOptions(const fw::AsyncValue<std::vector<ApiVehicle>>& vehicles,
                                                   const DispatchReadiness& readiness, const std::string& language) {
  MissionOptionPicker::Options options;
  if (!vehicles.hasValue()) return options;
  for (const ApiVehicle& vehicle : vehicles.requireValue()) {
    std::string label = vehicle.name;
    if (!vehicle.plate.empty()) label += " • " + vehicle.plate;
    options.emplace_back(vehicle.id,
                         dispatchPickerLabel(label, readiness.blocksFor(std::nullopt, vehicle.id), language));
  }
  return options;
}

MissionOptionPicker::Options missionDriverOptions(const fw::AsyncValue<std::vector<Driver>>& drivers,
                                                  const DispatchReadiness& readiness, const std::string& language) {
  MissionOptionPicker::Options options;
  if (!drivers.hasValue()) return options;
  for (const Driver& driver : drivers.requireValue())
    options.emplace_back(driver.id,
                         dispatchPickerLabel(driver.name, readiness.blocksFor(driver.id, std::nullopt), language));
  return options;
}

MissionOptionPicker::Options companySiteOptions(const fw::AsyncValue<std::vector<CompanySite>>& sites) {
  MissionOptionPicker::Options options;
  if (!sites.hasValue()) return options;
  for (const CompanySite& site : sites.requireValue()) options.emplace_back(site.id, site.name);
  return options;
}

MissionOptionPicker::Options constructionSiteOptions(const fw::AsyncValue<std::vector<ConstructionSite>>& sites) {
  MissionOptionPicker::Options options;
  if (!sites.hasValue()) return options;
  for (const ConstructionSite& site : sites.requireValue()) {
    std::string label = site.name;
    // An absent and an empty reference both leave the name alone, so neither adds a bare " • ".
    if (site.reference && !site.reference->empty()) label += " • " + *site.reference;
    options.emplace_back(site.id, label);
  }
  return options;
}

void closeMissionSheet(Gtk::Widget& widget) {
  // When no enclosing layer is found, the call does nothing.
  if (fw::ui::ModalLayer* layer = enclosingModal(widget)) layer->close();
}

}  // namespace app
