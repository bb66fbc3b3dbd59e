/*
 * Shows one line, a translated tag followed by the detail if there is one, cut at the end when
 * space runs out. build() writes the whole line anew, both for a change of language through ref_
 * and for setDetail().
 */
#include "components/stale_bar.h"

#include "components/fixed_style.h"
#include "components/ops_palette.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"

namespace app {

StaleBar::StaleBar(fw::ProviderContainer& container, std::string detail)
    : Gtk::Box(Gtk::ORIENTATION_HORIZONTAL, 0), detail_(std::move(detail)), ref_(container, [this] { build(); }) {
  set_name(kKey);
  set_hexpand(true);
  applyFixedStyle(*this, "* { background-color: " + OpsPalette::staleStrip.css() + "; padding: 3px 12px; }");
  text_.set_name("stale-bar-text");
  text_.set_xalign(0.0f);
  text_.set_ellipsize(Pango::ELLIPSIZE_END);
  applyFixedStyle(text_, "* { color: " + OpsPalette::staleText.css() + "; font-size: 12px; }");
  pack_start(text_, Gtk::PACK_EXPAND_WIDGET);
  text_.show();
  // The first build comes last, once the label is styled and packed.
  ref_.rebuild();
}

void StaleBar::setDetail(std::string detail) {
  detail_ = std::move(detail);
  build();
}

void StaleBar::build() {
  // Watched, not just read, so that a change of language runs build() again.
  std::string text = tr("staleTag", ref_.watch(localeProvider));
  if (!detail_.empty()) text += " · " + detail_;
  text_.set_text(text);
}

}  // namespace app
