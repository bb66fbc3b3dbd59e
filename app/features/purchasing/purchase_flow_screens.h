#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "components/supply/big_button.h"
#include "components/supply/supply_page.h"
#include "components/view_slot.h"
#include "data/supply/purchase_request.h"
#include "json/json.h"

namespace fw {
class Router;
}

namespace app::supply {

// A line served from the shelf: it names a stock item, or it is a part.
bool isStockLine(const PurchaseRequestLine& line);

// After an action on a request: every list by status, the request's detail, every list of
// requests and the counters load again.
void refreshAll(fw::ProviderContainer& container, const std::string& requestId);

// What the buy form allows, from what was typed: each line's price (by line id), the shop
// name, whether a photo is attached.
struct BuyFormCheck {
  bool mayBuy = false;                    // "I bought it" enabled (busy aside)
  bool aboveEstimate = false;             // the sum is above 1.2 times a positive estimate
  std::vector<std::string> invalidLines;  // ids of lines whose quantity is not above 0
  // While "I bought it" is not allowed, the key of the text naming what is still missing,
  // the first of the shop's name, a price and the picture; empty when buying is allowed or
  // a line lacks its quantity (those lines say so themselves).
  std::string missingKey;
};
BuyFormCheck checkBuyForm(const PurchaseRequest& request, const std::map<std::string, std::string>& prices,
                          const std::string& shopName, bool photo);

// The body of "bought": the trimmed shop name as "supplierName" and, per line in the
// request's order, its id, its quantity and the price paid divided by that quantity.
// Call it only when checkBuyForm allows buying.
fw::Json boughtBody(const PurchaseRequest& request, const std::map<std::string, std::string>& prices,
                    const std::string& shopName);

// The list shared by "To buy" and "Requests to serve": the requests of some statuses read
// at each opening, a reload keeping the rows shown; a card per request with its reason
// (else its number), its number and requester, and its status. Widget names: supply-flow,
// supply-flow-list, flow-request-<id>, live-loading, supply-error, supply-empty.
class FlowRequestList : public SupplyPage {
 public:
  void reload();

 protected:
  struct Settings {
    std::string titleKey;
    std::string statuses;
    std::string emptyKey;
    char32_t emptyGlyph;
    std::string rowBase;  // a row opens this followed by the request id
    std::function<bool(const PurchaseRequest&)> keep;
  };
  // The container and the router must outlive the screen.
  FlowRequestList(fw::ProviderContainer& container, fw::Router& router, Settings settings);

 private:
  void build();

  const Settings settings_;
  std::optional<std::vector<PurchaseRequest>> shown_;
  fw::WidgetRef ref_;
};

// "/supply/buy": the approved requests; a row opens its buy form.
class BuyListScreen : public FlowRequestList {
 public:
  BuyListScreen(fw::ProviderContainer& container, fw::Router& router);
};

// "/supply/serve": the requests checked against the stock or received, but those raised
// for low stock; a row opens the request under "/supply/serve".
class ServeListScreen : public FlowRequestList {
 public:
  ServeListScreen(fw::ProviderContainer& container, fw::Router& router);
};

// "/supply/buy/:id": the shops compared, a price per line, the shop name, the photo of
// the purchase, then "I bought it" or "I could not buy it". What the user typed stays
// through reloads and failures. Widget names: buy-form, buy-line-<id> with
// buy-price-<id> and buy-invalid-<id>, buy-shop, buy-photo, buy-above-estimate,
// buy-bought, buy-cannot; the reason dialog buy-cannot-dialog with buy-cannot-reason
// and the buttons "cancel" and "confirm"; and the shop visits'.
class BuyFormScreen : public SupplyPage {
 public:
  // The container and the router must outlive the screen.
  BuyFormScreen(fw::ProviderContainer& container, fw::Router& router, std::string id);

  bool busy() const { return busy_; }
  const std::string& requestId() const { return id_; }
  bool photo() const { return photo_; }
  const std::map<std::string, std::string>& prices() const { return prices_; }
  const std::string& shopName() const { return shopName_; }

 private:
  void build();
  void refreshControls();
  void pickVisit(const std::string& shopName, double price);
  static fw::Task<void> takingPhoto(BuyFormScreen* self, fw::LifetimeToken alive);
  static fw::Task<void> buying(BuyFormScreen* self, fw::LifetimeToken alive);
  static fw::Task<void> refusing(BuyFormScreen* self, fw::LifetimeToken alive);

  const std::string id_;
  std::optional<PurchaseRequest> request_;
  std::string shopName_;
  std::map<std::string, std::string> prices_;
  bool photo_ = false;
  bool busy_ = false;
  Gtk::Entry* shopField_ = nullptr;
  std::map<std::string, Gtk::Entry*> priceFields_;
  std::map<std::string, Gtk::Label*> invalidLabels_;
  Gtk::Button* photoButton_ = nullptr;
  Gtk::Label* warning_ = nullptr;
  Gtk::Label* missing_ = nullptr;  // what "I bought it" still waits for
  BigButton* bought_ = nullptr;
  Gtk::Button* cannot_ = nullptr;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

}  // namespace app::supply
