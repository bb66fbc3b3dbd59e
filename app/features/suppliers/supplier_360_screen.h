#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <glibmm/date.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/icon_button.h>
#include <ui/tabs.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "components/office/cached_banner.h"
#include "components/view_slot.h"
#include "data/office/office_api.h"
#include "data/suppliers/supplier_360.h"

namespace fw {
class Router;
}

namespace app::suppliers {

// "/supply/directory/:id": what the office knows about one supplier, in four tabs: the
// profile with its statistics (and evaluations for those who evaluate suppliers), the
// catalogue with last prices, the offers with their decisions and conversion to a draft
// order, and the purchase history in a day window with its totals and CSV export. One read
// feeds every tab; a saved copy shows under its date. Every write needs the server and is
// followed by a fresh read (a conversion opens the new order when the user may).
//
// A write that reaches the server twice must not make two of anything: the screen keeps,
// for its life, one idempotency key per offer for its conversion and one holder each for
// the bodies of logged offers and of catalogue lines (the same body again goes under the
// same key), and each action's button stays disabled while its write runs.
//
// Widget names: supplier-360, supplier-360-bar, supDir360Refresh, cached-banner,
// supplier-360-tabs (tabs profile, catalog, offers, history), live-loading, supply-error,
// and those of the tabs (supplier_360_tabs.h).
class Supplier360Screen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  Supplier360Screen(fw::ProviderContainer& container, fw::Router& router, std::string id);
  ~Supplier360Screen() override;

  void refresh();
  void selectTab(int index) { tabs_.setSelected(index); }
  std::optional<Glib::Date> from() const { return from_; }
  std::optional<Glib::Date> to() const { return to_; }
  void setFrom(std::optional<Glib::Date> day);
  void setTo(std::optional<Glib::Date> day);
  // Whether the write of `action` (as "catalog-add", "decide-<offer>") is running.
  bool busy(const std::string& action) const { return busy_.count(action) > 0; }

  void addCatalogItem();
  void removeCatalogItem(SupplierCatalogItem line);
  void logOffer();
  void decide(SupplierOffer offer, std::string status);
  void convertToPo(SupplierOffer offer);

 private:
  void build();
  static fw::Task<void> addingCatalogItem(Supplier360Screen* self, fw::LifetimeToken alive);
  static fw::Task<void> removingCatalogItem(Supplier360Screen* self, fw::LifetimeToken alive,
                                            SupplierCatalogItem line);
  static fw::Task<void> loggingOffer(Supplier360Screen* self, fw::LifetimeToken alive);
  static fw::Task<void> deciding(Supplier360Screen* self, fw::LifetimeToken alive, SupplierOffer offer,
                                 std::string status);
  static fw::Task<void> converting(Supplier360Screen* self, fw::LifetimeToken alive, SupplierOffer offer);
  // Runs the write under `action` inside the online action with its success text; true
  // when it succeeded and the screen is still open.
  static fw::Task<bool> write(Supplier360Screen* self, fw::LifetimeToken alive, std::string action,
                              std::function<fw::Task<void>()> run, std::string doneKey);
  void setBusy(const std::string& action, bool busy);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  const std::string id_;
  std::optional<Glib::Date> from_;
  std::optional<Glib::Date> to_;
  std::set<std::string> busy_;
  std::map<std::string, std::string> conversionKeys_;  // offer id -> key
  office::IdempotencyKeys offerKeys_;
  office::IdempotencyKeys catalogKeys_;
  std::string language_;

  fw::ui::AppBar bar_;
  fw::ui::IconButton refresh_;
  office::CachedBanner banner_;
  ViewSlot body_;
  fw::ui::Tabs tabs_;
  ViewSlot profile_;
  ViewSlot catalog_;
  ViewSlot offers_;
  ViewSlot history_;
  bool tabsShown_ = false;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app::suppliers
