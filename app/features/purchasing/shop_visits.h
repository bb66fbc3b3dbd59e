#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/device/geo_position.h"
#include "data/supply/shop_visit.h"
#include "json/json.h"

namespace app::supply {

// A typed amount of money: trimmed, every "," read as ".", then a decimal number with an
// optional sign ("1500,50" -> 1500.5, "-5" -> -5); none for anything else ("12 000", a
// word, "", an infinite value).
std::optional<double> readPrice(std::string_view text);

// The number in its shortest decimal form ("36.75", "3", "-0.5").
std::string shortestNumber(double value);

// The address that shows a place on the desktop's map application:
// "geo:<lat>,<lng>?q=<lat>,<lng>".
std::string geoUri(double latitude, double longitude);

// The number rounded to a whole one, halves away from zero ("1235", never "-0").
std::string wholeNumber(double value);
// The offered price rounded to whole dinars and " DA".
std::string wholeDinars(double price);

// The body of a new visit: "shopName" (trimmed), "offeredPrice", then "latitude" and
// "longitude" only with a position.
fw::Json shopVisitBody(std::string_view shopName, double offeredPrice, const std::optional<GeoPosition>& position);

// The shops compared for one request: the heading, one card per visit in the server's
// order (the name in bold, the price in whole dinars with "Cheapest" in green on the first
// of two or more, a map button for a visit with both coordinates, a remove button when
// editable) and, when editable, "Add a shop". It shows the visits it holds: none during a
// first load or after a failed one, the previous ones during a reload; never a loading
// sign or an error. Read-only without visits, it takes no space. The container must
// outlive the section. Widget names: shop-visits, shop-visit-<id> with
// shop-visit-<id>-name, shop-visit-<id>-price, shop-visit-<id>-map and
// shop-visit-<id>-remove; shop-add; the dialog shop-add-dialog with shop-add-name,
// shop-add-price and the buttons "cancel" and "confirm".
class ShopVisitsSection : public Gtk::Box {
 public:
  using Pick = std::function<void(const ShopVisit&)>;

  ShopVisitsSection(fw::ProviderContainer& container, std::string requestId, bool editable, Pick pick = {});

  const std::vector<ShopVisit>& shown() const { return shown_; }
  bool adding() const { return adding_; }
  void add();

 private:
  void build();
  Gtk::Widget& card(const ShopVisit& visit, bool first, bool cheapest, const std::string& language);
  void removeVisit(const std::string& visitId);
  void openMap(const ShopVisit& visit);
  static fw::Task<void> adding(ShopVisitsSection* self, fw::LifetimeToken alive);
  static fw::Task<void> removing(ShopVisitsSection* self, fw::LifetimeToken alive, std::string visitId);
  static fw::Task<void> opening(ShopVisitsSection* self, fw::LifetimeToken alive, std::string uri);

  fw::ProviderContainer& container_;
  const std::string requestId_;
  const bool editable_;
  Pick pick_;
  std::vector<ShopVisit> shown_;
  bool adding_ = false;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app::supply
