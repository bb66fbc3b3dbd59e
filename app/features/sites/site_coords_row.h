#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <ui/action_button.h>
#include <ui/icon.h>
#include <ui/loading_spinner.h>
#include <ui/text_field.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/places/place_match.h"

namespace fw {
class ProviderContainer;
}

namespace app {

class FleetFormInput;

// The end of a site sheet: "Find from the address", "Pick on the map", the latitude and
// longitude fields side by side (left to right, latitude first, in every language) and
// the save button. A pair typed or pasted into either field is spread over both. The
// row borrows the sheet's address and coordinate fields; a late answer (search, address
// lookup) is dropped once the row has gone. Widget names: site-find-from-address,
// site-pick-on-map, site-coords, site-latitude, site-longitude, site-save.
class SiteCoordsRow : public Gtk::Box {
 public:
  static constexpr const char* kFindKey = "site-find-from-address";
  static constexpr const char* kPickKey = "site-pick-on-map";
  static constexpr const char* kSaveKey = "site-save";

  // The container and the fields must outlive the row.
  SiteCoordsRow(fw::ProviderContainer& container, FleetFormInput& address, fw::ui::TextField& latitude,
                fw::ui::TextField& longitude, std::function<void()> save);

  void setSaving(bool saving);
  bool finding() const { return finding_; }

  void findFromAddress();
  void pickOnMap();

  Gtk::Button& findButton() { return find_; }
  Gtk::Button& pickButton() { return pick_; }
  Gtk::Button& saveButton() { return save_; }

 private:
  static fw::Task<void> find(SiteCoordsRow* self, std::string address, fw::LifetimeToken alive);
  static fw::Task<void> pick(SiteCoordsRow* self, fw::LifetimeToken alive);
  void onCoordEdited(fw::ui::TextField& field);
  void setFinding(bool finding);
  void writePoint(double latitude, double longitude);
  void say(const std::string& key);
  void refreshSensitivity();

  fw::ProviderContainer& container_;
  FleetFormInput& address_;
  fw::ui::TextField& latitude_;
  fw::ui::TextField& longitude_;
  std::function<void()> saveAction_;
  bool saving_ = false;
  bool finding_ = false;
  bool spreading_ = false;

  Gtk::Button find_;
  Gtk::Box findContent_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::Icon findIcon_;
  fw::ui::LoadingSpinner findSpinner_{16};
  Gtk::Label findLabel_;
  fw::ui::ActionButton pick_;
  Gtk::Box coords_{Gtk::ORIENTATION_HORIZONTAL, 12};
  Gtk::Button save_;
  Gtk::Box saveContent_{Gtk::ORIENTATION_HORIZONTAL, 0};
  Gtk::Label saveLabel_;
  fw::ui::LoadingSpinner saveSpinner_{18};
  fw::Lifetime lifetime_;
};

// Opens the list of places found for an address ("Which place is it?") over the window
// of `context` and completes with the chosen one, or none when it was dismissed.
// Widget names: site-find-pick, site-find-hit-<index>.
fw::Task<std::optional<PlaceMatch>> pickPlaceMatch(Gtk::Widget& context, fw::ProviderContainer& container,
                                                   std::vector<PlaceMatch> hits);

}  // namespace app
