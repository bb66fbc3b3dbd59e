/*
 * Shows the strip when wanted_ is true and the online flag is false, a decision made in build()
 * alone. A change of the locale or the flag runs build() through ref_; wanted_ is a plain field,
 * so setWanted() asks for the rebuild itself.
 */
#include "components/offline_banner.h"

#include <log/debug_log.h>

#include <state/state.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include "components/fixed_style.h"
#include "components/ops_palette.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/online/online_provider.h"
#include "navigation/router/route_opening.h"
#include "navigation/router/router_provider.h"

namespace app {

OfflineBanner::OfflineBanner(fw::ProviderContainer& container)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), container_(container), ref_(container, [this] { build(); }) {
  set_name(kKey);
  set_hexpand(true);
  set_no_show_all(true);  // its own flag decides, not a parent's show_all
  applyFixedStyle(*this, "* { background-color: " + OpsPalette::offlineStrip.css() + "; padding: 6px 12px; }");
  text_.set_name("offline-banner-text");
  text_.set_xalign(0.0f);
  text_.set_line_wrap(true);
  applyFixedStyle(text_, "* { color: " + OpsPalette::offlineText.css() + "; font-size: 13px; font-weight: 600; }");
  pack_start(text_, Gtk::PACK_EXPAND_WIDGET);
  // The text and the button are shown one by one, since a parent's show_all does not reach into a
  // widget marked no_show_all.
  text_.show();
  open_.set_name("offline-banner-open");
  open_.set_relief(Gtk::RELIEF_NONE);
  auto& chevron = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::chevronRight);
  applyFixedStyle(chevron, "* { color: " + OpsPalette::offlineText.css() + "; }");
  open_.add(chevron);
  open_.signal_clicked().connect(sigc::mem_fun(*this, &OfflineBanner::openOfflinePage));
  pack_end(open_, Gtk::PACK_SHRINK);
  open_.show_all();
  ref_.rebuild();
}

void OfflineBanner::setWanted(bool wanted) {
  if (wanted_ == wanted) return;
  wanted_ = wanted;
  ref_.rebuild();
}

void OfflineBanner::openOfflinePage() {
  // A failure to read the router or open the route ends in the log, so that it does not leave
  // through the button's signal handler.
  try {
    openRoute(container_, *container_.read(routerProvider), "/more/offline");
  } catch (const std::exception& e) {
    fw::debugLog("offline banner: the offline page did not open: ", e.what());
  }
}

void OfflineBanner::build() {
  const std::string language = ref_.watch(localeProvider);
  text_.set_text(tr("offlineBanner", language));
  open_.set_tooltip_text(tr("offTitle", language));
  // With wanted_ false the flag is not read in this build; setWanted(true) rebuilds and so reads
  // and watches it.
  set_visible(wanted_ && !ref_.watch(onlineProvider));
}

}  // namespace app
