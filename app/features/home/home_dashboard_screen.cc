/*
 * Shows the fleet at a glance: counters, papers, a small map, activity and shortcuts. The content
 * widgets are members, assembled once by buildContent and then refilled by showContent, while the
 * loading, error and empty views are made when needed. build watches the language, the vehicles
 * and their positions, picks one view and hands it to place. Fields such as shownMarkers_ and
 * shownRows_ remember what is on screen, so that an unchanged map or activity list is left alone.
 * While the screen is unmapped, content updates are put off until on_map.
 */
#include "features/home/home_dashboard_screen.h"

#include <router/router.h>
#include <state/state.h>
#include <ui/lucide.h>
#include <ui/release_child.h>

#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/plural.h"
#include "base/i18n/tr.h"
#include "components/btp_eyebrow.h"
#include "components/fixed_style.h"
#include "components/live_empty.h"
#include "components/live_loading.h"
#include "components/role_aware_error.h"
#include "components/theme/kavri_colors.h"
#include "components/vehicle_mini_map.h"
#include "data/fleet/fleet_providers.h"
#include "data/orgs/org_providers.h"
#include "data/orgs/validated_org_id.h"
#include "data/tracking/location_providers.h"
#include "features/documents/papers_to_renew_home_line.h"
#include "features/home/dashboard_status_chip.h"
#include "features/home/named_line.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kVehicles = "/vehicles";
constexpr const char* kMap = "/map";
constexpr const char* kNewInstallation = "/more/installations/new";
constexpr const char* kDash = "—";
constexpr int kPadding = 16;

// Keeps unknown apart from none: no value gives the dash, a count of 0 gives "0".
std::string countText(const std::optional<int>& count) { return count ? std::to_string(*count) : kDash; }

void startLabel(Gtk::Label& label, const std::string& name) {
  label.set_name(name);
  label.set_halign(Gtk::ALIGN_START);
  label.set_xalign(0);
  label.set_line_wrap(true);
}

// A tappable card of the vehicle activity: the truck label over its subtitle, the chip at
// the end.
Gtk::Button* activityCard(const ActivityRow& row, const std::string& language, std::function<void()> tap) {
  auto* card = Gtk::make_managed<Gtk::Button>();
  card->set_name("home-activity-" + row.vehicleId);
  card->set_relief(Gtk::RELIEF_NONE);
  card->get_style_context()->add_class("card");
  // Read before the action is moved into the click handler further down, which leaves tap in an
  // unspecified state.
  card->set_can_focus(static_cast<bool>(tap));
  auto* line = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 12);
  auto* texts = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
  texts->set_hexpand(true);
  auto* title = &namedLine(card->get_name() + "-title", row.title, "title-small");
  title->set_line_wrap(false);
  title->set_ellipsize(Pango::ELLIPSIZE_END);
  texts->pack_start(*title, Gtk::PACK_SHRINK);
  texts->pack_start(namedLine(card->get_name() + "-subtitle", row.subtitle, "dim-label"), Gtk::PACK_SHRINK);
  line->pack_start(*texts, Gtk::PACK_EXPAND_WIDGET);
  auto* chip = Gtk::make_managed<DashboardStatusChip>(tr(chipKeyOf(row.chip), language), row.chip);
  chip->set_name(card->get_name() + "-chip");
  line->pack_end(*chip, Gtk::PACK_SHRINK);
  line->set_margin_top(10);
  line->set_margin_bottom(10);
  line->set_margin_start(12);
  line->set_margin_end(12);
  card->add(*line);
  if (tap) card->signal_clicked().connect(std::move(tap));
  card->show_all();
  return card;
}

}  // namespace

HomeDashboardScreen::HomeDashboardScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_("home-bar", tr("myFleet", container.read(localeProvider)), tr("routeBack", container.read(localeProvider))),
      bell_(container),
      offline_(container),
      stale_(container, ""),
      availability_(container, kAvailabilityRows),
      liveMap_("", fw::ui::ActionButton::Kind::filled, fw::ui::lucide::map),
      addDevice_("", fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::plus),
      ref_(container, [this] { build(); }) {
  set_name("home-dashboard");
  bar_.showBack(false);
  bar_.addAction(bell_);
  slot_.set_vexpand(true);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(offline_, Gtk::PACK_SHRINK);
  pack_start(stale_, Gtk::PACK_SHRINK);
  pack_start(slot_, Gtk::PACK_EXPAND_WIDGET);
  // Fills the scroller without placing it; build puts it in the slot once there are vehicles to
  // show.
  buildContent();
  show_all_children();
  // Set only after show_all_children, which thus shows the inside of the banner too. From here on
  // its visibility is up to build.
  stale_.set_no_show_all(true);
  stale_.hide();
  ref_.rebuild();
}

