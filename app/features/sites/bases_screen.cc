/*
 * Shows the organisation's bases as cards, each with the trucks inside it and whether it is linked
 * to a watched zone, and opens the editor for a new or an existing base. build runs again when a
 * watched provider changes and replaces the whole body with a spinner, an empty note or the list,
 * so the cards carry nothing over from one run to the next. Pulling the list calls reload, which
 * only marks data as stale; the fresh values arrive through build.
 */
#include "features/sites/bases_screen.h"

#include <gtkmm/button.h>
#include <gtkmm/flowbox.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <router/router.h>
#include <text/filled_text.h>
#include <ui/icon.h>
#include <ui/loading_spinner.h>
#include <ui/lucide.h>

#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/plural.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/pull_list.h"
#include "components/site_sheet_kit.h"
#include "components/wrapped_label.h"
#include "data/fleet/fleet_base.h"
#include "data/fleet/fleet_bases_provider.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/truck_label.h"
#include "data/orgs/org_providers.h"
#include "data/sites/site_providers.h"
#include "data/tracking/location_providers.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kGreenCss = "* { color: #16A34A; }";

}  // namespace

BasesScreen::BasesScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_("bases-bar", tr("basesTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      add_(tr("basesAdd", container.read(localeProvider)), fw::ui::ActionButton::Kind::fab, fw::ui::lucide::mapPin),
      ref_(container, [this] { build(); }) {
  set_name("bases-screen");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  add_.set_name("bases-add");
  add_.set_halign(Gtk::ALIGN_END);
  add_.set_valign(Gtk::ALIGN_END);
  add_.set_margin_end(20);
  add_.set_margin_bottom(20);
  // Keeps show_all_children below from revealing the button; build shows it to users who may
  // manage bases.
  add_.set_no_show_all(true);
  add_.signal_clicked().connect([this] { openRoute(container_, router_, "/more/bases/new"); });
  // The button floats over the body as an overlay, so it stays in place while the list scrolls
  // beneath it.
  overlay_.add(body_);
  overlay_.add_overlay(add_);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // Fills the body for the first time, once the widgets that build writes to are in place.
  ref_.rebuild();
}

// Refreshes the sites and the truck positions, the two things that move a truck in or out of a
// base; the vehicle list is left as it is. The organisation is read, not watched, because this
// runs on a pull and outside build.
void BasesScreen::reload() {
  const std::optional<std::string> orgId = container_.read(effectiveOrgIdProvider);
  container_.invalidate(companySitesProvider(orgId));
  container_.invalidate(fleetLocationsProvider(orgId));
}

void BasesScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("basesTitle", language));
  const std::optional<std::string> orgId = ref_.watch(effectiveOrgIdProvider);
  const bool manage = ref_.watch(canManageBasesProvider);
  add_.set_visible(manage);
  const auto bases = ref_.watch(fleetBasesProvider(orgId));
  // Loading means that neither a value nor an error has arrived. Leaving here, or at the empty
  // note below, also means that vehicles and positions are not watched until there is a base to
  // show them in.
  if (!bases.hasValue() && !bases.hasError()) {
    auto& spinner = *Gtk::make_managed<fw::ui::LoadingSpinner>();
    spinner.set_halign(Gtk::ALIGN_CENTER);
    spinner.set_valign(Gtk::ALIGN_CENTER);
    return body_.display(spinner);
  }
  const std::vector<FleetBase> all = bases.valueOrNull().value_or(std::vector<FleetBase>{});
  if (all.empty()) {
    auto& empty = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    empty.set_name("bases-empty");
    empty.set_valign(Gtk::ALIGN_CENTER);
    auto& icon = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::house);
    applyFixedStyle(icon, "* { color: #16A34A; font-size: 64px; }");
    auto& text = wrappedLabel(tr("basesEmpty", language), "label { font-size: 16px; }");
    text.set_name("bases-empty-text");
    text.set_justify(Gtk::JUSTIFY_CENTER);
    text.set_xalign(0.5);
    empty.pack_start(icon, Gtk::PACK_SHRINK);
    empty.pack_start(text, Gtk::PACK_SHRINK);
    empty.show_all();
    return body_.display(empty);
  }
  // Both fall back to empty while they load, so the cards appear at once with the no-truck text,
  // and a later run of build fills in the chips when the data comes.
  const auto vehicles = ref_.watch(vehiclesProvider(orgId)).valueOrNull().value_or(std::vector<ApiVehicle>{});
  const auto locations =
      ref_.watch(fleetLocationsProvider(orgId)).valueOrNull().value_or(std::map<std::string, VehicleLocation>{});
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(12);
  // Room to scroll the last card clear of the floating button: 96 px, of which 20 are the button's
  // own margin, leaves 76 for the button itself.
  column.set_margin_bottom(96);
  for (const FleetBase& base : all) {
    auto& card = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 6);
    card.set_name("base-card-" + base.id);
    applyFixedStyle(card, "box { border: 1px solid rgba(148,163,184,0.3); border-radius: 14px; padding: 12px; }");
    auto& top = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    auto& icon = *Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::house);
    applyFixedStyle(icon, kGreenCss);
    auto& name = wrappedLabel(base.name, "label { font-size: 17px; font-weight: 800; }");
    top.pack_start(icon, Gtk::PACK_SHRINK);
    top.pack_start(name, Gtk::PACK_EXPAND_WIDGET);
    if (manage) {
      auto& edit = *Gtk::make_managed<fw::ui::ActionButton>(tr("basesEdit", language), fw::ui::ActionButton::Kind::text,
                                                            fw::ui::lucide::pencil);
      edit.set_name("base-edit-" + base.id);
      const std::string route = recordRoute("/more/bases/", base.id);
      // recordRoute can return an empty route for an id; the button is then disabled, so it cannot
      // open a page that does not exist. The truck chips below follow the same rule.
      edit.set_sensitive(!route.empty());
      // The route is caught by value because the base it was made from belongs to a list that is
      // gone when build returns.
      edit.signal_clicked().connect([this, route] { openRoute(container_, router_, route); });
      top.pack_end(edit, Gtk::PACK_SHRINK);
    }
    card.pack_start(top, Gtk::PACK_SHRINK);
    // Worked out anew for each card on each run, so a truck that moves changes cards as soon as
    // new positions bring build round again.
    const std::vector<ApiVehicle> inside = trucksInBase(base, vehicles, locations, all);
    if (inside.empty()) {
      card.pack_start(wrappedLabel(tr("basesNoTruck", language), "label { color: #94A3B8; }"), Gtk::PACK_SHRINK);
    } else {
      auto& count = wrappedLabel(pluralText("basesTrucksIn", static_cast<std::int64_t>(inside.size()), language),
                                 "label { color: #16A34A; }");
      count.set_name("base-trucks-" + base.id);
      card.pack_start(count, Gtk::PACK_SHRINK);
      auto& chips = *Gtk::make_managed<Gtk::FlowBox>();
      chips.set_selection_mode(Gtk::SELECTION_NONE);
      chips.set_column_spacing(6);
      chips.set_row_spacing(6);
      for (const ApiVehicle& vehicle : inside) {
        // A vehicle's name is used as it stands; only a nameless one gets a label made from its
        // plate and id.
        const std::string label =
            vehicle.name.empty() ? truckLabel(vehicle.name, vehicle.plate, vehicle.id) : vehicle.name;
        auto& chip = *Gtk::make_managed<fw::ui::ActionButton>(label, fw::ui::ActionButton::Kind::outlined,
                                                              fw::ui::lucide::truck);
        chip.set_name("base-truck-" + vehicle.id);
        const std::string route = recordRoute("/vehicles/", vehicle.id);
        chip.set_sensitive(!route.empty());
        chip.signal_clicked().connect([this, route] { openRoute(container_, router_, route); });
        chips.add(chip);
      }
      card.pack_start(chips, Gtk::PACK_SHRINK);
    }
    // Goes by the link alone, whatever the shape of the zone, and does not look the zone up. The
    // editor sets its alert switch from the same link.
    const bool rings = base.site.geofenceId.has_value();
    auto& alert = wrappedLabel(tr(rings ? "baseRings" : "baseSizeOnly", language),
                               rings ? "label { color: #16A34A; }" : "label { color: #94A3B8; }");
    alert.set_name("base-alert-state-" + base.id);
    card.pack_start(alert, Gtk::PACK_SHRINK);
    column.pack_start(card, Gtk::PACK_SHRINK);
  }
  // The column is handed over complete, so the previous content stays on screen until the new list
  // can replace it in one step.
  body_.display(pullList("bases-list", column, [this] { reload(); }));
}

}  // namespace app
