#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/togglebutton.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "components/supply/big_button.h"
#include "components/supply/supply_page.h"
#include "components/view_slot.h"
#include "data/supply/stock_count.h"

namespace fw {
class Router;
}

namespace app::supply {

// The counts in list order: open ones first, then the others; within each, the newest
// start first, a count without a start as the oldest.
std::vector<StockCount> sortedCounts(std::vector<StockCount> counts);

// The progress of a count card: "{done} / {total} counted" when the count has lines (the
// server's number, else the lines read), else "".
std::string countProgress(const std::string& language, const StockCount& count);

// Whether `line` shows for the search `search` (trimmed): its name or location contains
// it, both lower-cased.
bool lineMatches(const StockCountLine& line, const std::string& search);

// The index of the first uncounted line after `from`, in the count's order; none at the end.
std::optional<std::size_t> nextUncounted(const std::vector<StockCountLine>& lines, std::size_t from,
                                         const std::function<bool(const StockCountLine&)>& counted);

// "/supply/counts": the counts, newest open first, and "New count". Widget names:
// supply-counts, supply-counts-list, supply-counts-new, supply-count-<id>,
// supply-count-progress-<id>, supply-count-scope-parts/-plant (the scope sheet).
class CountsScreen : public SupplyPage {
 public:
  // The container and the router must outlive the screen.
  CountsScreen(fw::ProviderContainer& container, fw::Router& router);

  void start();

 private:
  void build();
  static fw::Task<void> starting(CountsScreen* self);

  fw::ui::ActionButton add_;
  bool busy_ = false;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

// "/supply/counts/:id": one count, walked line by line. Widget names: supply-count,
// supply-count-header, supply-count-progress, supply-count-bar, supply-count-search,
// supply-count-uncounted, supply-count-lines, supply-count-line-<id> (with
// supply-count-diff-<id>), supply-count-no-lines, supply-count-close, and the line
// sheet's supply-count-sheet and supply-count-save.
class CountScreen : public Gtk::Box {
 public:
  // The container and the router must outlive the screen.
  CountScreen(fw::ProviderContainer& container, fw::Router& router, std::string id);

  std::optional<double> countedOf(const StockCountLine& line) const;
  void countLine(const StockCount& count, const StockCountLine& line);
  // Keeps `counted` as the line's count for the screen's life and shows it: the header and
  // that line's row change, the other rows stay as they are.
  void recordCounted(const std::string& lineId, double counted);
  void close(const StockCount& count);

 private:
  void build();
  Gtk::Widget& lineRow(const StockCount& count, const StockCountLine& line, const std::string& language);
  Gtk::Widget& lineContent(const StockCountLine& line, const std::string& language);
  void showProgress(const StockCount& count);
  bool refreshRow(const std::string& lineId);
  static fw::Task<void> walking(CountScreen* self, StockCount count, std::size_t index);
  static fw::Task<void> closing(CountScreen* self, StockCount count);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  const std::string id_;
  fw::ui::AppBar bar_;
  ViewSlot head_;
  Gtk::Box searchRow_{Gtk::ORIENTATION_HORIZONTAL, 8};
  ViewSlot body_;
  Gtk::Entry search_;
  Gtk::ToggleButton uncounted_;
  BigButton close_;
  std::map<std::string, double> local_;  // the counts saved from this screen
  // What the last build shows: its count, language, header and rows (by line id), so that
  // a saved line changes only its own row.
  std::optional<StockCount> shown_;
  std::string language_;
  Gtk::Label* progress_ = nullptr;
  Gtk::ProgressBar* progressBar_ = nullptr;
  Gtk::Box* rows_ = nullptr;
  std::map<std::string, Gtk::Widget*> rowOf_;
  std::string searchText_;
  bool walking_ = false;
  bool busy_ = false;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app::supply