// The scroller has a parent only while the content view is up; under the other views there is
// nothing to take out.
HomeDashboardScreen::~HomeDashboardScreen() {
  // The content is the screen's own: out of the slot before the members go.
  if (scroller_.get_parent()) slot_.remove(scroller_);
}

void HomeDashboardScreen::buildContent() {
  scroller_.set_name("home-content");
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  column_.set_margin_top(kPadding);
  column_.set_margin_bottom(kPadding);
  column_.set_margin_start(kPadding);
  column_.set_margin_end(kPadding);

  startLabel(unavailable_, "home-positions-unavailable");
  applyFixedStyle(unavailable_, "* { color: " + KavriColors::alertRed.css() +
                                    "; background-color: " + KavriColors::alertRed.withAlpha(10).css() +
                                    "; border-radius: 10px; padding: 10px 12px; font-weight: 600; }");
  // Overrides the start alignment from startLabel, so that the tinted background spans the whole
  // column.
  unavailable_.set_halign(Gtk::ALIGN_FILL);

  brand_.set_name("home-brand");
  brandName_.set_text("TOLBRENN");
  brandName_.set_halign(Gtk::ALIGN_START);
  applyFixedStyle(brandName_, "* { color: " + KavriColors::accentOrange.css() +
                                  "; font-size: 20pt; font-weight: 900; letter-spacing: 2px; }");
  startLabel(brandTag_, "home-brand-tag");
  brandTag_.get_style_context()->add_class("title-small");
  startLabel(brandSubtitle_, "home-brand-subtitle");
  brandSubtitle_.get_style_context()->add_class("dim-label");
  brand_.pack_start(brandName_, Gtk::PACK_SHRINK);
  brand_.pack_start(brandTag_, Gtk::PACK_SHRINK);
  brand_.pack_start(brandSubtitle_, Gtk::PACK_SHRINK);

  overview_.set_name("home-overview");
  overview_.pack_start(eyebrowSlot_, Gtk::PACK_SHRINK);
  firstRow_.set_homogeneous(true);
  secondRow_.set_homogeneous(true);
  firstRow_.pack_start(total_, Gtk::PACK_EXPAND_WIDGET);
  firstRow_.pack_start(online_, Gtk::PACK_EXPAND_WIDGET);
  secondRow_.pack_start(moving_, Gtk::PACK_EXPAND_WIDGET);
  secondRow_.pack_start(offlineCount_, Gtk::PACK_EXPAND_WIDGET);

  papers_.set_name("home-papers");
  papers_.pack_start(*Gtk::make_managed<PapersToRenewHomeLine>(container_, router_), Gtk::PACK_SHRINK);

  noTracker_.set_name("home-no-tracker");
  noTracker_.set_relief(Gtk::RELIEF_NONE);
  noTracker_.get_style_context()->add_class("card");
  startLabel(noTrackerText_, "home-no-tracker-text");
  noTrackerText_.set_margin_top(12);
  noTrackerText_.set_margin_bottom(12);
  noTrackerText_.set_margin_start(12);
  noTrackerText_.set_margin_end(12);
  noTracker_.add(noTrackerText_);
  // Connected once, with the action looked up at click time. showNoTracker swaps noTrackerTap_ at
  // every update; connecting there instead would add one more handler each time, and one click
  // would then run them all.
  noTracker_.signal_clicked().connect([this] {
    if (noTrackerTap_) noTrackerTap_();
  });

  map_.set_name("home-map");
  fleetMap_.set_name("home-fleet-map");
  fleetMap_.set_relief(Gtk::RELIEF_NONE);
  fleetMapTitle_.set_hexpand(true);
  fleetMapTitle_.set_halign(Gtk::ALIGN_START);
  fleetMapTitle_.get_style_context()->add_class("title-small");
  fleetMapAll_.get_style_context()->add_class("accent");
  fleetMapRow_.pack_start(fleetMapTitle_, Gtk::PACK_EXPAND_WIDGET);
  fleetMapRow_.pack_end(fleetMapAll_, Gtk::PACK_SHRINK);
  fleetMap_.add(fleetMapRow_);
  fleetMap_.signal_clicked().connect([this] { openRoute(container_, router_, kMap); });
  map_.pack_start(mapSlot_, Gtk::PACK_SHRINK);
  map_.pack_start(fleetMap_, Gtk::PACK_SHRINK);

  startLabel(activityTitle_, "home-activity-title");
  activityTitle_.get_style_context()->add_class("title-medium");
  activity_.set_name("home-activity");

  buttons_.set_name("home-buttons");
  buttons_.set_homogeneous(true);
  liveMap_.set_name("home-live-map");
  addDevice_.set_name("home-add-device");
  liveMap_.signal_clicked().connect([this] { openRoute(container_, router_, kMap); });
  addDevice_.signal_clicked().connect([this] { openRoute(container_, router_, kNewInstallation); });
  buttons_.pack_start(liveMap_, Gtk::PACK_EXPAND_WIDGET);
  buttons_.pack_start(addDevice_, Gtk::PACK_EXPAND_WIDGET);

  column_.pack_start(availability_, Gtk::PACK_SHRINK);
  column_.pack_start(unavailable_, Gtk::PACK_SHRINK);
  column_.pack_start(brand_, Gtk::PACK_SHRINK);
  column_.pack_start(overview_, Gtk::PACK_SHRINK);
  column_.pack_start(firstRise_, Gtk::PACK_SHRINK);
  column_.pack_start(secondRise_, Gtk::PACK_SHRINK);
  column_.pack_start(papers_, Gtk::PACK_SHRINK);
  column_.pack_start(noTracker_, Gtk::PACK_SHRINK);
  column_.pack_start(map_, Gtk::PACK_SHRINK);
  column_.pack_start(activityTitle_, Gtk::PACK_SHRINK);
  column_.pack_start(activity_, Gtk::PACK_SHRINK);
  column_.pack_start(buttons_, Gtk::PACK_SHRINK);
  scroller_.add(column_);
  // Shown in full first, so that the children of the parts below are visible too. The parts are
  // then hidden and kept out of show_all until an update decides on them; for noTracker_ a later
  // set_visible(true) is enough to bring up its text as well.
  scroller_.show_all();
  for (Gtk::Widget* part :
       std::initializer_list<Gtk::Widget*>{&unavailable_, &noTracker_, &fleetMap_, &buttons_, &liveMap_, &addDevice_}) {
    part->set_no_show_all(true);
    part->hide();
  }
}

