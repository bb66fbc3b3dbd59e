#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>
#include <gtkmm/progressbar.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/togglebutton.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/rows_as_they_show.h"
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

// A line's name and location lower-cased, as a search looks for its text in them.
struct SearchableLine {
  explicit SearchableLine(const StockCountLine& line);
  // Whether `needle`, lower-cased already, is in the name or the location.
  bool holds(const std::string& needle) const;

  std::string name;
  std::string location;
};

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

// "/supply/counts/:id": one count, walked line by line. A search or the filter picks the
// lines anew from those loaded, without loading or rebuilding the rest of the screen, and
// their rows are made as the list scrolls towards them. Widget names: supply-count,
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
  // Picks the lines the search and the filter keep and shows them from the top.
  void showLines();
  void addRows(std::size_t begin, std::size_t end);
  void hideRow(std::size_t made);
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
  // What the last build shows: its count, language and header, and the rows of the lines
  // kept, so that a search picks among the lines loaded and a saved line changes only its
  // own row.
  std::optional<StockCount> shown_;
  std::vector<SearchableLine> searchable_;  // one per line of shown_
  std::string language_;
  Gtk::Label* progress_ = nullptr;
  Gtk::ProgressBar* progressBar_ = nullptr;
  // A row made, and the separator above it (none for the first).
  struct MadeRow {
    Gtk::Widget* separator;
    Gtk::Widget* button;
  };
  std::vector<std::size_t> kept_;             // the lines the search and the filter keep, indexes into shown_
  std::vector<MadeRow> made_;                 // in the order of kept_, as far as made
  std::map<std::string, std::size_t> rowOf_;  // a line's row in made_, while it shows
  std::size_t rowsShown_ = 0;
  Gtk::ScrolledWindow* scroller_ = nullptr;
  RowColumn* rows_ = nullptr;
  Gtk::Widget* noLines_ = nullptr;
  std::string searchText_;
  bool walking_ = false;
  bool busy_ = false;
  // After the scroller's slot: it goes before the scroller does.
  std::unique_ptr<RowsAsTheyShow> rowsAsTheyShow_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app::supply
