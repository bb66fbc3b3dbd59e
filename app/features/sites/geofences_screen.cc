/*
 * Lists an organisation's geofences as cards and keeps the list in step with the providers it
 * reads. build() watches the language, the organisation and that organisation's zones, and a
 * change to one of them runs it again from the start. It then shows one of three views in body_:
 * an error with a retry, a loading view, or the scrolled list. refresh() draws nothing itself; it
 * invalidates the zones, and the watch brings the new state back into build(). A tap on a card
 * opens the zone's sheet, whose delete invalidates the same provider.
 */
#include "features/sites/geofences_screen.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <ui/icon.h>
#include <ui/lucide.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/pending_badge.h"
#include "data/geofences/geofence_providers.h"
#include "data/orgs/org_providers.h"
#include "features/sites/geofence_sheet.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kTealCss = "* { color: #0D9488; }";

// "Circle · 300 m", then "Not watched …" for a zone that can never ring.
std::string subtitleOf(const Geofence& zone, const std::string& language) {
  // Joins the parts with middle dots: a polygon of 5 corners that is not watched reads "Drawn zone
  // · 5 points · " and then the not-watched text.
  std::string line = geofenceShapeLabel(zone, language) + " · " + geofenceSizeText(zone, language);
  if (!zone.isWatched()) line += " · " + tr("gfNoRing", language);
  return line;
}

// The card is a managed widget, so the caller has to put it into a container, which then owns it.
Gtk::Button& zoneCard(fw::ProviderContainer& container, const Geofence& zone, const std::string& language,
                      std::function<void()> onTap) {
  auto& card = *Gtk::make_managed<Gtk::Button>();
  card.set_name("geofence-card-" + zone.id);
  applyFixedStyle(card,
                  "button { background: rgba(255,255,255,0.04); border: 1px solid rgba(148,163,184,0.25);"
                  " border-radius: 14px; padding: 12px; }");
  auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto& icon = *Gtk::make_managed<fw::ui::Icon>(zone.shape == GeofenceShape::polygon ? fw::ui::lucide::pentagon
                                                                                     : fw::ui::lucide::circle);
  applyFixedStyle(icon, kTealCss);
  icon.set_valign(Gtk::ALIGN_START);
  auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 4);
  auto& top = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 6);
  auto& name = *Gtk::make_managed<Gtk::Label>(zone.name.empty() ? "—" : zone.name);
  name.set_name("geofence-card-name");
  name.set_xalign(0);
  // A long name is cut with an ellipsis, while the subtitle below wraps and so stays readable in
  // full.
  name.set_ellipsize(Pango::ELLIPSIZE_END);
  applyFixedStyle(name, "label { font-weight: 700; }");
  top.pack_start(name, Gtk::PACK_SHRINK);
  top.pack_start(*Gtk::make_managed<PendingBadge>(container, "geofences", zone.id), Gtk::PACK_SHRINK);
  auto& subtitle = *Gtk::make_managed<Gtk::Label>(subtitleOf(zone, language));
  subtitle.set_name("geofence-card-subtitle");
  subtitle.set_xalign(0);
  subtitle.set_line_wrap(true);
  applyFixedStyle(subtitle, "label { color: #94A3B8; font-size: 13px; }");
  texts.pack_start(top, Gtk::PACK_SHRINK);
  texts.pack_start(subtitle, Gtk::PACK_SHRINK);
  // The card has no parent or direction of its own yet, so this reads the application's default
  // direction. The arrow is a fixed icon that does not mirror itself, hence the choice between
  // two.
  const bool rtl = card.get_direction() == Gtk::TEXT_DIR_RTL;
  auto& chevron = *Gtk::make_managed<fw::ui::Icon>(rtl ? fw::ui::lucide::chevronLeft : fw::ui::lucide::chevronRight);
  chevron.set_valign(Gtk::ALIGN_CENTER);
  row.pack_start(icon, Gtk::PACK_SHRINK);
  row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
  row.pack_end(chevron, Gtk::PACK_SHRINK);
  card.add(row);
  card.signal_clicked().connect(std::move(onTap));
  card.show_all();
  return card;
}

}  // namespace

// ref_ is the last member, so it is created after the widgets that build() fills and destroyed
// before them; a rebuild therefore cannot meet a half-made screen. Keep it last when adding
// members.
GeofencesScreen::GeofencesScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_("geofences-bar", tr("gfTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      refresh_(fw::ui::lucide::refreshCw, tr("offRetry", container.read(localeProvider))),
      ref_(container, [this] { build(); }) {
  set_name("geofences-screen");
  // Decided once, when the screen is made; build() does not look at it again.
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  refresh_.set_name("geofences-refresh");
  refresh_.signal_clicked().connect([this] { refresh(); });
  bar_.addAction(refresh_);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // The first build comes after the bar and the body are packed. It also registers the watches,
  // without which later changes would not reach the screen.
  ref_.rebuild();
}

// Only the current organisation's list is dropped. The organisation is read at the time of the
// call, so the retry button of an older error view also reloads the right list.
void GeofencesScreen::refresh() { container_.invalidate(geofencesProvider(container_.read(effectiveOrgIdProvider))); }

void GeofencesScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  // Set again on each build, because the title given in the constructor would stay in the old
  // language after a change.
  bar_.setTitle(tr("gfTitle", language));
  const std::optional<std::string> orgId = ref_.watch(effectiveOrgIdProvider);
  const auto zones = ref_.watch(geofencesProvider(orgId));
  // The value is asked for before the error, so a state that holds both still shows its zones. The
  // error view appears only when there is nothing to list, and with neither value nor error the
  // zones are still loading.
  if (!zones.hasValue()) {
    if (zones.hasError()) {
      fw::debugLog("geofences: ", "the zones did not load");
      return body_.display(*Gtk::make_managed<LiveError>(container_, [this] { refresh(); }));
    }
    return body_.display(*Gtk::make_managed<LiveLoading>(container_));
  }
  // The column and its scroller are made anew on each build, so the scroll position is not carried
  // over a reload.
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(12);
  column.set_margin_bottom(24);
  auto& intro = *Gtk::make_managed<Gtk::Label>(tr("gfIntro", language));
  intro.set_name("geofences-intro");
  intro.set_xalign(0);
  intro.set_line_wrap(true);
  applyFixedStyle(intro, "label { color: #94A3B8; font-size: 13px; }");
  column.pack_start(intro, Gtk::PACK_SHRINK);
  // An empty list is a normal result, not an error: the intro stays and the empty notice stands
  // below it.
  if (zones.requireValue().empty()) {
    column.pack_start(*Gtk::make_managed<LiveEmpty>(container_, "gfEmpty"), Gtk::PACK_EXPAND_WIDGET);
  } else {
    // Each handler keeps its own copy of the zone, because the list it came from is a local result
    // that ends with this build while the card lives on.
    for (const Geofence& zone : zones.requireValue())
      column.pack_start(
          zoneCard(container_, zone, language, [this, zone] { showGeofenceSheet(*this, container_, zone); }),
          Gtk::PACK_SHRINK);
  }
  auto& scroller = *Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller.set_name("geofences-list");
  // With horizontal scrolling off, the column is held to the screen's width, which is what makes
  // the intro and the subtitles wrap.
  scroller.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller.add(column);
  scroller.show_all();
  body_.display(scroller);
}

}  // namespace app
