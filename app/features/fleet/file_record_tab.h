#pragma once

#include <gtkmm/box.h>
#include <state/async_value.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "components/async_list_section.h"
#include "components/fleet_tab_action.h"
#include "components/load_more_row.h"
#include "components/watch_pages.h"
#include "features/fleet/file_rows.h"
#include "features/fleet/file_tab_body.h"

namespace app {

// What every record tab of a driver's or a vehicle's file is: its records as they load
// (loading, locked, failed with a retry, empty with its text, or the rows that the tab
// builds), under the tab's action. A tab derives from it, watches its providers in its own
// rebuild and hands each new value to showRecords; a paged tab builds its rows with
// pagedRows. Widget names: the tab's `name`, and those of FileTabBody and AsyncListSection.
template <class T>
class FileRecordTab : public Gtk::Box {
 public:
  using Records = std::vector<T>;
  using RowsOf = std::function<Gtk::Widget&(const Records&)>;

 protected:
  // `retry` and `rowsOf` run once the tab is whole, never from here: they may reach the
  // tab's own members. The container must outlive the tab.
  FileRecordTab(fw::ProviderContainer& container, const std::string& name, std::string emptyKey,
                std::function<void()> retry, RowsOf rowsOf)
      : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
        section_(container, fw::AsyncValue<Records>::loading(), std::move(retry), std::move(emptyKey),
                 std::move(rowsOf)),
        body_(section_, nullptr) {
    set_name(name);
    pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
    body_.show();
  }

  // Puts `action` (a managed widget, or none) above the records.
  void setAction(Gtk::Widget* action) { body_.setAction(action); }

  // The tab's action above the records, named `name`, when `shown`; none otherwise.
  void setAction(bool shown, const Glib::ustring& label, char32_t icon, const std::string& name,
                 std::function<void()> pressed) {
    if (!shown) return body_.setAction(nullptr);
    auto* action = Gtk::make_managed<FleetTabAction>(label, icon, std::move(pressed));
    action->set_name(name);
    body_.setAction(action);
  }

  void showRecords(const fw::AsyncValue<Records>& records) { section_.setValue(records); }

  // The cards of the pages shown, then, while more may come, the row that loads one page
  // more by running `more`.
  static Gtk::Widget& pagedRows(fw::ProviderContainer& container, const std::vector<Gtk::Widget*>& cards,
                                const PagedRows<T>& paged, std::function<void()> more) {
    Gtk::Widget* footer = nullptr;
    if (paged.hasMore || paged.loadingMore) footer = Gtk::make_managed<LoadMoreRow>(container, paged, std::move(more));
    return fileRows(cards, footer);
  }

 private:
  AsyncListSection<T> section_;
  FileTabBody body_;
};

}  // namespace app
