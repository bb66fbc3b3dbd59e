#pragma once

#include <state/async_value.h>

#include <concepts>
#include <cstddef>
#include <optional>
#include <vector>

#include "components/paged_rows.h"

namespace app {

// Joins pages 1 to `pages` of a paged source into one list. `page(n)` gives the state of
// page n (from 1); screens pass a function that watches the page's provider, so that
// they rebuild when any of those pages changes:
//
//   auto paged = watchPages<Inspection>(50, pages_, [&](int n) {
//     return ref_.watch(inspectionsPageProvider(InspectionsPage{vehicleId_, n}));
//   });
//
// A page counts as loaded when it holds rows, also rows kept from before while it reloads
// or after a failed reload. The list stops at the first page after page 1 that holds none:
// a failed later page is not an error, the list just ends before it. Only a last loaded
// page with at least `pageSize` rows offers more, which may come back empty; `pageSize`
// must be the number of rows the source asks the backend for.
template <class T, class PageOf>
  requires std::invocable<PageOf&, int>
PagedRows<T> watchPages(std::size_t pageSize, int pages, PageOf&& page) {
  PagedRows<T> result;
  result.firstPage = page(1);
  std::optional<std::size_t> lastPageSize;
  if (result.firstPage.hasValue()) {
    result.rows = result.firstPage.requireValue();
    lastPageSize = result.rows.size();
  }
  for (int n = 2; n <= pages; ++n) {
    const fw::AsyncValue<std::vector<T>> next = page(n);
    if (!next.hasValue()) {
      result.loadingMore = next.isLoading();
      break;
    }
    const std::vector<T>& rows = next.requireValue();
    result.rows.insert(result.rows.end(), rows.begin(), rows.end());
    lastPageSize = rows.size();
  }
  result.hasMore = lastPageSize && *lastPageSize >= pageSize && !result.loadingMore;
  return result;
}

}  // namespace app
