#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>
#include <state/provider_container.h>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/api/api_failure.h"
#include "components/paged_rows.h"
#include "components/view_slot.h"
#include "data/provider_future.h"

namespace Gtk {
class Box;
class Entry;
class Widget;
}  // namespace Gtk

namespace fw::ui {
class ActionButton;
}

namespace app {

// How many pages a paged list shows for each first-page request, remembered while its
// screen lives; a request never extended shows one page.
template <class Request>
class PageCounts {
 public:
  int of(const Request& request) const {
    const auto found = counts_.find(request);
    return found == counts_.end() ? 1 : found->second;
  }
  void set(const Request& request, int pages) { counts_[request] = pages; }
  void reset(const Request& request) { counts_.erase(request); }
  // The load-more row's action: one more page for `request`, then `rebuild`.
  std::function<void()> oneMore(Request request, std::function<void()> rebuild) {
    return [this, request = std::move(request), rebuild = std::move(rebuild)] {
      set(request, of(request) + 1);
      rebuild();
    };
  }

 private:
  std::unordered_map<Request, int> counts_;
};

// What a paged list shows around its cards.
struct PagedListLook {
  const char* name;             // of the list that pulls down, "documents-list"
  int spacing;                  // between the cards
  const char* emptyKey;         // no rows and no filter set
  const char* noMatchKey;       // no rows with a filter set
  const char* showAllName;      // the "filterShowAll" button under noMatchKey; none without one
  const char* logPrefix;        // of the log line of a failed page 1
  const char* failure;          // that line's words, "the papers did not load"
};

struct PagedListActions {
  std::function<void()> retry;    // LiveError's retry
  std::function<void()> showAll;  // "filterShowAll"
  std::function<void()> more;     // the load-more row
  std::function<void()> pull;     // pulled down past its top
};

namespace detail {
void showPagedFailure(ViewSlot& slot, fw::ProviderContainer& container, const PagedListLook& look,
                      const std::function<void()>& retry, const std::exception_ptr& error);
void showPagedLoading(ViewSlot& slot, fw::ProviderContainer& container);
void showPagedEmpty(ViewSlot& slot, fw::ProviderContainer& container, const PagedListLook& look, bool filtered,
                    const std::string& language, const std::function<void()>& showAll);
void showPagedColumn(ViewSlot& slot, fw::ProviderContainer& container, const PagedListLook& look,
                     const std::vector<Gtk::Widget*>& cards, bool moreRow, bool loadingMore,
                     const PagedListActions& actions);
}  // namespace detail

// The list area of a paged screen by the state of page 1: LiveLoading; LiveError (and one
// log line); LiveEmpty with the empty or the no-match text (with "filterShowAll" under it
// where the look names one); or the cards (`card` makes a managed one per row) in a
// centred column with room for an add button below, ending in the load-more row while
// more may follow, inside a list that refreshes when pulled down.
template <class T>
void showPagedList(ViewSlot& slot, fw::ProviderContainer& container, const PagedRows<T>& paged, bool filtered,
                   const std::string& language, const PagedListLook& look, const PagedListActions& actions,
                   const std::function<Gtk::Widget*(const T&)>& card) {
  if (!paged.firstPage.hasValue()) {
    if (paged.firstPage.hasError())
      return detail::showPagedFailure(slot, container, look, actions.retry, paged.firstPage.exception());
    return detail::showPagedLoading(slot, container);
  }
  if (paged.rows.empty()) return detail::showPagedEmpty(slot, container, look, filtered, language, actions.showAll);
  std::vector<Gtk::Widget*> cards;
  cards.reserve(paged.rows.size());
  for (const T& row : paged.rows) cards.push_back(card(row));
  detail::showPagedColumn(slot, container, look, cards, paged.hasMore || paged.loadingMore, paged.loadingMore,
                          actions);
}

// The pull of a paged list: back to one page for `request`, `rebuild` run, the whole
// `family` invalidated, then page 1 of `request` awaited; a failure leaves one log line
// (the list shows it). The rebuild comes first so that the later pages are no longer
// watched when the family is invalidated, and are not asked for again.
template <class Family, class Request>
fw::Task<void> refreshPagedList(fw::ProviderContainer* container, const Family* family, PageCounts<Request>* counts,
                                Request request, std::function<void()> rebuild, fw::Cancellable cancellable,
                                const char* logPrefix, const char* failure) {
  counts->reset(request);
  rebuild();
  container->invalidate(*family);
  try {
    auto settled = awaitSettled(*container, (*family)(request), std::move(cancellable));
    co_await std::move(settled);
  } catch (...) {
    logUnlessCancelled(logPrefix, failure, std::current_exception());
  }
}

// A list's search field that the list follows on Enter and on its clear icon (which also
// empties it), not on typing: a search icon before the text; `submitted` rebuilds.
void followSubmittedSearch(Gtk::Entry& field, std::function<void()> submitted);

// The filter chips of a list in `row`, in place of what it held: one per value ("" for
// all), labelled by `labelOf`, named `prefix` and the value ("all" for ""), the one equal
// to `selected` selected. A tap on any chip, selected or not, gives its value to `picked`
// (which may rebuild the row: released chips go after the handler).
void fillFilterChips(Gtk::Box& row, const std::vector<std::string>& values,
                     const std::function<std::string(const std::string&)>& labelOf, const std::string& prefix,
                     const std::string& selected, std::function<void(const std::string&)> picked);

// A list screen's floating add button, in its bottom corner over the list, hidden until
// the screen shows it.
void styleListAddButton(fw::ui::ActionButton& button, const std::string& name);

}  // namespace app
