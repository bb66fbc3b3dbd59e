/*
 * Keeps a one-line strip in step with the sync state. build runs through ref_, watches the engine,
 * the status and the language, and either hides the strip or sets its icon, text and colours
 * before showing it. The colours hang on one of two style classes, which setHighlighted swaps on
 * the strip, the text and the icon alike. A click takes a separate path, through container_ to the
 * router.
 */
#include "features/sync/sync_banner.h"

#include <log/debug_log.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/lucide.h>

#include <exception>

#include "components/fixed_style.h"
#include "base/i18n/locale_provider.h"
#include "navigation/router/route_opening.h"
#include "navigation/router/router_provider.h"
#include "data/sync/store_providers.h"
#include "data/sync/sync_providers.h"
#include "features/sync/sync_status_line.h"

namespace app {

namespace {

constexpr char kNeutral[] = "sync-banner-neutral";
constexpr char kHighlight[] = "sync-banner-highlight";

// Gold with dark navy for open conflicts, dark slate with white otherwise. The colours
// mean the same on every theme, so they sit above it.
constexpr char kStripCss[] =
    "* { background-image: none; border: none; border-radius: 0; box-shadow: none; outline: none;"
    "    padding: 6px 12px; min-height: 0; transition: background-color 200ms ease-in-out; }"
    ".sync-banner-neutral { background-color: #1E293B; }"
    ".sync-banner-highlight { background-color: #D4AF37; }";
// The letters fade with the strip: switched at once, dark navy would sit on the dark
// slate (and white on the pale gold) until the strip has changed.
constexpr char kTextCss[] =
    "* { transition: color 200ms ease-in-out; }"
    ".sync-banner-neutral { color: #FFFFFF; } .sync-banner-highlight { color: #0B1730; }";
constexpr char kIconCss[] =
    "* { transition: color 200ms ease-in-out; }"
    ".sync-banner-neutral { color: rgba(255,255,255,0.7); } .sync-banner-highlight { color: #0B1730; }";

// The opposite class goes first, so a widget carries one of the two at a time and their colour
// rules do not compete.
void setEmphasis(Gtk::Widget& widget, bool highlighted) {
  auto style = widget.get_style_context();
  style->remove_class(highlighted ? kNeutral : kHighlight);
  style->add_class(highlighted ? kHighlight : kNeutral);
}

}  // namespace

SyncBanner::SyncBanner(fw::ProviderContainer& container)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      icon_(fw::ui::lucide::cloudOff),
      ref_(container, [this] { build(); }) {
  set_name("sync-banner-slot");
  strip_.set_name(kKey);
  strip_.set_relief(Gtk::RELIEF_NONE);
  strip_.set_can_focus(true);
  icon_.set_name("sync-banner-icon");
  text_.set_name("sync-banner-text");
  text_.set_ellipsize(Pango::ELLIPSIZE_END);
  text_.set_single_line_mode(true);
  text_.set_xalign(0.0f);
  text_.set_hexpand(true);
  applyFixedStyle(strip_, kStripCss);
  applyFixedStyle(text_, kTextCss);
  applyFixedStyle(icon_, kIconCss);
  // Gives each part its neutral class before the first build, which sets none when there is no
  // line to show.
  setHighlighted(false);
  content_.pack_start(icon_, Gtk::PACK_SHRINK);
  content_.pack_start(text_, Gtk::PACK_EXPAND_WIDGET);
  // build shows and hides strip_ alone, so what is inside must be visible beforehand.
  content_.show_all();
  strip_.add(content_);
  strip_.signal_clicked().connect(sigc::mem_fun(*this, &SyncBanner::openSyncScreen));
  pack_start(strip_, Gtk::PACK_SHRINK);
  // The shell shows the slot; the strip decides for itself.
  strip_.set_no_show_all(true);
  ref_.rebuild();
}

// The order decides when several states hold: offline with 3 conflicts gives cloudOff, while
// online and idle with 0 conflicts and a lastError falls through to triangleAlert.
char32_t SyncBanner::glyphFor(const SyncStatus& status) {
  if (status.offline) return fw::ui::lucide::cloudOff;
  if (status.syncing) return fw::ui::lucide::refreshCw;
  if (status.conflicts <= 0 && !status.lastError) return fw::ui::lucide::cloudUpload;
  return fw::ui::lucide::triangleAlert;
}

void SyncBanner::build() {
  // All three are watched before the early return, so a hidden strip still depends on the status
  // and language that can bring it back.
  const auto engine = ref_.watch(syncEngineProvider);
  const SyncStatus status = ref_.watch(syncStatusProvider);
  const std::string language = ref_.watch(localeProvider);
  const auto line = engine ? syncStatusLine(status, language) : std::nullopt;
  if (!line) {
    strip_.hide();
    return;
  }
  icon_.setGlyph(glyphFor(status));
  text_.set_text(*line);
  // Conflicts alone turn the strip gold: a failed run with 0 conflicts keeps it neutral, even
  // under the warning icon.
  setHighlighted(status.conflicts > 0);
  strip_.show();
}

void SyncBanner::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  for (Gtk::Widget* part :
       {static_cast<Gtk::Widget*>(&strip_), static_cast<Gtk::Widget*>(&text_), static_cast<Gtk::Widget*>(&icon_)})
    setEmphasis(*part, highlighted);
}

void SyncBanner::openSyncScreen() {
  try {
    const auto router = container_.read(routerProvider);
    // Without a router, or with the screen already open, a click does nothing, so repeated clicks
    // do not open it twice.
    if (!router || router->location().path() == kRoute) return;
    openRoute(container_, *router, kRoute);
  } catch (const std::exception& e) {
    fw::debugLog("sync banner: ", e.what());
  }
}

}  // namespace app
