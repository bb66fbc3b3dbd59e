#pragma once

#include <async/broadcast.h>
#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/icon_button.h>

#include <functional>
#include <set>
#include <string>

#include "components/view_slot.h"
#include "data/suppliers/item_suppliers.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app::suppliers {

// Who sells one stock item: each supplier with its best known price, the summary of the
// offers on file with the way to compare them, and, for those who decide on offers, the
// open offers to accept on the spot. Without "purchasing.read" it takes no room and reads
// nothing. A saved copy shows like a fresh answer.
//
// Widget names: item-suppliers-panel, supDirItemRefresh, item-suppliers-state (the
// spinner or the error text), supDirItemPanelEmpty, item-supplier-<supplier id> (with
// -name, -subtitle, -price, -average), item-suppliers-summary, supDirCompare,
// item-offer-<quote id>, supDirItemAccept-<quote id>, item-suppliers-hint.
class ItemSuppliersPanel : public Gtk::Box {
 public:
  // The container and the router must outlive the panel.
  ItemSuppliersPanel(fw::ProviderContainer& container, fw::Router& router, std::string stockItemId);
  ~ItemSuppliersPanel() override;

  void refresh();
  void accept(CrossOffer offer);
  // Opens the comparison sheet, which comes back when the user returns from a supplier
  // opened in it.
  void compare();

 private:
  void build();
  static fw::Task<void> accepting(ItemSuppliersPanel* self, fw::LifetimeToken alive, CrossOffer offer);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  const std::string stockItemId_;
  std::set<std::string> busy_;
  bool compareOnReturn_ = false;
  std::string language_;
  Gtk::Box header_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Label title_;
  fw::ui::IconButton refresh_;
  ViewSlot body_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

// The item's valid offers across suppliers, cheapest first (50 at most, as the server
// answers them), under the server's summary, in a sheet over the window of `context`; a
// row opens the supplier's full view and tells `left`, whose owner opens the sheet again
// when the user comes back. Widget names: offer-comparison, offer-comparison-summary,
// supDirCompareEmpty, offer-comparison-<quote id> (with -subtitle, -price).
void showOfferComparisonSheet(Gtk::Widget& context, fw::ProviderContainer& container, fw::Router& router,
                              const std::string& stockItemId, std::function<void()> left = {});

}  // namespace app::suppliers
