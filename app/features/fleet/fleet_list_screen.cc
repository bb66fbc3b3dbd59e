/*
 * Lays out the fleet page as a bar with a search field above a slot that holds one view at a time,
 * with an add button over the slot. build() picks the locked, error, loading or empty view, or
 * hands the vehicles and the trimmed query to body_. The body may need several turns of the loop
 * to make its rows, so it calls back into showBody(), which puts it in unless a later build()
 * chose something else. showing_ records what the slot holds, so the two must change together.
 * Once the page is first mapped, a timer keeps invalidating the positions.
 */
#include "features/fleet/fleet_list_screen.h"

#include <async/spawn.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/lucide.h>
#include <ui/release_child.h>

#include <json/json_members.h>
#include <text/trimmed_text.h>
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/pull_list.h"
#include "data/fleet/fleet_filters_provider.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/fleet_timers_provider.h"
#include "data/orgs/org_providers.h"
#include "data/orgs/validated_org_id.h"
#include "data/tracking/location_providers.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

// Both the path the add button pushes and the one build() checks to decide whether that button
// shows.
constexpr const char* kNewVehicle = "/vehicles/new";
constexpr int kEmptyGap = 80;

// The label is managed, so the caller has to pack it into a container, which then owns it.
Gtk::Label* labelOf(const std::string& name, const Glib::ustring& text, const char* styleClass) {
  auto* label = Gtk::make_managed<Gtk::Label>(text);
  label->set_name(name);
  label->set_justify(Gtk::JUSTIFY_CENTER);
  label->set_line_wrap(true);
  label->get_style_context()->add_class(styleClass);
  return label;
}

}  // namespace

