/*
 * Shows or hides a strip depending on whether the time of a saved copy is known. The constructor
 * sends its time through setCachedAt, as later changes do, so text and visibility change together.
 */
#include "components/office/cached_banner.h"

#include <ui/lucide.h>

#include "components/fixed_style.h"
#include "data/supply/supply_labels.h"

namespace app::office {

CachedBanner::CachedBanner(std::string language, std::string zone, std::optional<Glib::DateTime> cachedAt)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 8),
      language_(std::move(language)),
      zone_(std::move(zone)),
      icon_(fw::ui::lucide::cloudOff) {
  set_name("cached-banner");
  set_hexpand(true);
  set_no_show_all(true);  // its time decides, not a parent's show_all
  applyFixedStyle(*this, "box { background-color: rgba(245, 158, 11, 0.16); padding: 8px 12px; }");
  text_.set_name("cached-banner-text");
  text_.set_xalign(0);
  text_.set_line_wrap(true);
  pack_start(icon_, Gtk::PACK_SHRINK);
  pack_start(text_, Gtk::PACK_EXPAND_WIDGET);
  // A parent's show_all stops at this box and does not reach its children, so both are shown here
  // by hand.
  icon_.show();
  text_.show();
  setCachedAt(cachedAt);
}

void CachedBanner::setCachedAt(const std::optional<Glib::DateTime>& cachedAt) {
  if (!cachedAt) {
    text_.set_text("");
    hide();
    return;
  }
  text_.set_text(
      supply::trArgs(language_, "offSavedCopy", {{"when", supply::formatDayTime(cachedAt, zone_, language_)}}));
  show();
}

}  // namespace app::office
