#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <map/lat_lng.h>
#include <map/map_view.h>
#include <map/marker_layer.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>
#include <ui/icon.h>
#include <ui/icon_button.h>
#include <ui/loading_spinner.h>
#include <ui/text_field.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/client/client_site.h"

namespace fw {
class Router;
}

namespace app {

// The screen of "/client/sites/new" (no id) and "/client/sites/<id>/pin": the customer
// names a new site, or pins an existing one, with the person on site and their phone, by
// a click on the map or the desktop's position, and saves it. An existing site is seeded
// once from the sites list; a seed that arrives late fills only what the customer has not
// touched, and Save waits for it (a failed list offers a retry), so that a save never
// erases a contact the list had not shown yet. After a save the screen closes: a caller
// that pushed it with `onSaved` receives the saved site.
// Widget names: client-site-pin, client-site-bar, client-site-name (with -entry),
// client-site-contact, client-site-phone, client-site-phone-import, client-site-hint,
// client-site-map, client-site-retry, client-site-locate, client-site-save.
class ClientSitePinScreen : public Gtk::Box {
 public:
  static constexpr fw::map::LatLng kDefaultCenter{36.7538, 3.0588};
  static constexpr double kZoomPinned = 16;
  static constexpr double kZoomUnpinned = 11;
  static constexpr double kZoomLocated = 17;
  static constexpr int kCompactHeight = 380;
  static constexpr int kCompactMapHeight = 240;

  using Saved = std::function<void(const ClientSite&)>;

  // The container and the router must outlive the screen.
  ClientSitePinScreen(fw::ProviderContainer& container, fw::Router& router, std::optional<std::string> siteId,
                      Saved onSaved = {});

  // Whether a site may be saved: a pin, not while saving, and a non-blank name for a new
  // site or the seed for an existing one.
  static bool canSave(bool isNew, bool hasPin, bool saving, bool seeded, const std::string& name);

  std::optional<fw::map::LatLng> pin() const { return pin_; }
  bool seeded() const { return seeded_; }
  bool saving() const { return saving_; }
  bool compact() const { return compact_; }
  fw::map::MapView& map() { return map_; }
  // A click on the map at `point`.
  void choose(fw::map::LatLng point);

 private:
  void build();
  void seed(const ClientSite& site);
  void refresh();
  void refreshPin();
  void layOut(int height);
  void useMyLocation();
  void importPhone();
  void save();
  void leave();
  static fw::Task<void> locate(ClientSitePinScreen* self, fw::LifetimeToken alive);
  static fw::Task<void> importing(ClientSitePinScreen* self, fw::LifetimeToken alive);
  static fw::Task<void> sending(ClientSitePinScreen* self, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  std::optional<std::string> siteId_;
  Saved onSaved_;
  std::string language_;
  std::optional<ClientSite> site_;
  bool listFailed_ = false;
  std::optional<fw::map::LatLng> pin_;
  bool saving_ = false;
  bool locating_ = false;
  bool seeded_ = false;
  bool pinTouched_ = false;
  bool contactTouched_ = false;
  bool phoneTouched_ = false;
  bool filling_ = false;
  bool cameraPlaced_ = false;
  bool compact_ = false;
  int laidOutHeight_ = -1;

  fw::ui::AppBar bar_;
  Gtk::ScrolledWindow scroller_;
  Gtk::Box body_{Gtk::ORIENTATION_VERTICAL, 12};
  fw::ui::TextField name_;
  Gtk::Box contactRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::TextField contact_;
  Gtk::Box phoneBox_{Gtk::ORIENTATION_HORIZONTAL, 4};
  fw::ui::TextField phone_;
  fw::ui::IconButton import_;
  Gtk::Label hint_;
  Gtk::Button retry_;
  fw::map::MapView map_;
  std::shared_ptr<fw::map::MarkerLayer> pinLayer_;
  Gtk::Box buttons_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Button locate_;
  Gtk::Box locateContent_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::Icon locateIcon_;
  fw::ui::LoadingSpinner locateSpinner_{18};
  Gtk::Label locateLabel_;
  fw::ui::ActionButton save_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
