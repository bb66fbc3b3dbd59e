#pragma once

#include <async/broadcast.h>
#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/overlay.h>
#include <gtkmm/togglebutton.h>
#include <map/map_view.h>
#include <map/marker_layer.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/steady_label.h>

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "components/alerts_bell_action.h"
#include "components/offline_banner.h"
#include "components/stale_bar.h"
#include "data/fleet/fleet_base.h"
#include "data/fleet/truck_driver_contact.h"
#include "data/places/poi.h"
#include "data/sites/company_site.h"
#include "data/sites/site_places.h"
#include "features/live_map/kept_markers.h"
#include "features/live_map/live_map_model.h"

namespace fw {
class Router;
}

namespace app {

class GeofenceLayer;
class TruckRow;
class VehicleMapPinImages;

// The screen of "/map": every truck of the organisation of the moment on street or
// satellite tiles with the site circles, bases, zones, labelled sites, points of interest
// and the drivers' phones, or the same trucks as a list. A one-second tick counts down
// from 8 and reloads the positions and phones on every eighth second, the vehicles every
// 64 s; only the countdown texts change on a tick. The tick stops while the screen is not
// shown (another tab, a page above it) and starts again on return, reloading at once
// when a reload fell due meanwhile. `vehicle` (may be empty) is the truck
// to open on. Overlapping trucks are chosen in a sheet of their own (TruckPickerSheet).
// Widget names: live-map-screen, live-map-locked, live-map-loading, live-map-error,
// live-map-view, live-map-list, live-map-countdown, live-map-list-countdown,
// live-map-fresh, live-map-stale, live-map-legend, type-filter-button, type-menu-*,
// map-tiles-toggle, map-sites-toggle, map-zones-toggle, map-zoom-in, map-zoom-out,
// live-map-card, map-card-status, live-map-empty, truck-row-<id>.
class LiveMapScreen : public Gtk::Box {
 public:
  static constexpr double kFocusZoom = 16;
  static constexpr double kCardHeightShare = 0.45;
  static constexpr int kButtonsMargin = 24;
  static constexpr fw::map::EdgeInsets kFitInsets{48, 72, 48, 240};

  // The container and the router must outlive the screen.
  LiveMapScreen(fw::ProviderContainer& container, fw::Router& router, std::string vehicle);
  ~LiveMapScreen() override;
  // Whether the one-second tick runs (only while the screen is on screen).
  bool ticking() const { return ticking_; }

  // What the tests and the picker see of the state.
  const std::optional<std::string>& selectedId() const { return selectedId_; }
  const std::optional<std::string>& pendingFocusId() const { return pendingFocusId_; }
  std::optional<VehicleType> typeFilter() const { return typeFilter_; }
  bool listView() const { return listView_; }
  bool satellite() const { return satellite_; }
  bool showSites() const { return showSites_; }
  bool showGeofences() const { return showGeofences_; }
  int countdown() const { return cycle_.countdown(); }
  bool autoFitDone() const { return autoFitDone_; }
  fw::map::MapView* map() { return map_.get(); }
  const LiveMapView& view() const { return view_; }
  int builds() const { return builds_; }
  // Trucks whose map markers were made, and those only moved, since the screen opened; a
  // build with nothing new for a truck neither makes nor moves its markers.
  int truckMarkersMade() const { return truckPins_.made(); }
  int truckMarkersMoved() const { return truckPins_.moved(); }
  // Rows of the truck list made since the screen opened; a row whose truck shows the same
  // is kept from one build to the next.
  int truckRowsMade() const { return truckRowsMade_; }
  int cardsMade() const { return cardsMade_; }
  // The type menu's choice: none for "all types", as chosen from the menu.
  void chooseCenterAll();
  void chooseType(std::optional<VehicleType> type);
  void showList(bool list);
  // A tap on the located truck at `index` of the last build's located entries.
  void tapTruck(std::size_t index);
  // The overlapping trucks of the open picker sheet, by id; empty when none is open.
  const std::vector<std::string>& pickerIds() const { return pickerIds_; }
  void pick(const std::string& id);
  // The type menu while it is open (or after it closed), its entries named by their keys.
  Gtk::Menu* typeMenu() { return typeMenu_.get(); }

 protected:
  void on_map() override;
  void on_unmap() override;

