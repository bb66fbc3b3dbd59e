#pragma once

#include <glibmm/datetime.h>
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/togglebutton.h>
#include <state/widget_ref.h>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "components/office/cached_banner.h"
#include "components/office/office_filter.h"
#include "components/office/office_master_detail.h"
#include "components/office/office_toolbar.h"
#include "components/view_slot.h"
#include "data/office/office_api.h"

namespace fw {
class ProviderContainer;
class Ref;
class Router;
namespace ui {
class AppBar;
}
}  // namespace fw

namespace app::office {

class OfficeShortcuts;
class OfficeCreateAction;

// One record of an office list as the frame sees it: what the search looks into (absent
// fields are skipped), the values its exact filters compare (by filter key) with their
// labels for the filters built from the rows, the title of its pushed page and the body of
// its row.
struct OfficeListRow {
  std::string id;
  std::string pageTitle;
  std::vector<std::optional<std::string>> searched;
  std::map<std::string, std::string> values;
  std::map<std::string, std::string> labels;
  // Filters a row may pass by several values (a supplier's categories): the row passes
  // when the set under the filter's key holds the chosen value.
  std::map<std::string, std::vector<std::string>> valueSets;
  std::function<Gtk::Widget*()> body;  // a managed widget
};

// The parts of a row's second line that are not empty, joined by " · ".
std::string officeJoined(const std::vector<std::string>& parts);

// The search text as the lists compare it: trimmed, then lower-cased (Unicode).
std::string officeQuery(const std::string& search);

// The rows, in their order, that pass every exact filter (a filter whose value is empty
// lets everything through) and the search: with a query, the rows one of whose present
// fields holds it once lower-cased, a plain substring test.
std::vector<const OfficeListRow*> officeFilterRows(const std::vector<OfficeListRow>& rows, const std::string& search,
                                                   const std::map<std::string, std::string>& filters);

// The id selected after a step of `delta` from `selected` within `ids`: the row after the
// selected one's place (−1 when it is not among them), clamped to the first and the last.
// None for an empty list.
std::optional<std::string> officeStep(const std::vector<std::string>& ids, const std::optional<std::string>& selected,
                                      int delta);

// The options of a filter built from the rows: "all" first, then one per distinct
// non-empty value in order of first appearance, labelled with its last row's label ("—"
// for an empty one). A chosen value that no row holds any more stays an option, under the
// label it last had (`known`, kept by the caller across loads), so that the drop-down
// always shows what filters.
std::vector<std::pair<std::string, std::string>> officeRowOptions(const std::vector<OfficeListRow>& rows,
                                                                  const std::string& key, const std::string& allLabel,
                                                                  const std::string& chosen,
                                                                  std::map<std::string, std::string>& known);

// The list and detail screen shared by the office registers (orders, receipts, invoices,
// ...), configured by a Setup: app bar with the title, refresh and the create action; the
// saved-copy banner and the drafts of one kind; the search line with its filters and chips;
// a summary of the rows shown; the rows (loading, failure with retry, the empty text, the
// selected row marked); the open record
// beside the list on a wide window or pushed as a page otherwise; and the keys: Ctrl+F,
// Ctrl+N (only for a create action bound to it and allowed), F5/Ctrl+R, Esc, Alt+↑/↓.
// The container and the router must outlive the screen. Widget names: <name>,
// <name>-bar, <name>-refresh, <name>-rows, <name>-row-<id>, <name>-empty, <name>-<filter key>,
// <name>-summary.
class OfficeListFrame : public Gtk::Box {
 public:
  using Option = std::pair<std::string, std::string>;  // value, label

  struct Filter {
    std::string key;  // the rows' value it compares
    std::string initial;
    std::vector<Option> options;  // the first is "all", with the empty value
    bool fromRows = false;        // options built from the rows' values and labels
  };

  // A filter that is on or off, after the drop-downs: on, it keeps the rows whose value is
  // "1"; off (the empty value), every row.
  struct Chip {
    std::string key;
    std::string label;
    bool initial = false;
  };

  struct Create {
    char32_t glyph = 0;
    std::string barLabelKey;   // in the app bar
    std::string listLabelKey;  // the full-width button of a compact window
    std::function<bool(fw::Ref&)> allowed;
    std::function<void()> run;
    bool onCtrlN = true;
  };

  // What the list provider holds now.
  struct Loaded {
    bool loading = true;
    std::exception_ptr error;  // only when it failed and is not loading again
    std::optional<std::vector<OfficeListRow>> rows;
    std::optional<Glib::DateTime> cachedAt;
  };

