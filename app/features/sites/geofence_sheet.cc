/*
 * Shows one geofence in a sheet and lets a user who manages zones delete it. The constructor fills
 * the sheet once from the zone it is given; nothing here watches for changes, so an open sheet
 * keeps the texts it started with. A delete runs as a coroutine that asks, writes, invalidates the
 * organisation's zone list and closes the enclosing modal, in that order. It works on copies and a
 * lifetime token, because the sheet can be closed during either wait. The two text helpers are
 * shared with the zone list.
 */
#include "features/sites/geofence_sheet.h"

#include <async/spawn.h>
#include <gtkmm/label.h>
#include <json/json_numbers.h>
#include <state/state.h>
#include <text/filled_text.h>
#include <ui/action_button.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/modal_layer.h>

#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/confirm_fleet_action.h"
#include "components/fixed_style.h"
#include "components/modal_closed.h"
#include "components/run_fleet_write.h"
#include "data/geofences/geofence_providers.h"
#include "data/orgs/org_providers.h"
#include "components/geofence_layers.h"
#include "components/site_sheet_kit.h"
#include "components/pending_badge.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "geofence sheet: ";

// A coroutine keeps its by-value parameters in its own frame, so the repository and the id live
// until the removal ends, even if the lambda that started it is gone by then.
fw::Task<void> removed(std::shared_ptr<GeofenceRepository> repository, std::string id) {
  fw::Task<void> removing = repository->remove(std::move(id));
  co_await std::move(removing);
}

}  // namespace

// Any shape other than a polygon is labelled as a circle.
std::string geofenceShapeLabel(const Geofence& zone, const std::string& language) {
  return tr(zone.shape == GeofenceShape::polygon ? "gfPolygon" : "gfCircle", language);
}

std::string geofenceSizeText(const Geofence& zone, const std::string& language) {
  if (zone.shape == GeofenceShape::polygon)
    return fw::filled(tr("gfPoints", language), "{n}", std::to_string(zone.ring.size()));
  // A radius of 149.6 shows as 150. A missing radius, or one that gives no rounded number, shows
  // as 0.
  const std::int64_t metres = zone.radiusM ? fw::json::roundHalfAway(*zone.radiusM).value_or(0) : 0;
  // The isolate marks keep the number in front of its unit when the text stands inside a
  // right-to-left line.
  return "\u2066" + std::to_string(metres) + " m\u2069";
}

GeofenceSheet::GeofenceSheet(fw::ProviderContainer& container, const Geofence& zone)
    : OpsSheet(container, zone.name.empty() ? tr("gfTitle", container.read(localeProvider)) : zone.name, {}),
      container_(container),
      zone_(zone) {
  set_name("geofence-sheet");
  const std::string language = container.read(localeProvider);
  auto& flag = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::flag);
  applyFixedStyle(flag, "* { color: #0D9488; }");
  titleRow().pack_start(flag, Gtk::PACK_SHRINK);
  // New children are appended behind what the title row already holds, so the flag has to be moved
  // to the front. This comes before the badge is placed, whose index 2 counts the flag as 0 and
  // the title as 1.
  titleRow().reorder_child(flag, 0);
  auto& badge = *Gtk::make_managed<PendingBadge>(container, "geofences", zone.id);
  titleRow().pack_start(badge, Gtk::PACK_SHRINK);
  titleRow().reorder_child(badge, 2);

  addChild(*Gtk::make_managed<SiteDetailField>("gfShape", geofenceShapeLabel(zone, language), language));
  // A drawn zone has no radius: its size is the outline's points.
  const char* sizeLabel = zone.shape == GeofenceShape::polygon ? "gfOutline" : "gfRadius";
  addChild(*Gtk::make_managed<SiteDetailField>(sizeLabel, geofenceSizeText(zone, language), language));

  // One flag picks the bell, its colour, the sentence and the sentence's colour, so the four
  // cannot contradict each other.
  const bool watched = zone.isWatched();
  auto& watch = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 8);
  watch.set_name("geofence-watch");
  auto& bell = *Gtk::make_managed<fw::ui::Icon>(watched ? fw::ui::lucide::bellRing : fw::ui::lucide::bellOff);
  applyFixedStyle(bell, watched ? "* { color: #16A34A; }" : "* { color: #DC2626; }");
  auto& line = *Gtk::make_managed<Gtk::Label>(tr(watched ? "gfRings" : "gfNoRing", language));
  line.set_name("geofence-watch-text");
  line.set_xalign(0);
  line.set_line_wrap(true);
  applyFixedStyle(line, watched ? "label { color: #94A3B8; }" : "label { color: #FCA5A5; }");
  watch.pack_start(bell, Gtk::PACK_SHRINK);
  watch.pack_start(line, Gtk::PACK_EXPAND_WIDGET);
  addChild(watch);

  // The right is read once, while the sheet is built; a later change shows only when the sheet is
  // opened again.
  if (container.read(canManageGeofencesProvider)) {
    auto& remove = *Gtk::make_managed<fw::ui::ActionButton>(tr("gfDelete", language), fw::ui::ActionButton::Kind::text,
                                                            fw::ui::lucide::trash2);
    remove.set_name("geofence-delete-" + zone.id);
    remove.set_halign(Gtk::ALIGN_START);
    applyFixedStyle(remove, "button, button label { color: #DC2626; }");
    remove.signal_clicked().connect([this] { deleteZone(); });
    addChild(remove);
  }
  show_all_children();
}

void GeofenceSheet::deleteZone() { fw::spawn(removeZone(this, &container_, zone_, lifetime_.token()), kLogPrefix); }

// Static, with the sheet passed as a pointer, so that each use of self after a wait stands behind
// a check of the token. The zone is a copy and stays valid without the sheet.
fw::Task<void> GeofenceSheet::removeZone(GeofenceSheet* self, fw::ProviderContainer* container, Geofence zone,
                                         fw::LifetimeToken alive) {
  const std::string language = container->read(localeProvider);
  fw::Task<bool> asking = confirmFleetAction(*self, *container, tr("gfDelete", language), tr("gfDelete", language),
                                             fw::filled(tr("gfDeleteConfirm", language), "{name}", zone.name));
  const bool confirmed = co_await std::move(asking);
  // The sheet may have closed while the question was open; the write below needs it as its
  // context, so nothing is deleted then.
  if (!confirmed || !alive) co_return;
  std::shared_ptr<GeofenceRepository> repository = container->read(geofenceRepositoryProvider);
  const std::string id = zone.id;
  // The lambda captures the repository and the id by value and nothing of the sheet, so the write
  // itself does not depend on self.
  fw::Task<bool> deleting = runFleetWrite(
      *self, *container, [repository, id] { return removed(repository, id); }, "gfDeleted", "gfDeleteFailed");
  const bool deleted = co_await std::move(deleting);
  // A failed write ends here, which keeps the sheet open and the list as it was.
  if (!deleted || !alive) co_return;
  const std::optional<std::string> orgId = container->read(effectiveOrgIdProvider);
  if (!orgId || orgId->empty()) co_return;
  // The list is stored per organisation, and GeofencesScreen watches it under the same key, so
  // this is what takes the deleted zone off the screen.
  container->invalidate(geofencesProvider(orgId));
  // Closing comes last because the sheet may not outlive it. A sheet that stands in no modal has
  // nothing to close.
  if (auto* layer = enclosingModal(*self)) layer->close();
}

void showGeofenceSheet(Gtk::Widget& context, fw::ProviderContainer& container, const Geofence& zone) {
  showSiteSheet(context, *Gtk::make_managed<GeofenceSheet>(container, zone));
}

}  // namespace app
