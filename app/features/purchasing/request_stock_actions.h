#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <state/widget_ref.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "components/view_slot.h"
#include "data/supply/purchase_request.h"
#include "data/supply/stock_item.h"

namespace fw::ui {
class ModalLayer;
}

namespace app::supply {

class BigButton;

// What the stock manager is offered on a request.
struct StockActionsOffer {
  bool onShelfQuestion = false;  // stock check: the question and "ask to buy"
  bool takeFromStock = false;    // stock check with only stock lines
  bool handover = false;         // received, not raised for low stock
  bool handoverPhotos = false;   // the handover needs a photo: a stock line is handed over
};
// For a user who may serve requests; nothing for any other status.
StockActionsOffer stockActionsOffer(const PurchaseRequest& request);

// The stock manager's actions below a request: take it from stock or ask to buy it while
// the stock is checked; the pictures of what goes out and "They took it" once received
// (held until such a picture exists when a stock line goes out). Nothing for a user who
// may not open the serve list. Every action is one request, after which every load of
// requests runs again. The container and the request must outlive the section. Widget
// names: stock-actions, stock-on-shelf, stock-in-stock, stock-ask-to-buy,
// stock-handover, attachments-handover_photo, and the pickers'.
class RequestStockActions : public Gtk::Box {
 public:
  RequestStockActions(fw::ProviderContainer& container, PurchaseRequest request);

  bool busy() const { return busy_; }

 private:
  void build();
  void refreshBusy();
  void run(std::function<fw::Task<void>()> action, std::string messageKey);
  static fw::Task<void> running(RequestStockActions* self, fw::LifetimeToken alive,
                                std::function<fw::Task<void>()> action, std::string messageKey);
  static fw::Task<void> takingFromStock(RequestStockActions* self, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  const PurchaseRequest request_;
  bool busy_ = false;
  bool picking_ = false;  // the shelf pickers of a take from stock are open
  bool photoHeld_ = true;
  BigButton* inStock_ = nullptr;
  Gtk::Widget* ask_ = nullptr;
  BigButton* handover_ = nullptr;
  fw::Lifetime lifetime_;
  fw::WidgetRef ref_;
};

// The sheet's contents that find an item on the shelf: the heading, a search field (the
// starting text first), then the items found, each closing `layer` with itself. Widget
// names: shelf-picker, shelf-search, shelf-item-<id>, shelf-none, live-loading.
class ShelfPicker : public Gtk::Box {
 public:
  // The container must outlive the picker.
  ShelfPicker(fw::ProviderContainer& container, std::string search, fw::ui::ModalLayer* layer);

  void search(std::string text);

 private:
  static fw::Task<void> searching(ShelfPicker* self, fw::LifetimeToken alive, std::string text);
  void show(const std::vector<StockItem>& items);

  fw::ProviderContainer& container_;
  fw::ui::ModalLayer* layer_;
  Gtk::Entry field_;
  ViewSlot results_;
  int generation_ = 0;
  fw::Lifetime lifetime_;
};

// Opens a ShelfPicker in a sheet over the window of `context`: the item picked, or none
// when the sheet was closed without a pick.
fw::Task<std::optional<StockItem>> pickShelfItem(Gtk::Widget& context, fw::ProviderContainer& container,
                                                 std::string search);

}  // namespace app::supply