  struct Setup {
    std::string name;
    std::string titleKey;
    std::string searchHintKey;
    std::string emptyKey;
    std::vector<Filter> filters;
    std::vector<Chip> chips;
    std::optional<std::string> draftsKind;
    // Opens a waiting draft of that kind to correct it before it goes; none: no such offer.
    std::function<void(const OfficeDraft&)> correctDraft;
    std::optional<Create> create;
    std::function<Loaded(fw::Ref&, const std::string& language)> watchRows;
    std::function<Gtk::Widget*(const std::string& id)> pane;  // a managed widget
    // Invalidates the list, what it depends on and the open record's load.
    std::function<void(const std::optional<std::string>& selected)> refresh;
    // When set, a grey line under the search line, written from the ids of the rows shown
    // (in order) whenever they change.
    std::function<std::string(const std::vector<std::string>& shownIds)> summary;
  };

  // `routeId`: the record to open from the start (selected; on a window that is not wide
  // also pushed, with an empty title, after the first frame).
  OfficeListFrame(fw::ProviderContainer& container, fw::Router& router, Setup setup,
                  std::optional<std::string> routeId = std::nullopt);
  ~OfficeListFrame() override;

  // Opens a record: selected on a wide window, else pushed as a page titled `title`.
  void open(const std::string& id, const std::string& title);
  void step(int delta);
  void clearSelection();
  void refresh();
  void setSearch(const std::string& text);
  void setFilter(const std::string& key, const std::string& value);

  const std::optional<std::string>& selected() const { return selected_; }
  // The ids of the rows shown, in order.
  const std::vector<std::string>& shownIds() const { return shownIds_; }
  OfficeShortcuts& shortcuts() { return *shortcuts_; }
  OfficeToolbar& toolbar() { return *toolbar_; }

 protected:
  void on_map() override;
  fw::ProviderContainer& container() { return container_; }
  // Expires with the screen, for work that outlives a wait.
  std::weak_ptr<bool> aliveFlag() const { return alive_; }

 private:
  void build();
  void makeRowViews();
  void showRows();
  void showDetail();
  void refillRowFilters();
  const std::vector<Option>& optionsOf(const std::string& key) const;
  Gtk::Widget& rowWidget(const OfficeListRow& row);

  fw::ProviderContainer& container_;
  fw::Router& router_;
  Setup setup_;
  std::string language_;
  std::string search_;
  std::map<std::string, std::string> filterValues_;
  std::map<std::string, std::vector<Option>> rowFilterOptions_;
  std::map<std::string, std::map<std::string, std::string>> knownLabels_;
  std::map<std::string, OfficeFilterBox*> filterBoxes_;
  std::map<std::string, Gtk::ToggleButton*> filterChips_;
  bool refilling_ = false;
  std::optional<std::string> selected_;
  std::optional<std::string> detailId_;
  std::optional<std::string> routeId_;
  bool routePushed_ = false;
  std::optional<std::vector<OfficeListRow>> rows_;
  std::optional<std::optional<std::string>> rowsOrg_;
  std::vector<std::string> shownIds_;
  std::vector<std::pair<std::string, Gtk::Widget*>> rowButtons_;  // in load order
  std::shared_ptr<Gtk::ScrolledWindow> rowsView_;

  fw::ui::AppBar* bar_ = nullptr;
  OfficeCreateAction* barCreate_ = nullptr;
  OfficeCreateAction* listCreate_ = nullptr;
  CachedBanner* cached_ = nullptr;
  Gtk::Box banners_{Gtk::ORIENTATION_VERTICAL, 0};
  Gtk::Box listPane_{Gtk::ORIENTATION_VERTICAL, 0};
  OfficeToolbar* toolbar_ = nullptr;
  Gtk::Label* summary_ = nullptr;
  ViewSlot rowsSlot_;
  OfficeMasterDetail* frame_ = nullptr;
  OfficeShortcuts* shortcuts_ = nullptr;
  fw::WidgetRef ref_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The frame's rows from a watched list kept with its copy time (`Cached`): `rowOf` makes
// the row of each record; a failure counts only once it is not loading again.
template <class Watched, class RowOf>
OfficeListFrame::Loaded officeLoaded(const Watched& loaded, RowOf rowOf) {
  OfficeListFrame::Loaded state;
  state.loading = loaded.isLoading();
  if (loaded.hasError() && !loaded.isLoading()) state.error = loaded.exception();
  if (const auto& value = loaded.valueOrNull()) {
    std::vector<OfficeListRow> rows;
    rows.reserve(value->data.size());
    for (const auto& record : value->data) rows.push_back(rowOf(record));
    state.rows = std::move(rows);
    state.cachedAt = value->cachedAt;
  }
  return state;
}

}  // namespace app::office
