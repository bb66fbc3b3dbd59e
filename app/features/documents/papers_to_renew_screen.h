#pragma once

#include <async/lifetime.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>

#include <optional>
#include <string>
#include <vector>

#include "components/view_slot.h"
#include "data/documents/papers_to_renew.h"

namespace fw {
class Router;
}

namespace app {

enum class RenewFilter { all, trucks, drivers };

// One urgency of the board: its status and its items that pass the filter, in order.
struct RenewGroup {
  std::string status;
  std::vector<RenewItem> items;
};

// The items that pass `filter`, split by status in the order expired, expiring, missing;
// an empty split is left out.
std::vector<RenewGroup> groupRenewItems(const std::vector<RenewItem>& items, RenewFilter filter);

// A row's status line and its colour (0xRRGGBB), `today` the local date.
struct RenewStatus {
  std::string text;
  unsigned colour = 0;
};
RenewStatus renewStatusText(const std::string& language, const RenewItem& item, std::chrono::year_month_day today);

// The board of "/more/papers/renew": the effective organisation's papers that are
// expired, expire soon or are missing, by urgency, filtered by owner, each renewed in one
// tap. A route that names a paper opens its renewal form after the board's first frame,
// once per distinct target. Widget names: renew-screen, renew-bar, renew-all-good,
// renew-list, renew-filter-<all|trucks|drivers>, renew-group-<status>,
// renew-row-<key> (with -status and -renew).
class PapersToRenewScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  PapersToRenewScreen(fw::ProviderContainer& container, fw::Router& router, std::optional<RenewTarget> target);

  // A target handed by the router to the open board; a different one opens its form.
  void setTarget(std::optional<RenewTarget> target);
  RenewFilter filter() const { return filter_; }

 private:
  void build();
  void showList(const PapersToRenew& list, const std::string& language);
  Gtk::Widget& allGood(const std::string& language);
  Gtk::Widget& row(const RenewItem& item, const std::string& language, std::chrono::year_month_day today);
  void scheduleTarget();
  static fw::Task<void> renew(PapersToRenewScreen* self, RenewTarget target, std::optional<RenewItem> item,
                              fw::LifetimeToken alive);
  static fw::Task<void> reload(PapersToRenewScreen* self, std::optional<std::string> orgId, fw::LifetimeToken alive);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  fw::ui::AppBar& bar_;
  std::optional<RenewTarget> target_;
  std::optional<RenewTarget> opened_;
  RenewFilter filter_ = RenewFilter::all;
  ViewSlot body_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