FleetListScreen::FleetListScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_("fleet-bar", tr("fleetTitle", container.read(localeProvider)),
           tr("routeBack", container.read(localeProvider))),
      bell_(container),
      offline_(container),
      stale_(container, ""),
      add_("", fw::ui::ActionButton::Kind::fab, fw::ui::lucide::plus),
      body_(
          container, router, [this] { clearAll(); }, [this] { showBody(); }),
      ref_(container, [this] { build(); }) {
  set_name("fleet-screen");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  bar_.addAction(bell_);
  search_.set_name("fleet-search");
  search_.set_hexpand(true);
  search_.set_icon_from_icon_name("system-search-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  search_.signal_changed().connect(sigc::mem_fun(*this, &FleetListScreen::onSearchChanged));
  // Only the trailing icon clears. Emptying the entry emits its changed signal, so
  // onSearchChanged() updates the query and the icon.
  search_.signal_icon_release().connect([this](Gtk::EntryIconPosition position, const GdkEventButton*) {
    if (position == Gtk::ENTRY_ICON_SECONDARY) search_.set_text("");
  });
  bar_.setBottom(search_);
  add_.set_name("fleet-add");
  add_.set_halign(Gtk::ALIGN_END);
  add_.set_valign(Gtk::ALIGN_END);
  add_.set_margin_end(20);
  add_.set_margin_bottom(20);
  add_.signal_clicked().connect([this] { router_.push(kNewVehicle); });
  slot_.set_vexpand(true);
  overlay_.add(slot_);
  overlay_.add_overlay(add_);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(offline_, Gtk::PACK_SHRINK);
  pack_start(stale_, Gtk::PACK_SHRINK);
  pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // show_all_children() has to run first: GTK skips a widget marked no-show-all together with its
  // insides. From here on build() alone decides whether these parts show, and a later show-all on
  // a parent leaves them as they are.
  for (Gtk::Widget* part : std::initializer_list<Gtk::Widget*>{&search_, &bell_, &stale_, &add_}) {
    part->set_no_show_all(true);
    part->hide();
  }
  // The first showing starts the refresh; leaving and coming back does not start another.
  signal_map().connect([this] {
    if (!refresh_) armRefresh();
  });
  // Runs the first build(), once the widgets it fills and shows are in place.
  ref_.rebuild();
}

FleetListScreen::~FleetListScreen() = default;

Gtk::Widget* FleetListScreen::page(fw::ProviderContainer& container, fw::Router& router) {
  return Gtk::make_managed<FleetListScreen>(container, router);
}

// If the entry held a query, set_text() already runs onSearchChanged(), which clears query_ and
// rebuilds.
void FleetListScreen::clearAll() {
  auto filters = container_.read(fleetFiltersProvider.notifier());
  filters->set(container_.read(fleetFiltersProvider).cleared());
  search_.set_text("");
  query_.clear();
  ref_.rebuild();
}

void FleetListScreen::onSearchChanged() {
  std::string query = fw::trimmedText(search_.get_text().raw());
  if (query.empty())
    search_.unset_icon(Gtk::ENTRY_ICON_SECONDARY);
  else
    search_.set_icon_from_icon_name("edit-clear-symbolic", Gtk::ENTRY_ICON_SECONDARY);
  // Compares trimmed text, so typing a space after "van" gives "van" again and rebuilds nothing.
  if (query == query_) return;
  query_ = std::move(query);
  ref_.rebuild();
}

// A set refresh_ also tells the map handler that the timer was started, so coming back to the page
// adds no second one.
void FleetListScreen::armRefresh() {
  refresh_ = container_.read(fleetTimersProvider)(kPositionRefresh, [this] { refreshPositions(); });
}

void FleetListScreen::refreshPositions() {
  // The organisation is read at each run rather than captured, so the refresh follows a change of
  // organisation.
  container_.invalidate(fleetLocationsProvider(container_.read(validatedOrgIdProvider)));
  armRefresh();
}

// The body is the screen's own and goes back in later; every other view here is managed
// and made anew, so it is released rather than orphaned.
void FleetListScreen::clearSlot() {
  // get_children() returns a list of its own, so removing children inside the loop does not
  // disturb it.
  for (Gtk::Widget* child : slot_.get_children()) {
    if (child == &body_)
      slot_.remove(*child);
    else
      fw::ui::releaseChild(slot_, *child);
  }
}

void FleetListScreen::place(Showing what, Gtk::Widget* content) {
  // A view of the same kind stays in place. Empty is let through because its text can change from
  // one key to another; build() has already turned away an unchanged key.
  if (showing_ == what && what != Showing::empty) return;
  showing_ = what;
  clearSlot();
  slot_.pack_start(*content, Gtk::PACK_EXPAND_WIDGET);
  content->show();
}

void FleetListScreen::showBody() {
  // The body's callback may come after a build() that chose the locked, error or empty view;
  // wantsBody_ is false by then and the slot is left alone.
  if (!wantsBody_ || showing_ == Showing::body) return;
  showing_ = Showing::body;
  clearSlot();
  slot_.pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  body_.show();
}

void FleetListScreen::build() {
  // Cleared first, so that each early return below leaves the body unwanted; only the branch with
  // vehicles sets it again.
  wantsBody_ = false;
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("fleetTitle", language));
  search_.set_placeholder_text(tr("fleetSearch", language));
  const bool mayRead = ref_.watch(hasOrgPermissionProvider("vehicles.read")) ||
                       ref_.watch(hasOrgPermissionProvider("vehicles.read_assigned"));
  // Returns before the vehicles are watched, so without either right this page does not ask for
  // them.
  if (!mayRead) {
    search_.hide();
    bell_.hide();
    offline_.setWanted(false);
    stale_.hide();
    add_.hide();
    auto* locked = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 10);
    locked->set_name("fleet-locked");
    locked->set_valign(Gtk::ALIGN_CENTER);
    auto* lock = Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::lock);
    lock->get_style_context()->add_class("dim-label");
    lock->get_style_context()->add_class("icon-large");
    locked->pack_start(*lock, Gtk::PACK_SHRINK);
    locked->pack_start(*labelOf("fleet-no-permission", tr("fleetNoPermission", language), "title-medium"),
                       Gtk::PACK_SHRINK);
    locked->pack_start(*labelOf("fleet-no-permission-desc", tr("fleetNoPermissionDesc", language), "dim-label"),
                       Gtk::PACK_SHRINK);
    locked->show_all_children();
    // Makes place() accept a locked view over a locked one: its labels hold fixed text, so a
    // change of language needs new ones.
    showing_ = Showing::none;
    place(Showing::locked, locked);
    return;
  }
  search_.show();
  bell_.show();
  offline_.setWanted(true);
  add_.setLabel(tr("vcAdd", language));
  add_.set_visible(canOpenRoute(ref_, kNewVehicle));

  const auto orgId = validatedOrgId(ref_);
  auto vehicles = ref_.watch(vehiclesProvider(orgId));
  // An error beside a value means a reload failed while the earlier list is still held: the list
  // stays, with this notice above it. An error without a value gets the error view, and neither of
  // them the loading view.
  stale_.set_visible(vehicles.hasError() && vehicles.hasValue());
  if (!vehicles.hasValue()) {
    if (vehicles.hasError()) {
      auto* error =
          Gtk::make_managed<LiveError>(container_, [this, orgId] { container_.invalidate(vehiclesProvider(orgId)); });
      error->set_name("fleet-error");
      place(Showing::error, error);
    } else {
      auto* loading = Gtk::make_managed<LiveLoading>(container_);
      loading->set_name("fleet-loading");
      place(Showing::loading, loading);
    }
    return;
  }
  if (!vehicles.requireValue().empty()) {
    // Moved out, not copied: a fleet of thousands is a long list.
    std::vector<ApiVehicle> list = vehicles.hasError() ? vehicles.requireValue() : std::move(vehicles).requireValue();
    // Has to be true before the body reports ready, or showBody() would ignore the call and the
    // loading view would stay.
    wantsBody_ = true;
    body_.update(orgId, std::move(list), query_);
    // A long fleet's first rows take a few turns: the loading view stays until they are in.
    if (body_.ready()) {
      showBody();
    } else if (showing_ != Showing::body && showing_ != Showing::loading) {
      auto* loading = Gtk::make_managed<LiveLoading>(container_);
      loading->set_name("fleet-loading");
      place(Showing::loading, loading);
    }
    return;
  }
  const auto memberships = ref_.watch(orgsProvider);
  // Requires a finished load of the memberships: with no organisation chosen and the memberships
  // still loading, the key is emptyVehicles, and it turns to emptyOrgs once they arrive empty. The
  // hasValue() test also guards the dereference of valueOrNull().
  const bool noOrganisation = (!orgId || orgId->empty()) && memberships.hasValue() && !memberships.isLoading() &&
                              memberships.valueOrNull()->empty();
  const std::string key = noOrganisation ? "emptyOrgs" : "emptyVehicles";
  if (showing_ == Showing::empty && key == emptyKey_) return;
  emptyKey_ = key;
  // Pulled down past its top, the empty list reloads like the body.
  auto* empty = Gtk::make_managed<Gtk::ScrolledWindow>();
  empty->set_name("fleet-empty");
  empty->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  column->set_margin_top(kEmptyGap);
  column->pack_start(*Gtk::make_managed<LiveEmpty>(container_, key), Gtk::PACK_SHRINK);
  empty->add(*column);
  // refresh() is static and is given the container, so a running reload uses neither this page nor
  // its body, only the container.
  reloadWhenPulled(*empty,
                   [this, orgId] { fw::spawn(FleetListBody::refresh(&container_, orgId), "fleet list pull: "); });
  empty->show_all_children();
  place(Showing::empty, empty);
}

}  // namespace app
