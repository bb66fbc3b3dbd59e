#pragma once

#include <async/broadcast.h>
#include <async/lifetime.h>
#include <async/task.h>
#include <glibmm/datetime.h>
#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/flowbox.h>
#include <state/widget_ref.h>
#include <ui/app_bar.h>
#include <ui/chip.h>
#include <ui/dropdown.h>
#include <ui/icon_button.h>
#include <ui/segmented_choice.h>
#include <ui/text_field.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "components/office/cached_banner.h"
#include "components/office/office_width.h"
#include "components/view_slot.h"
#include "data/suppliers/directory_records.h"
#include "data/sync/one_shot_timers.h"

namespace fw {
class Router;
}

namespace app::suppliers {

// "/supply/directory": the organisation's purchasing figures, a search by supplier name or
// code or by what a supplier sells (applied 350 ms after the last key), filters by
// category, status and preferred suppliers, and the suppliers 50 at a time; a row opens
// the supplier's full view. A saved copy shows with its date when the server cannot be
// reached.
//
// Every load carries a generation: the answer of a load that a newer one has superseded is
// dropped, so a slow answer for an old search never replaces the current rows and an old
// "Load more" never adds to another filter's rows. A "Load more" answered from the saved
// copy adds nothing (the copy is that of some page of the same filters) and says the
// server cannot be reached.
//
// Widget names: supplier-directory, supplier-directory-bar, supplier-directory-refresh,
// cached-banner, supplier-directory-kpis (dir-kpi-total, -active, -spend, -open-pos,
// -quotes), supplier-directory-search, supplier-directory-clear, supplier-directory-mode
// (supplier-directory-mode-items, supplier-directory-mode-names),
// supplier-directory-category, supplier-directory-status, supplier-directory-preferred,
// supplier-directory-list, supplier-directory-more, supplier-<id> (with
// supplier-<id>-avatar, supplier-<id>-star, supplier-<id>-line1, supplier-<id>-line2),
// supply-empty, supply-error, live-loading.
class SupplierDirectoryScreen : public Gtk::Box {
 public:
  static constexpr std::chrono::milliseconds kDebounce{350};
  static constexpr int kPageSize = 50;

  // The container and the router must outlive the screen.
  SupplierDirectoryScreen(fw::ProviderContainer& container, fw::Router& router,
                          OneShotTimers timers = mainLoopTimers());
  ~SupplierDirectoryScreen() override;

  fw::ui::TextField& search() { return search_; }
  void setWhoSells(bool whoSells);
  void clearSearch();
  // Applies a filter (the others stay) and loads the first page again.
  void setCategory(std::string categoryId);
  void setStatus(std::string status);
  void setPreferred(bool preferred);
  void reload() { load(false); }
  void loadMore();

  const std::vector<DirectorySupplier>& rows() const { return rows_; }
  bool hasMore() const { return hasMore_; }
  // The query of the page at `offset` under the current search and filters.
  DirectoryQuery query(int offset) const;

 private:
  void onTyped();
  void load(bool more);
  static fw::Task<void> loading(SupplierDirectoryScreen* self, bool more, std::uint64_t generation,
                                DirectoryQuery query);
  void build();
  void showFilters(const std::string& language);
  void showKpis(const std::string& language);
  void showBody(const std::string& language);
  Gtk::Widget& row(const DirectorySupplier& supplier, const std::string& language);
  void showFooter(const std::string& language);
  // Adds the rows from `from` on to the list shown, keeping its scroll position.
  void appendRows(std::size_t from);
  void open(const DirectorySupplier& supplier);
  void placeColumn(int width);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  OneShotTimers timers_;
  fw::Subscription debounce_;

  std::string applied_;
  std::string categoryId_;
  std::string status_;
  bool preferred_ = false;
  bool whoSells_ = false;
  std::vector<DirectorySupplier> rows_;
  std::vector<SupplierCategory> categories_;
  DirectoryKpis kpis_;
  std::optional<Glib::DateTime> savedAt_;
  std::exception_ptr error_;
  bool loading_ = true;
  bool loadingMore_ = false;
  bool hasMore_ = false;
  std::uint64_t generation_ = 0;
  bool syncing_ = false;  // set while the screen itself changes a control
  std::string language_;

  fw::ui::AppBar bar_;
  fw::ui::IconButton refresh_;
  Gtk::Box column_{Gtk::ORIENTATION_VERTICAL, 8};
  office::CachedBanner banner_;
  ViewSlot kpis_slot_;
  Gtk::Box filterCard_{Gtk::ORIENTATION_VERTICAL, 8};
  Gtk::Box searchRow_{Gtk::ORIENTATION_HORIZONTAL, 4};
  fw::ui::TextField search_;
  fw::ui::IconButton clear_;
  Gtk::FlowBox filterLine_;
  fw::ui::SegmentedChoice mode_;
  fw::ui::Dropdown category_;
  fw::ui::Dropdown status_box_;
  fw::ui::Chip preferred_chip_;
  ViewSlot body_;
  Gtk::Box* list_ = nullptr;    // the rows shown, inside body_
  ViewSlot* footer_ = nullptr;  // after the last row
  fw::WidgetRef ref_;
  office::OfficeWidthWatch width_;
  int kpiWide_ = -1;
  fw::Lifetime lifetime_;
};

}  // namespace app::suppliers
