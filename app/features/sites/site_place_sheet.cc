/*
 * Shows the construction sites that share one map point and leads from there to a single site.
 * showSitePlace is the way in: one site opens its detail sheet directly, otherwise a list sheet
 * opens with a row for each site. A tapped row passes its site to the callback, which closes the
 * list and opens the detail sheet.
 */
#include "features/sites/site_place_sheet.h"

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <text/trimmed_text.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>
#include <ui/window_host.h>

#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/open_in_google_maps_button.h"
#include "components/wrapped_label.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "features/sites/site_detail_sheets.h"
#include "components/site_sheet_kit.h"

namespace app {

namespace {

// The same text serves as the sheet's title and as the name of rows whose site has none.
std::string titleOf(const SitePlace& place, const std::string& language) {
  return place.title.empty() ? tr("sitesPourTab", language) : place.title;
}

}  // namespace

// `place` is only read during construction. `onSite` may be empty, and the rows then do nothing
// when pressed.
SitePlaceSheet::SitePlaceSheet(fw::ProviderContainer& container, const SitePlace& place,
                               std::function<void(const ConstructionSite&)> onSite)
    : OpsSheet(container, titleOf(place, container.read(localeProvider)), {}) {
  set_name("site-place-sheet");
  const std::string language = container.read(localeProvider);
  const std::string title = titleOf(place, language);
  auto& count =
      wrappedLabel(std::to_string(place.count()) + " " + tr("mapSitesHere", language), "label { color: #CBD5E1; }");
  count.set_name("site-place-count");
  addChild(count);
  // The note about sharing a point makes sense only from two sites up.
  if (place.count() > 1) {
    auto& note = wrappedLabel(tr("mapSitesSamePoint", language), "label { color: #94A3B8; font-size: 12px; }");
    note.set_name("site-place-same-point");
    note.set_margin_top(4);
    addChild(note);
  }
  auto& maps = *Gtk::make_managed<OpenInGoogleMapsButton>(container, place.point.latitude, place.point.longitude, true);
  maps.set_margin_top(12);
  maps.set_margin_bottom(8);
  addChild(maps);
  for (const ConstructionSite& site : place.sites) {
    auto& row = *Gtk::make_managed<Gtk::Button>();
    row.set_name("site-place-row-" + site.id);
    row.set_relief(Gtk::RELIEF_NONE);
    auto& content = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    auto& pin = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::mapPin);
    applyFixedStyle(pin, "* { color: #EA580C; font-size: 18px; }");
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    // A site without a name borrows the sheet's title so that its row is not blank.
    texts.pack_start(wrappedLabel(site.name.empty() ? title : site.name, "label { color: #FFFFFF; }"),
                     Gtk::PACK_SHRINK);
    // An address of nothing but spaces is left out, as it would add an empty line; any other is
    // shown untrimmed.
    if (site.address && !fw::trimmedText(*site.address).empty())
      texts.pack_start(wrappedLabel(*site.address, "label { color: #94A3B8; font-size: 12px; }"), Gtk::PACK_SHRINK);
    // The chevron points the way the text runs, so it is mirrored for right-to-left languages. The
    // direction is read when the row is built.
    const bool rtl = get_default_direction() == Gtk::TEXT_DIR_RTL;
    auto& chevron = *Gtk::make_managed<fw::ui::Icon>(rtl ? fw::ui::lucide::chevronLeft : fw::ui::lucide::chevronRight);
    content.pack_start(pin, Gtk::PACK_SHRINK);
    content.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
    content.pack_end(chevron, Gtk::PACK_SHRINK);
    row.add(content);
    // Each row keeps its own copies of the callback and the site, because the loop variable refers
    // into the caller's `place`.
    row.signal_clicked().connect([onSite, site] {
      if (onSite) onSite(site);
    });
    addChild(row);
  }
  show_all_children();
}

void showSitePlace(Gtk::Widget& context, fw::ProviderContainer& container, const SitePlace& place) {
  // A count of one has to mean that `place.sites` holds a site, since the first one is read
  // without a further check.
  if (place.count() == 1) {
    showSiteSheet(context, *Gtk::make_managed<ConstructionSiteDetailSheet>(container, place.sites.front()));
    return;
  }
  // The host is found now and captured by the callback, so a later tap does not depend on
  // `context` still being there.
  fw::ui::WindowHost* host = fw::ui::WindowHost::of(context);
  // Without a host there is no window to open a site over, so the list gets no callback.
  if (!host) return showSiteSheet(context, *Gtk::make_managed<SitePlaceSheet>(container, place, nullptr));
  // A row is tapped inside the place sheet, the top sheet of its window: it closes, and the
  // site opens over the screen below.
  auto choose = [host, container = &container](const ConstructionSite& site) {
    // The list is closed first; in the other order the top modal would be the new detail sheet,
    // and that would be closed instead.
    if (auto* layer = host->topModal()) layer->close();
    showSiteSheet(*host, *Gtk::make_managed<ConstructionSiteDetailSheet>(*container, site));
  };
  showSiteSheet(context, *Gtk::make_managed<SitePlaceSheet>(container, place, std::move(choose)));
}

}  // namespace app
