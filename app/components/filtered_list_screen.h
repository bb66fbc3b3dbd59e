#pragma once

#include <async/lifetime.h>
#include <async/spawn.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <gtkmm/entry.h>
#include <gtkmm/overlay.h>
#include <gtkmm/scrolledwindow.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/app_bar.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "components/paged_list.h"
#include "components/view_slot.h"
#include "components/watch_pages.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app {

// What a filtered list screen is called and says.
struct FilteredListLook {
  const char* screen;    // the screen's widget name, "devices-screen"
  const char* bar;       // the app bar's
  const char* titleKey;  // the bar's title
  const char* add;       // the add button's widget name
  const char* addKey;    // its label
  PagedListLook list;
  const char* refreshFailure;  // the log line of a pull whose first page did not come
};

// The frame of a screen that lists the effective organisation's records page by page
// under the screen's filters: the app bar with the way back, the filters, and the paged
// list (`showPagedList`) with the floating add button over it for those who may add;
// without an organisation the list says there is none. The search field follows Enter and
// its clear icon, not the typing. The screen derives from it, sets up its filters,
// builds in `build` and calls `start` at the end of its constructor.
class FilteredListScreen : public Gtk::Box {
 public:
  Gtk::Entry& searchField() { return search_; }

 protected:
  // The container and the router must outlive the screen.
  FilteredListScreen(fw::ProviderContainer& container, fw::Router& router, const FilteredListLook& look);

  // Puts the bar, `filters` in their order and the list in the screen, then builds it.
  void start(const std::vector<Gtk::Widget*>& filters);
  // Watches what the screen shows and shows it; run again when any of it changes.
  virtual void build() = 0;
  // The add button's action.
  virtual void openCreate() = 0;

  // The bar's title and the add button's label in `language`.
  void showTexts(const std::string& language);
  // The chip row in a strip that scrolls sideways, over `below`, in a managed column.
  Gtk::Widget& filterColumn(const std::vector<Gtk::Widget*>& below);
  // What the search field holds, trimmed; none when that is empty.
  std::optional<std::string> searchText() const;
  // A chosen filter value; none for the empty one, which lets everything through.
  static std::optional<std::string> unlessEmpty(const std::string& value);
  // Watches the effective organisation; shows the add button with one when `mayAdd`
  // allows; without one, the list says so and the answer is false.
  bool showOrganisationList(const std::function<bool()>& mayAdd);

  // The list of the first `pages` pages of `request` (`setPage` makes the request of page
  // n) from `family`: retried by invalidating the family, one more page from the
  // load-more row, pulled down to start again from page 1.
  template <class T, class Request, class Family, class SetPage>
  void showPages(const Family& family, PageCounts<Request>& pages, const Request& request, int pageSize,
                 SetPage setPage, bool filtered, const std::string& language, std::function<void()> showAll,
                 const std::function<Gtk::Widget*(const T&)>& card) {
    const auto paged = watchPages<T>(pageSize, pages.of(request), [&](int n) {
      Request page = request;
      setPage(page, n);
      return ref_.watch(family(page));
    });
    showPagedList<T>(list_, container_, paged, filtered, language, look_.list,
                     {.retry = [this, &family] { container_.invalidate(family); },
                      .showAll = std::move(showAll),
                      .more = pages.oneMore(request, [this] { ref_.rebuild(); }),
                      .pull = [this, &family, &pages,
                               request] { fw::spawn(refreshPages(family, pages, request), look_.list.logPrefix); }},
                     card);
  }

  // The pull of the list of `request` (`refreshPagedList`).
  template <class Family, class Request>
  fw::Task<void> refreshPages(const Family& family, PageCounts<Request>& pages, Request request) {
    return refreshPagedList(
        &container_, &family, &pages, std::move(request), [this] { ref_.rebuild(); }, lifetime_.cancellable(),
        look_.list.logPrefix, look_.refreshFailure);
  }

  fw::ProviderContainer& container_;
  fw::Router& router_;
  const FilteredListLook look_;
  fw::ui::AppBar& bar_;
  std::optional<std::string> orgId_;
  Gtk::ScrolledWindow chipScroller_;
  Gtk::Box chips_{Gtk::ORIENTATION_HORIZONTAL, 8};
  Gtk::Entry search_;
  Gtk::Overlay overlay_;
  ViewSlot list_;
  fw::ui::ActionButton add_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

}  // namespace app
