#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <map/map_view.h>
#include <map/marker_layer.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/icon.h>
#include <ui/loading_spinner.h>

#include <any>
#include <functional>
#include <optional>
#include <string>

namespace fw::ui {
class ModalLayer;
}

namespace app {

// The content of the map picker's sheet: a title with the locate button, a hint, the map
// and, under it, the chosen point's coordinates and the confirm button. A tap on the map
// makes the tapped point the chosen one (the camera stays); the locate button takes the
// desktop's position. Opened without a point, it quietly tries the desktop's position
// once after its first frame.
class MapPickerSheet : public Gtk::Box {
 public:
  static constexpr const char* kLocateKey = "map-pick-locate";
  static constexpr const char* kConfirmKey = "map-pick-confirm";
  static constexpr const char* kMapKey = "map-pick-map";
  static constexpr const char* kCoordinatesKey = "map-pick-coordinates";
  static constexpr const char* kHintKey = "map-pick-hint";
  static constexpr const char* kTitleKey = "map-pick-title";

  static constexpr fw::map::LatLng kDefaultCenter{36.8667, 7.7167};
  static constexpr double kZoomWithPoint = 16;
  static constexpr double kZoomWithoutPoint = 12;

  MapPickerSheet(fw::ProviderContainer& container, std::optional<fw::map::LatLng> start, std::string title);
  ~MapPickerSheet() override;

  // The modal layer the sheet sits in: confirming closes it with the point.
  void attachTo(fw::ui::ModalLayer& layer);
  // Called once, with the confirmed point or none, when the sheet closes, or when it
  // goes without having closed (its window went).
  void onFinished(std::function<void(std::optional<fw::map::LatLng>)> finished);

  std::optional<fw::map::LatLng> pin() const { return pin_; }
  bool locating() const { return locating_; }
  fw::map::MapView& map() { return map_; }

  // Makes `point` the chosen point, as a tap on the map does.
  void choose(fw::map::LatLng point);
  // Takes the desktop's position; quiet keeps a failure to itself.
  void useMyLocation(bool quiet);

 protected:
  void on_map() override;

 private:
  static fw::Task<void> locate(MapPickerSheet* self, bool quiet, fw::LifetimeToken alive);
  void build();
  void refreshPin();
  void confirm();
  void onLayerClosed(const std::any& value);
  void finish(std::optional<fw::map::LatLng> result);
  bool open() const;

  fw::ProviderContainer& container_;
  std::string title_;
  std::optional<fw::map::LatLng> pin_;
  bool locating_ = false;
  bool quietAttemptScheduled_ = false;
  fw::ui::ModalLayer* layer_ = nullptr;
  std::function<void(std::optional<fw::map::LatLng>)> finished_;

  Gtk::Box handle_;
  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label titleLabel_;
  Gtk::Button locate_;
  Gtk::Box locateContent_;
  fw::ui::Icon locateIcon_;
  fw::ui::LoadingSpinner locateSpinner_{18};
  Gtk::Label hint_;
  fw::map::MapView map_;
  std::shared_ptr<fw::map::MarkerLayer> pinLayer_;
  Gtk::Box footer_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Label coordinates_;
  fw::ui::ActionButton confirm_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

// Opens the map picker as a sheet over the window of `context` and completes with the
// confirmed point, or with none when the sheet is dismissed (Escape, a click outside).
// Throws std::logic_error when `context` is in no window with a WindowHost.
fw::Task<std::optional<fw::map::LatLng>> pickLocationOnMap(Gtk::Widget& context, fw::ProviderContainer& container,
                                                           std::optional<fw::map::LatLng> start, std::string title);

}  // namespace app