 private:
  void build();
  void focus(const std::string& id);
  void tick();
  void reload(bool vehicles);
  void armTick();
  void updateCountdowns();
  void buildLocked(const std::string& language);
  Gtk::Widget* buildMap(const std::string& language, bool phonesAllowed);
  std::string mapChromeKey(const std::string& language, bool phonesAllowed);
  void replaceMapCard(const std::string& language);
  void liftButtonsAbove(int cardHeight);
  Gtk::Widget* buildList(const std::string& language, const std::string& zone);
  Gtk::Widget* buildCard(const std::string& language, const std::string& zone, bool anyVehicle);
  // Everything the card shows: the same text again keeps the card as it stands.
  std::string cardKey(const std::string& language, const std::string& zone, bool anyVehicle);
  TruckDriverContact driverContact(const ApiVehicle& vehicle);
  void updateMapLayers(const std::string& language, bool phonesAllowed);
  std::shared_ptr<fw::map::MapLayer> siteLayer(const std::string& language);
  void fitTrucks(const std::vector<fw::map::LatLng>& points);
  void maybeAutoFit();
  // The truck `id` selected on the map at its last position, if it has one.
  void openOnMap(const std::string& id);
  void openTypeMenu(const std::string& language);
  void setContent(Gtk::Widget* content);
  void showPoiSheet(const Poi& point);
  static fw::Task<void> pickerClosed(LiveMapScreen* self, fw::Task<std::any> closing, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar bar_;
  AlertsBellAction bell_;
  Gtk::Box switch_{Gtk::ORIENTATION_HORIZONTAL, 0};
  Gtk::ToggleButton mapTab_;
  Gtk::ToggleButton listTab_;
  OfflineBanner offline_;
  StaleBar stale_;
  Gtk::Box slot_{Gtk::ORIENTATION_VERTICAL, 0};
  std::unique_ptr<Gtk::Menu> typeMenu_;
  Gtk::Widget* typeButton_ = nullptr;

  // The map and what lives on it; made anew each time the map is shown.
  std::unique_ptr<fw::map::MapView> map_;
  std::shared_ptr<fw::map::MarkerLayer> poiLayer_;
  std::shared_ptr<fw::map::MarkerLayer> truckLayer_;
  std::shared_ptr<fw::map::MarkerLayer> phoneLayer_;
  std::shared_ptr<GeofenceLayer> geofenceLayer_;  // follows the zones itself; kept across builds
  std::shared_ptr<VehicleMapPinImages> pinImages_;
  std::vector<fw::ui::SteadyLabel*> countdowns_;
  // What a truck's pin or a phone's markers show apart from their position.
  struct TruckPinLook {
    VehicleType type = VehicleType::other;
    std::string name;
    bool stale = false;
    bool selected = false;
    bool overspeed = false;
    std::string language;
    bool operator==(const TruckPinLook&) const = default;
  };
  struct PhonePinLook {
    std::string name;
    bool stale = false;
    bool far = false;
    bool operator==(const PhonePinLook&) const = default;
  };
  // What the last build gave the map besides the trucks and phones, and the layers made
  // for it: the same again keeps them.
  struct ShownSites {
    std::vector<SitePlace> places;
    std::vector<CompanySite> companies;
    std::string language;
    bool operator==(const ShownSites&) const = default;
  };
  std::optional<ShownSites> shownSites_;
  std::shared_ptr<fw::map::MapLayer> siteLayer_;
  std::optional<std::vector<FleetBase>> shownBases_;
  std::vector<std::shared_ptr<fw::map::MapLayer>> baseLayers_;
  std::optional<std::vector<Poi>> shownPois_;
  KeptMarkers<TruckPinLook> truckPins_;
  KeptMarkers<PhonePinLook> phonePins_;
  struct PhoneLooks;
  std::unique_ptr<PhoneLooks> phoneLooks_;
  // The truck list's frame and rows, kept while its header stays the same. A row is what
  // it shows: a refresh that only moves a fix time within its minute, or brings other
  // fields of the truck or its tracker, keeps it.
  struct TruckRowLook {
    std::string name;
    VehicleType type = VehicleType::other;
    TruckStatus status = TruckStatus::noPosition;
    std::optional<std::string> time;
    bool located = false;
    double speedKmh = 0;
    bool overspeed = false;
    std::pair<double, double> addressPoint{0, 0};
    bool operator==(const TruckRowLook&) const = default;
  };
  struct KeptRow {
    TruckRowLook look;
    TruckRow* row = nullptr;
  };
  Gtk::Widget* list_ = nullptr;
  Gtk::Box* listColumn_ = nullptr;
  fw::ui::SteadyLabel* listCountdown_ = nullptr;
  std::string listKey_;
  std::map<std::string, KeptRow> rows_;
  int truckRowsMade_ = 0;
  // The map's frame of panels and buttons, kept while what it shows stays the same, so a
  // refresh of the positions only moves markers and replaces the card.
  Gtk::Overlay* mapOverlay_ = nullptr;
  Gtk::Widget* mapCard_ = nullptr;
  std::string mapCardKey_;
  // Cards made since the screen opened; a refresh that changes nothing the card shows
  // keeps it.
  int cardsMade_ = 0;
  // The button column near the bottom corner, kept above the card.
  Gtk::Box* mapButtons_ = nullptr;
  fw::ui::SteadyLabel* mapCountdown_ = nullptr;
  std::string mapChromeKey_;

  RefreshCycle cycle_;
  bool satellite_ = false;
  bool listView_ = false;
  bool showSites_ = true;
  bool showGeofences_ = true;
  std::optional<VehicleType> typeFilter_;
  std::optional<std::string> selectedId_;
  bool mapReady_ = false;
  bool autoFitDone_ = false;
  std::optional<fw::map::LatLng> cameraCenter_;
  std::optional<double> cameraZoom_;
  std::optional<std::string> pendingFocusId_;
  bool unlocatedFocusSaid_ = false;
  std::string vehicle_;
  LiveMapView view_;
  // The filter and selection `view_` was derived for, none once the vehicles or positions
  // changed since.
  std::optional<std::pair<std::optional<VehicleType>, std::optional<std::string>>> derivedFor_;
  std::vector<ApiVehicle> all_;
  std::map<std::string, VehicleLocation> locations_;
  std::vector<DriverLive> drivers_;
  // The type of each vehicle of all_, by id.
  std::unordered_map<std::string, VehicleType> types_;
  std::optional<std::string> shownOrgId_;
  std::vector<std::string> pickerIds_;
  bool shownMap_ = false;
  int builds_ = 0;
  fw::Subscription tick_;  // the one-second tick, or while not shown the reload's due time
  bool ticking_ = true;
  bool reloadDue_ = false;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
