#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <map/circle_layer.h>
#include <map/map_view.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/icon.h>
#include <ui/loading_spinner.h>
#include <ui/segmented_choice.h>
#include <ui/switch_row.h>
#include <ui/text_field.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/fleet/fleet_base.h"
#include "data/geofences/geofence.h"

namespace fw {
class Router;
}

namespace app {

// The screen of "/more/bases/new" (no id) and "/more/bases/<id>": places a base on the
// map with a tap or the desktop's position, names and sizes it, turns its circle into a
// watched zone or back, saves it, and removes an existing one. The form is filled once
// from its base; until the user picks a size the base keeps the radius it has.
// Widget names: base-edit-screen, base-edit-bar, base-name, base-map, base-size (with
// base-size-small, -medium, -large), base-size-meters, base-alert (its -switch),
// base-alert-note, base-watched, base-here, base-save, base-remove, and in the removal
// dialog base-remove-confirm.
class BaseEditScreen : public Gtk::Box {
 public:
  static constexpr fw::map::LatLng kDefaultCenter{36.7538, 3.0588};
  static constexpr double kZoomNear = 16;
  static constexpr double kZoomFar = 11;
  static constexpr const char* kNewId = "_new";

  // The container and the router must outlive the screen.
  BaseEditScreen(fw::ProviderContainer& container, fw::Router& router, std::optional<std::string> id);

  std::optional<fw::map::LatLng> point() const { return point_; }
  // The radius the base is drawn and saved with.
  int radiusM() const;
  bool alertOn() const { return alertOn_; }
  bool busy() const { return busy_; }
  bool locating() const { return locating_; }
  fw::map::MapView& map() { return map_; }
  // The preview's circle and the alert circle as last drawn (none without a point).
  const std::shared_ptr<fw::map::CircleLayer>& alertCircle() const { return alertCircle_; }

  // What a tap on the map does.
  void choose(fw::map::LatLng point);
  // Takes the desktop's position; quiet keeps a failure to itself.
  void useMyLocation(bool quiet);
  void save();
  void remove();

 protected:
  void on_map() override;

 private:
  struct SaveJob;
  static fw::Task<void> locate(BaseEditScreen* self, bool quiet, fw::LifetimeToken alive);
  static fw::Task<void> send(BaseEditScreen* self, std::shared_ptr<SaveJob> job, fw::LifetimeToken alive);
  static fw::Task<void> askRemoval(BaseEditScreen* self, FleetBase base, std::string orgId, fw::LifetimeToken alive);
  void build();
  void refresh();
  void placeCamera();
  void setBusy(bool busy);
  void setLocating(bool locating);
  std::optional<FleetBase> preview() const;
  bool canSave() const;

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::optional<std::string> id_;
  std::string language_;
  std::optional<std::string> orgId_;
  std::vector<FleetBase> bases_;
  bool basesKnown_ = false;
  std::vector<Geofence> zones_;
  bool manageZones_ = false;
  std::optional<FleetBase> edited_;

  std::optional<fw::map::LatLng> point_;
  std::optional<BaseSize> size_;  // none until the user picks one
  bool alertOn_ = false;
  bool loaded_ = false;
  bool busy_ = false;
  bool locating_ = false;
  bool quietAttemptScheduled_ = false;
  bool cameraPlaced_ = false;
  bool filling_ = false;

  fw::ui::AppBar bar_;
  Gtk::Box form_{Gtk::ORIENTATION_VERTICAL, 10};
  fw::ui::TextField name_{"base-name", ""};
  Gtk::Label hint_;
  fw::map::MapView map_;
  std::vector<std::shared_ptr<fw::map::MapLayer>> dynamicLayers_;
  std::shared_ptr<fw::map::CircleLayer> alertCircle_;
  Gtk::Label sizeTitle_;
  fw::ui::SegmentedChoice sizes_{"base-size"};
  Gtk::Label meters_;
  Gtk::Label sizeNote_;
  fw::ui::SwitchRow alert_;
  Gtk::Label alertNote_;
  Gtk::Label watched_;
  Gtk::Button here_;
  Gtk::Box hereContent_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::Icon hereIcon_;
  fw::ui::LoadingSpinner hereSpinner_{16};
  Gtk::Label hereLabel_;
  fw::ui::ActionButton save_;
  fw::ui::ActionButton remove_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
