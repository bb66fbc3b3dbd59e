#include "components/offline_banner.h"

#include "components/fixed_style.h"
#include "components/ops_palette.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/online/online_provider.h"

namespace app {

OfflineBanner::OfflineBanner(fw::ProviderContainer& container)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), ref_(container, [this] { build(); }) {
  set_name(kKey);
  set_hexpand(true);
  set_no_show_all(true);  // its own flag decides, not a parent's show_all
  applyFixedStyle(*this, "* { background-color: " + OpsPalette::offlineStrip.css() + "; padding: 6px 12px; }");
  text_.set_name("offline-banner-text");
  text_.set_xalign(0.0f);
  text_.set_line_wrap(true);
  applyFixedStyle(text_, "* { color: " + OpsPalette::offlineText.css() + "; font-size: 13px; font-weight: 600; }");
  pack_start(text_, Gtk::PACK_EXPAND_WIDGET);
  text_.show();
  ref_.rebuild();
}

void OfflineBanner::setWanted(bool wanted) {
  if (wanted_ == wanted) return;
  wanted_ = wanted;
  ref_.rebuild();
}

void OfflineBanner::build() {
  text_.set_text(tr("offlineBanner", ref_.watch(localeProvider)));
  set_visible(wanted_ && !ref_.watch(onlineProvider));
}

}  // namespace app
