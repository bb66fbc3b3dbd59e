#pragma once

#include <async/broadcast.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/chip.h>
#include <ui/icon_button.h>
#include <ui/text_field.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "components/rows_as_they_show.h"
#include "components/view_slot.h"
#include "features/suppliers/item_suppliers_panel.h"
#include "data/supply/stock_item.h"
#include "data/supply/supply_drafts.h"
#include "data/supply/supply_providers.h"
#include "data/sync/one_shot_timers.h"

namespace fw {
class Router;
}

namespace app::suppliers {

// "/supply/stock": the store's active items, searched by name or reference (the typed
// text applies 350 ms after the last key, at once when cleared) and filtered to the low
// ones; every item the server answers, low ones in red; a row opens the item.
//
// Widget names: stock-list, stock-list-bar, stock-search, stock-search-clear,
// stock-low-only, stock-list-rows, stock-<id> (with -name, -line2, -qty, -low),
// supply-empty, supply-error, live-loading.
class StockListScreen : public Gtk::Box {
 public:
  static constexpr std::chrono::milliseconds kDebounce{350};

  // The container and the router must outlive the screen.
  StockListScreen(fw::ProviderContainer& container, fw::Router& router, OneShotTimers timers = mainLoopTimers());
  ~StockListScreen() override;

  fw::ui::TextField& search() { return search_; }
  void clearSearch();
  void setLowOnly(bool low);
  app::supply::StockQuery query() const { return {applied_, low_}; }

 private:
  void onTyped();
  void build();
  Gtk::Widget& row(const app::supply::StockItem& item, const std::string& language);
  void addRows(std::size_t begin, std::size_t end);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  OneShotTimers timers_;
  fw::Subscription debounce_;
  std::string applied_;
  bool low_ = false;
  bool syncing_ = false;
  fw::ui::AppBar bar_;
  Gtk::Box filters_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Box searchRow_{Gtk::ORIENTATION_HORIZONTAL, 4};
  fw::ui::TextField search_;
  fw::ui::IconButton clear_;
  fw::ui::Chip lowChip_;
  ViewSlot body_;
  // The shown items, their rows made as the list scrolls towards them.
  std::vector<app::supply::StockItem> shown_;
  std::string shownLanguage_;
  Gtk::Box* shownList_ = nullptr;
  std::unique_ptr<RowsAsTheyShow> rows_;
  fw::WidgetRef ref_;
};

// The request line that "Ask to buy more" opens the request form with: a fuel or a part,
// the item's id, name and unit as stored, and its reorder quantity, else twice a minimum
// above 0, else 1.
app::supply::RequestDraftLine requestLineFor(const app::supply::StockItem& item);

// "/supply/stock/:id": one active item with its figures, its suppliers, the way to ask to
// buy more (for those who may open the request form) and its last 30 movements.
//
// Widget names: stock-item, stock-item-bar, stock-item-name, stock-item-qty,
// stock-item-low, stock-item-fact-<label key> (with -value), item-suppliers-panel,
// stock-item-request, stock-item-movements-state (the spinner), stock-item-movements-error,
// supNoMovements, stock-movement-<i> (with
// -arrow, -title, -subtitle, -qty, -after), supply-empty, supply-error, live-loading.
class StockItemScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  StockItemScreen(fw::ProviderContainer& container, fw::Router& router, std::string id);
  ~StockItemScreen() override;

  // Drops the item and its movements, which load again; the panel keeps its own.
  void refresh();

 private:
  void build();
  Gtk::Widget& header(const app::supply::StockItem& item, const std::string& language);
  Gtk::Widget& movements(const app::supply::StockItem& item, const std::string& language);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  const std::string id_;
  fw::ui::AppBar bar_;
  ViewSlot state_;  // loading, failure or not found
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 12};
  ViewSlot header_;
  ItemSuppliersPanel panel_;  // kept across rebuilds: a refresh of the item leaves it be
  ViewSlot request_;
  Gtk::Label movementsTitle_;
  ViewSlot movements_;
  Gtk::Widget* list_ = nullptr;  // the pulled list around column_
  fw::WidgetRef ref_;
};

}  // namespace app::suppliers
