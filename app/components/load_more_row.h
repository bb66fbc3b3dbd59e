#pragma once

#include <gtkmm/box.h>
#include <state/widget_ref.h>
#include <ui/action_button.h>
#include <ui/loading_spinner.h>

#include <functional>

#include "components/paged_rows.h"

namespace app {

// The last row of a paged list, centred: a small spinner while a further page loads,
// otherwise an outlined "Load more" button that runs `loadMore`. Widget names: load-more-row,
// load-more, load-more-spinner.
class LoadMoreRow : public Gtk::Box {
 public:
  static constexpr const char* kKey = "load-more-row";

  // The container must outlive the view.
  template <class T>
  LoadMoreRow(fw::ProviderContainer& container, const PagedRows<T>& rows, std::function<void()> loadMore)
      : LoadMoreRow(container, rows.loadingMore, std::move(loadMore)) {}
  LoadMoreRow(fw::ProviderContainer& container, bool loadingMore, std::function<void()> loadMore);

  bool loading() const { return spinner_.get_visible(); }
  fw::ui::ActionButton& button() { return button_; }

 private:
  void build();

  std::function<void()> loadMore_;
  fw::ui::LoadingSpinner spinner_{20};
  fw::ui::ActionButton button_;
  fw::WidgetRef ref_;
};

}  // namespace app