// An empty function stands for "may not open", which showNoTracker uses to try another route. The
// lambda keeps the pointer, not a copy of the text, so a route passed in has to live as long as
// the action, as the constants above do.
std::function<void()> HomeDashboardScreen::tapTo(const char* route) {
  if (!canOpenRoute(ref_, route)) return {};
  return [this, route] { openRoute(container_, router_, route); };
}

void HomeDashboardScreen::place(Showing what, Gtk::Widget* view) {
  showing_ = what;
  for (Gtk::Widget* child : slot_.get_children()) {
    // The scroller is a member that is shown again later, so it is merely taken out. The other
    // views were made for one showing and are given up through releaseChild.
    if (child == &scroller_)
      slot_.remove(*child);
    else
      fw::ui::releaseChild(slot_, *child);
  }
  slot_.pack_start(*view, Gtk::PACK_EXPAND_WIDGET);
  view->show();
}

// The base class goes first because it marks the widget as mapped; build asks get_mapped() and
// would otherwise put the update off once more.
void HomeDashboardScreen::on_map() {
  Gtk::Box::on_map();
  if (contentWaits_) ref_.rebuild();
}

void HomeDashboardScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("myFleet", language));
  // The bar shows its actions as they are added; the bell keeps to the user's rights.
  bell_.set_visible(canOpenRoute(ref_, AlertsBellAction::kRoute));
  const auto orgId = validatedOrgId(ref_);
  const auto vehicles = ref_.watch(vehiclesProvider(orgId));
  const auto list = vehicles.valueOrNull();
  // An error beside a list keeps that list on screen under the banner; an error without one gets
  // the error view below instead.
  stale_.set_visible(vehicles.hasError() && list.has_value());
  if (!list) {
    if (vehicles.hasError()) {
      if (showing_ == Showing::error) return;
      auto* error = Gtk::make_managed<RoleAwareError>(
          container_, vehicles.exception(), [this, orgId] { container_.invalidate(vehiclesProvider(orgId)); });
      error->set_name("home-error");
      place(Showing::error, error);
    } else if (showing_ != Showing::loading) {
      auto* loading = Gtk::make_managed<LiveLoading>(container_);
      loading->set_name("home-loading");
      place(Showing::loading, loading);
    }
    return;
  }
  if (list->empty()) {
    // Having no organisation has to be certain: no id, and a membership list that has arrived, is
    // not reloading and is empty. While the memberships still load, the text is "emptyVehicles".
    const auto memberships = ref_.watch(orgsProvider);
    const bool noOrganisation = (!orgId || orgId->empty()) && memberships.hasValue() && !memberships.isLoading() &&
                                memberships.valueOrNull()->empty();
    const std::string key = noOrganisation ? "emptyOrgs" : "emptyVehicles";
    // The empty view has two texts, so the key is compared as well as the kind of view.
    if (showing_ == Showing::empty && key == emptyKey_) return;
    emptyKey_ = key;
    auto* empty = Gtk::make_managed<LiveEmpty>(container_, key);
    empty->set_name("home-empty");
    place(Showing::empty, empty);
    return;
  }
  const auto locations = ref_.watch(fleetLocationsProvider(orgId));
  // Under another tab the content waits: the live positions change every few seconds,
  // and laying out a screen that nobody sees only costs the processor. It is brought up
  // to date when the screen shows again.
  contentWaits_ = showing_ == Showing::content && !get_mapped();
  // The first content is built even while unmapped, since showing_ is not yet content; only later
  // updates wait.
  if (contentWaits_) return;
  // Three cases reach showContent: positions that are held go in as they are, even beside an
  // error; still loading gives an empty set; an error with nothing held gives null, which marks
  // the positions as unavailable. The pointer refers to locals of this function, so it must not be
  // kept after the call.
  const auto held = locations.valueOrNull();
  const FleetLocations none;
  const bool unavailable = locations.hasError() && !held;
  showContent(*list, unavailable ? nullptr : (held ? &*held : &none), language);
  // Placed only when another view was up, and after it has been filled. Placing it every time
  // would take the scroller out and put it back at each new position.
  if (showing_ != Showing::content) place(Showing::content, &scroller_);
}

