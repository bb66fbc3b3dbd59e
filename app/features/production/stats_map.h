#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <map/circle_layer.h>
#include <map/map_view.h>
#include <map/marker_layer.h>
#include <state/widget_ref.h>
#include <ui/icon.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/production/stats_data.h"

namespace fw {
class Router;
}

namespace app {

// The statistics' map of delivered sites: street tiles, the organisation's site circles,
// one circle per pin (the sites of the answer with both coordinates) sized by volume and
// drawn from the largest to the smallest, over each an invisible square tap target as wide
// as its circle ("stat-circle-" + id), and the street credit. It opens on the first pin (or
// the plant's region) at zoom 10, or fits two pins or more with 40 px on every side at
// zoom 14 at most. A tap on a target selects its pin (the circle at 75 %, the others at
// 35 %) and shows the card of the pin along the bottom ("stat-map-card") with "Filter"
// ("stat-map-filter"), which calls `onPick`; a tap elsewhere on the map clears it. When the
// answer counts sites without a place, a dark card along the top ("stat-unpinned") says
// how many, with "Place them" ("stat-pin-them") for users who may open the sites list.
class StatsMap : public Gtk::Overlay {
 public:
  static constexpr std::uint32_t kPinColor = 0xEA580C;  // the pour sites' colour
  static constexpr std::uint32_t kOutline = 0x0F172A;
  static constexpr double kSelectedOpacity = 0.75;
  static constexpr double kOtherOpacity = 0.35;
  static constexpr double kOutlineWidth = 2;

  // The container and the router must outlive the map.
  StatsMap(fw::ProviderContainer& container, fw::Router& router, StatsData data,
           std::function<void(const StatsItem&)> onPick);

  fw::map::MapView& map() { return map_; }
  const std::vector<StatsItem>& pins() const { return pins_; }
  // The circles as drawn, bottom first.
  const std::vector<fw::map::MapCircle>& circles() const { return circles_->circles(); }
  const std::vector<fw::map::MapMarker>& targets() const { return targets_->markers(); }
  const std::optional<StatsItem>& selected() const { return selected_; }
  void select(std::optional<StatsItem> pin);

  Gtk::Widget& card() { return card_; }
  Glib::ustring cardTitle() const { return cardTitle_.get_text(); }
  Glib::ustring cardSubtitle() const { return cardSubtitle_.get_text(); }
  Gtk::Button& filterButton() { return filter_; }
  Gtk::Widget& banner() { return banner_; }
  Glib::ustring bannerText() const { return bannerText_.get_text(); }
  Gtk::Button& pinThemButton() { return pinThem_; }

 private:
  void build();
  void drawPins();

  fw::ProviderContainer& container_;
  fw::Router& router_;
  StatsData data_;
  std::function<void(const StatsItem&)> onPick_;
  std::vector<StatsItem> pins_;
  double maximum_ = 0;
  std::optional<StatsItem> selected_;
  fw::map::MapView map_;
  std::shared_ptr<fw::map::CircleLayer> circles_;
  std::shared_ptr<fw::map::MarkerLayer> targets_;
  Gtk::Box card_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Box cardTexts_{Gtk::ORIENTATION_VERTICAL, 2};
  Gtk::Label cardTitle_;
  Gtk::Label cardSubtitle_;
  Gtk::Button filter_;
  Gtk::Box banner_{Gtk::ORIENTATION_HORIZONTAL, 8};
  fw::ui::Icon bannerIcon_;
  Gtk::Label bannerText_;
  Gtk::Button pinThem_;
  fw::WidgetRef ref_;
};

}  // namespace app
