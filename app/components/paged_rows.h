#pragma once

#include <state/async_value.h>

#include <vector>

namespace app {

// The pages of a paged request joined into one growing list (see watchPages).
template <class T>
struct PagedRows {
  // Page 1 exactly as its source gives it; screens show loading and failures from here.
  fw::AsyncValue<std::vector<T>> firstPage = fw::AsyncValue<std::vector<T>>::loading();
  // Page 1's rows, then the rows of every further loaded page, in page order.
  std::vector<T> rows;
  // A further page may exist and nothing is loading.
  bool hasMore = false;
  // A page after page 1 is on its way.
  bool loadingMore = false;
};

}  // namespace app