void HomeDashboardScreen::showContent(const std::vector<ApiVehicle>& vehicles, const FleetLocations* locations,
                                      const std::string& language) {
  unavailable_.set_text(tr("dashPositionsUnavailable", language));
  unavailable_.set_visible(!locations);
  brandTag_.set_text(tr("brandTag", language));
  brandSubtitle_.set_text(tr("brandSubtitle", language));
  // The eyebrow gets its text when it is made, so a change of language replaces it. The labels
  // around it are simply rewritten at each update.
  if (language != shownLanguage_) {
    shownLanguage_ = language;
    for (Gtk::Widget* child : eyebrowSlot_.get_children()) fw::ui::releaseChild(eyebrowSlot_, *child);
    eyebrowSlot_.pack_start(*Gtk::make_managed<BtpEyebrow>(tr("homeOverview", language)), Gtk::PACK_SHRINK);
    eyebrowSlot_.show_all();
  }
  const FleetCounters counters = fleetCountersOf(vehicles, locations);
  showCounters(counters, language);
  showNoTracker(counters.withoutTracker, language);
  showMap(dashboardMarkersOf(vehicles, locations), !locations, language);
  activityTitle_.set_text(tr("activity", language));
  showActivity(activityRowsOf(vehicles, locations, ref_.watch(orgTimezoneProvider), language), language);
  showButtons(language);
}

