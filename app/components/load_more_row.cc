#include "components/load_more_row.h"

#include <ui/lucide.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"

namespace app {

LoadMoreRow::LoadMoreRow(fw::ProviderContainer& container, bool loadingMore, std::function<void()> loadMore)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0),
      loadMore_(std::move(loadMore)),
      button_({}, fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::chevronDown),
      ref_(container, [this] { build(); }) {
  set_name(kKey);
  set_halign(Gtk::ALIGN_CENTER);
  set_margin_top(8);
  set_margin_bottom(8);
  spinner_.set_name("load-more-spinner");
  button_.set_name("load-more");
  button_.signal_clicked().connect([this] {
    if (loadMore_) loadMore_();
  });
  pack_start(spinner_, Gtk::PACK_SHRINK);
  pack_start(button_, Gtk::PACK_SHRINK);
  show_all_children();
  // The parts follow the state only, never a parent's show_all.
  spinner_.set_no_show_all(true);
  button_.set_no_show_all(true);
  spinner_.set_visible(loadingMore);
  button_.set_visible(!loadingMore);
  ref_.rebuild();
}

void LoadMoreRow::build() { button_.setLabel(tr("loadMore", ref_.watch(localeProvider))); }

}  // namespace app
