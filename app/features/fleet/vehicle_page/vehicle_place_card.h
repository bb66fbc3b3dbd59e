#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <glibmm/datetime.h>
#include <gtkmm/box.h>
#include <gtkmm/radiobutton.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/card.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/vehicle_page/engin_place.h"
#include "data/vehicle_page/vehicle_place.h"

namespace app {

// What names where a vehicle stands: the location's name; else, for a place set by hand,
// "Not set / on the road"; else, from the GPS, "On the road" with a fix time and
// "Unknown: no answer from the GPS" without.
std::string placeLabel(std::string_view language, const std::optional<Glib::DateTime>& fixAt, bool fromGps,
                       const std::optional<std::string>& name);

// The choice a place picker closes with: a place, or none for no place.
struct PlaceChoice {
  std::optional<EnginPlace> place;
};

// Where the vehicle stands, from its place: nothing at all while there is none (loading,
// failed, refused or none on the server); otherwise the place's glyph (a building for a
// base), "Location", its label with the "GPS" tag when the server derived it, and
// "Change" where the place may be edited. A change goes to the plant's machine record
// with the place's version; the place reloads whatever the answer.
// Widget names: vehicle-place-card, vehicle-place-label, place-gps-tag, vehicle-place-change.
class VehiclePlaceCard : public fw::ui::Card {
 public:
  static constexpr const char* kKey = "vehicle-place-card";

  // The container must outlive the card.
  VehiclePlaceCard(fw::ProviderContainer& container, std::string vehicleId);

  void change();

 private:
  void build();
  static fw::Task<void> changeFlow(fw::ProviderContainer* container, VehiclePlaceCard* card, fw::LifetimeToken alive,
                                   VehiclePlace place, std::string vehicleId);

  fw::ProviderContainer& container_;
  std::string vehicleId_;
  std::optional<VehiclePlace> place_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

// The sheet that chooses where the vehicle stands: no place, the company's sites and,
// after a divider and "Customers' sites", the construction sites with their customers.
// The current place is listed last when the choices lack it. "Save" is enabled only on
// another choice than the current one and closes the sheet with a PlaceChoice.
// Widget names: place-picker, place-choice-none, place-choice-<id>, place-customers,
// place-save.
class PlacePickerSheet : public Gtk::Box {
 public:
  PlacePickerSheet(const std::string& language, std::vector<EnginPlace> places, std::optional<std::string> currentId,
                   std::optional<std::string> currentName, bool currentIsConstructionSite);

  const std::optional<std::string>& chosen() const { return chosen_; }
  void choose(const std::optional<std::string>& id);
  const std::vector<EnginPlace>& places() const { return places_; }
  fw::ui::ActionButton& saveButton() { return save_; }

 private:
  void addEntry(const std::optional<std::string>& id, const std::string& text, const std::optional<std::string>& below);
  void save();

  std::vector<EnginPlace> places_;
  std::optional<std::string> current_;
  std::optional<std::string> chosen_;
  Gtk::RadioButton::Group group_;
  std::map<std::string, Gtk::RadioButton*> entries_;  // "" for no place
  fw::ui::ActionButton save_;
  bool choosing_ = false;
};

// The street address of a position, looked up for the point rounded to four decimals:
// a spinner with "Resolving address…" while it loads, "Address" and the address once
// known, and the retry row (which asks again for the same point) when there is none or
// the lookup failed. Widget names: vehicle-address, vehicle-address-loading,
// vehicle-address-value, and the retry row's.
class DetailAddressRow : public Gtk::Box {
 public:
  // The container must outlive the row.
  DetailAddressRow(fw::ProviderContainer& container, double latitude, double longitude);

 private:
  void build();

  fw::ProviderContainer& container_;
  double latitude_;
  double longitude_;
  fw::WidgetRef ref_;
};

}  // namespace app