void HomeDashboardScreen::showCounters(const FleetCounters& counters, const std::string& language) {
  // Asked for again at each update, so that a change of rights reaches the counters.
  auto toVehicles = tapTo(kVehicles);
  auto toMap = tapTo(kMap);
  total_.update(std::to_string(counters.total), tr("kpiTotal", language), toVehicles);
  online_.update(countText(counters.online), tr("kpiOnline", language), toVehicles);
  moving_.update(countText(counters.moving), tr("kpiMoving", language), toMap);
  offlineCount_.update(countText(counters.offline), tr("kpiOffline", language), toMap);
}

void HomeDashboardScreen::showNoTracker(int count, const std::string& language) {
  noTracker_.set_visible(count > 0);
  noTrackerText_.set_text(pluralText("homeNoTracker", count, language));
  // Prefers the installation page and falls back to the vehicle list; a member who may open
  // neither gets a card without focus or action.
  auto tap = tapTo(kNewInstallation);
  if (!tap) tap = tapTo(kVehicles);
  noTracker_.set_can_focus(static_cast<bool>(tap));
  noTrackerTap_ = std::move(tap);
}

void HomeDashboardScreen::showMap(const std::vector<DashboardMarker>& markers, bool unavailable,
                                  const std::string& language) {
  fleetMapTitle_.set_text(tr("fleetMap", language));
  fleetMapAll_.set_text(tr("viewAll", language));
  fleetMap_.set_visible(canOpenRoute(ref_, kMap));
  // A map that shows the same markers stays, so that a rebuild does not reload its tiles.
  if (!markers.empty() && shownMarkers_ == markers) return;
  // With no markers this is reached every time, so that the line below follows both the language
  // and whether the positions are unavailable.
  shownMarkers_ = markers;
  for (Gtk::Widget* child : mapSlot_.get_children()) fw::ui::releaseChild(mapSlot_, *child);
  if (markers.empty()) {
    const char* key = unavailable ? "dashPositionsUnavailable" : "emptyLocation";
    mapSlot_.pack_start(namedLine("home-map-line", tr(key, language), "dim-label"), Gtk::PACK_SHRINK);
  } else {
    VehicleMiniMap::Inputs inputs;
    // The first marker is the centre, not the middle of them all: with markers at (48, 7) and (50,
    // 9) the map is centred on (48, 7).
    inputs.center = {markers.front().latitude, markers.front().longitude};
    for (const DashboardMarker& m : markers) inputs.markers.push_back({m.latitude, m.longitude, m.live});
    inputs.height = kMapHeight;
    inputs.zoom = kMapZoom;
    mapSlot_.pack_start(*Gtk::make_managed<VehicleMiniMap>(container_, std::move(inputs)), Gtk::PACK_SHRINK);
  }
  mapSlot_.show_all();
}

void HomeDashboardScreen::showActivity(std::vector<ActivityRow> rows, const std::string& language) {
  const bool taps = canOpenRoute(ref_, kVehicles);
  // Both the rows and the right are compared: the cards take their click action when they are
  // made, so gaining the right with the same rows still has to remake them.
  if (shownRows_ == rows && activityTaps_ == taps) return;
  activityTaps_ = taps;
  for (Gtk::Widget* child : activity_.get_children()) fw::ui::releaseChild(activity_, *child);
  for (const ActivityRow& row : rows) {
    std::function<void()> tap;
    // A row whose id gives an empty route keeps its card but gets no click action.
    const std::string target = recordRoute("/vehicles/", row.vehicleId);
    if (taps && !target.empty()) tap = [this, target] { openRoute(container_, router_, target); };
    activity_.pack_start(*activityCard(row, language, std::move(tap)), Gtk::PACK_SHRINK);
  }
  // Moved last, as the loop above still reads the rows.
  shownRows_ = std::move(rows);
}

void HomeDashboardScreen::showButtons(const std::string& language) {
  const bool map = canOpenRoute(ref_, kMap);
  const bool install = canOpenRoute(ref_, kNewInstallation);
  liveMap_.setLabel(tr("liveMapBtn", language));
  addDevice_.setLabel(tr("addDeviceBtn", language));
  liveMap_.set_visible(map);
  addDevice_.set_visible(install);
  // The box goes when both buttons are hidden. With one of them visible, that one fills the row,
  // as a homogeneous box shares its width among its visible children.
  buttons_.set_visible(map || install);
}

}  // namespace app
