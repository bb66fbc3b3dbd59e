/*
 * Builds the read-only detail sheets for two kinds of site. The plain fields are filled once in
 * the constructors from the site passed in, and later changes to that site do not reach an open
 * sheet. The construction sheet adds two live blocks, each with its own widget ref that watches
 * the language and one provider for the site's id. Each block's build goes through the same
 * stages: loading or error, then an empty text, then a capped list. Actions that leave a sheet
 * close its modal layer before the next screen is opened.
 */
#include "features/sites/site_detail_sheets.h"

#include <gtkmm/label.h>
#include <router/router.h>
#include <ui/action_button.h>
#include <ui/icon.h>
#include <ui/lucide.h>
#include <ui/progress_line.h>
#include <ui/window_host.h>

#include <charconv>

#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_error.h"
#include "components/modal_closed.h"
#include "components/site_sheet_kit.h"
#include "components/wrapped_label.h"
#include "data/concrete/concrete_labels.h"
#include "data/orgs/org_providers.h"
#include "data/sites/site_providers.h"
#include "features/sites/copy_site_pin.h"
#include "features/sites/site_create_sheets.h"
#include "features/sites/site_mission_row.h"
#include "navigation/router/route_opening.h"
#include "navigation/router/router_provider.h"

namespace app {

namespace {

constexpr const char* kGreyText = "label { color: #94A3B8; font-size: 13px; }";

// Only an empty name falls back to the general title; a name made of spaces is shown as it stands.
std::string titleOf(const std::string& name, const std::string& language) {
  return name.empty() ? tr("sitesDetail", language) : name;
}

// The permission is read once, while the sheet is being built, so a change made later does not add
// or remove buttons on a sheet that is already open.
bool mayManageSites(fw::ProviderContainer& container) {
  return container.read(hasOrgPermissionProvider(std::string("sites.manage")));
}

// "Edit site": closes `sheet` and opens `editor` (a managed widget) over the screen below.
Gtk::Widget& editButton(Gtk::Widget& sheet, const std::string& language, std::function<Gtk::Widget&()> editor) {
  // The click handler keeps a reference to `sheet`, so the button has to live inside that sheet.
  // `editor` is called on the click, not here, so the edit form is built only when somebody asks
  // for it.
  auto& button = *Gtk::make_managed<fw::ui::ActionButton>(tr("w9oSiteEdit", language),
                                                          fw::ui::ActionButton::Kind::outlined, fw::ui::lucide::pencil);
  button.set_name("site-edit");
  button.set_margin_top(8);
  button.signal_clicked().connect([&sheet, editor = std::move(editor)] {
    // The host is looked up before the layer closes, because it is found through `sheet`, which
    // leaves its window on closing. Without a host nothing happens and the sheet stays open.
    fw::ui::WindowHost* host = fw::ui::WindowHost::of(sheet);
    if (!host) return;
    if (auto* layer = enclosingModal(sheet)) layer->close();
    showSiteSheet(*host, editor());
  });
  return button;
}

// `key` is a translation key, not the text to show.
Gtk::Label& sectionTitle(const std::string& key, const std::string& language) {
  auto& label = *Gtk::make_managed<Gtk::Label>(tr(key, language));
  label.set_xalign(0);
  label.set_margin_top(14);
  applyFixedStyle(label, "label { color: #FFFFFF; font-weight: 700; font-size: 15px; }");
  return label;
}

// Each call makes a new line, because a GTK widget can have only one parent and both blocks may be
// loading at once.
Gtk::Widget& thinProgress() {
  auto& line = *Gtk::make_managed<fw::ui::ProgressLine>();
  line.set_name("site-block-loading");
  return line;
}

}  // namespace

// A block still loading shows a thin progress line; a failed one the error view inside
// the block, whose retry runs `retry`. True when the block shows either.
template <class Value>
bool ConstructionSiteDetailSheet::showUnsettled(ViewSlot& slot, const Value& value, std::function<void()> retry) {
  // The value is tested first, so a state that holds both a value and an error still shows the
  // value. With neither, the block counts as loading.
  if (value.hasValue()) return false;
  if (value.hasError())
    slot.display(*Gtk::make_managed<LiveError>(container_, std::move(retry)), false);
  else
    slot.display(thinProgress(), false);
  // True tells the caller to stop, which keeps it from calling requireValue on a state that has no
  // value.
  return true;
}

// An empty or unknown status reads as active, and so does "Inactive" with a capital, because the
// comparison is exact.
std::string siteStatusLabel(const std::string& status, const std::string& language) {
  return tr(status == "inactive" ? "sitesStatus_inactive" : "sitesStatus_active", language);
}

// std::to_chars ignores the locale, so the decimal mark is a point in every language. The shortest
// text of a double needs far fewer than 64 characters.
std::string siteVolumeText(double volumeM3) {
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, volumeM3);
  std::string number(text, written.ptr);
  // A whole number comes out without a point, so 12 becomes "12" and then "12.0", while 12.5 stays
  // "12.5". Finding "e" or "n" leaves exponents, "inf" and "nan" without a meaningless ".0".
  if (number.find_first_of(".eEn") == std::string::npos) number += ".0";
  // The isolate marks keep the number before its unit when the line sits in right-to-left text.
  return "\u2066" + number + " m3\u2069";
}

CompanySiteDetailSheet::CompanySiteDetailSheet(fw::ProviderContainer& container, const CompanySite& site)
    : OpsSheet(container, titleOf(site.name, container.read(localeProvider)), {}) {
  set_name("company-site-sheet");
  const std::string language = container.read(localeProvider);
  const auto field = [&](const char* key, const std::optional<std::string>& value) {
    addChild(*Gtk::make_managed<SiteDetailField>(key, value, language));
  };
  field("sitesType", siteTypeLabel(site.type, language));
  field("sitesStatus", siteStatusLabel(site.status, language));
  field("sitesAddress", site.address);
  field("sitesCoords", siteCoordsLine(site.latitude, site.longitude));
  // The count is turned into text even when it is zero, so a site without vehicles passes "0"
  // rather than no value.
  field("sitesVehicles", std::to_string(site.vehicleCount));
  field("sitesNotes", site.notes);
  if (mayManageSites(container)) {
    // `site` is captured by copy because the click comes after the constructor has returned, when
    // the caller's object may be gone. The container is captured by reference, hence the lifetime
    // rule on the constructor.
    addChild(editButton(*this, language, [&container, site]() -> Gtk::Widget& {
      return *Gtk::make_managed<CompanySiteCreateSheet>(container, site.organizationId, site);
    }));
  }
  show_all_children();
}

// The two refs are declared after the slots and `siteId_`, so they are destroyed first, while
// everything their callbacks use still exists. Keep that order when adding members.
ConstructionSiteDetailSheet::ConstructionSiteDetailSheet(fw::ProviderContainer& container, const ConstructionSite& site)
    : OpsSheet(container, titleOf(site.name, container.read(localeProvider)), {}),
      container_(container),
      siteId_(site.id),
      missionsRef_(container, [this] { buildMissions(); }),
      vehiclesRef_(container, [this] { buildVehicles(); }) {
  set_name("construction-site-sheet");
  const std::string language = container.read(localeProvider);
  const auto field = [&](const char* key, const std::optional<std::string>& value) {
    addChild(*Gtk::make_managed<SiteDetailField>(key, value, language));
  };
  field("sitesStatus", siteStatusLabel(site.status, language));
  field("sitesReference", site.reference);
  field("sitesAddress", site.address);
  // A site without a pin is missing from the maps: the sheet says so.
  field("sitesCoords", siteCoordsLine(site.latitude, site.longitude).value_or(tr("sitesNotOnMap", language)));
  field("sitesContact", site.contactName);
  field("sitesContactPhone", site.contactPhone);
  field("prodClientName", site.customerName);
  // siteVolumeText takes a plain number, so the optional is tested before it is read; a site
  // without an ordered volume gets no line.
  if (site.requestedVolumeM3) field("planField_requestedVolumeM3", siteVolumeText(*site.requestedVolumeM3));
  field("sitesNotes", site.notes);
  if (mayManageSites(container)) {
    addChild(editButton(*this, language, [&container, site]() -> Gtk::Widget& {
      return *Gtk::make_managed<ConstructionSiteCreateSheet>(container, site.organizationId, std::nullopt, site);
    }));
    // This tests whether the coordinates are present, not their values, so a latitude of 0 on the
    // equator still offers the copy.
    if (site.latitude && site.longitude) addChild(*Gtk::make_managed<CopySitePinButton>(container, site.id));
  }
  // The titles are added to the sheet itself, outside the slots, so they stay in place whatever
  // the block below them is showing.
  addChild(sectionTitle("sitesLinkedMissions", language));
  missions_.set_name("site-missions-block");
  addChild(missions_);
  addChild(sectionTitle("sitesVehiclesSeen", language));
  vehicles_.set_name("site-vehicles-block");
  addChild(vehicles_);
  show_all_children();
  // The first builds come last, when both slots are already in the sheet. They run after
  // show_all_children, so each build has to show its own content.
  missionsRef_.rebuild();
  vehiclesRef_.rebuild();
}

ConstructionSiteDetailSheet::~ConstructionSiteDetailSheet() = default;

// Runs from the constructor and again when something watched through `missionsRef_` changes. Each
// run builds a fresh column and hands it to the slot instead of updating the old rows.
void ConstructionSiteDetailSheet::buildMissions() {
  const std::string language = missionsRef_.watch(localeProvider);
  const auto missions = missionsRef_.watch(siteMissionsProvider(siteId_));
  // The retry invalidates only the missions of this site, so the vehicles block is not reloaded
  // with it.
  if (showUnsettled(missions_, missions, [this] { container_.invalidate(siteMissionsProvider(siteId_)); })) return;
  const auto& list = missions.requireValue();
  if (list.empty()) return missions_.display(wrappedLabel(tr("sitesNoMissions", language), kGreyText), false);
  // A row opens its mission only for a user who may open the missions.
  std::shared_ptr<fw::Router> router = container_.read(routerProvider);
  // Without a router the rows are still listed, just with nothing to open.
  const bool mayOpen = router && canOpenRoute(missionsRef_, "/missions");
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  // Both limits apply: 3 missions give 3 rows, and 25 give the first 10 in the order the provider
  // returned them.
  for (std::size_t i = 0; i < list.size() && i < kMissionsShown; ++i) {
    const Mission& mission = list[i];
    // `tap` stays empty when the user may not open missions or the id gives no route, and the row
    // then ignores clicks.
    std::function<void()> tap;
    const std::string route = recordRoute("/missions/", mission.id);
    if (mayOpen && !route.empty()) {
      // The router is held by shared pointer and the route by copy, since both are used long after
      // this build ends. The layer closes before the push so that the mission does not open with
      // this sheet still above it.
      tap = [this, router, route] {
        if (auto* layer = enclosingModal(*this)) layer->close();
        router->push(route);
      };
    }
    column.pack_start(*Gtk::make_managed<SiteMissionRow>(mission, language, std::move(tap)), Gtk::PACK_SHRINK);
  }
  // Widgets in GTK 3 start hidden, and this column is made after the sheet's own show call or on a
  // later rebuild.
  column.show_all();
  missions_.display(column, false);
}

// Follows the same path as buildMissions but through its own ref, so a change in the visits leaves
// the mission rows alone. These rows are plain boxes and cannot be tapped.
void ConstructionSiteDetailSheet::buildVehicles() {
  const std::string language = vehiclesRef_.watch(localeProvider);
  const auto visits = vehiclesRef_.watch(siteVehiclesProvider(siteId_));
  if (showUnsettled(vehicles_, visits, [this] { container_.invalidate(siteVehiclesProvider(siteId_)); })) return;
  const auto& list = visits.requireValue();
  if (list.empty()) return vehicles_.display(wrappedLabel(tr("sitesNoVehicles", language), kGreyText), false);
  auto& column = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  // Stops at the end of the list or at kVisitsShown, whichever comes first.
  for (std::size_t i = 0; i < list.size() && i < kVisitsShown; ++i) {
    const SiteVehicleVisit& visit = list[i];
    auto& row = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_HORIZONTAL, 10);
    row.set_name("site-visit-" + visit.id);
    row.pack_start(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::truck), Gtk::PACK_SHRINK);
    auto& texts = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 2);
    auto& label = *Gtk::make_managed<Gtk::Label>(visit.label());
    label.set_name("site-visit-label");
    label.set_xalign(0);
    applyFixedStyle(label, "label { color: #FFFFFF; font-weight: 600; }");
    texts.pack_start(label, Gtk::PACK_SHRINK);
    auto& when = wrappedLabel(formatPlanTime(vehiclesRef_, visit.lastMissionAt), kGreyText);
    when.set_name("site-visit-time");
    texts.pack_start(when, Gtk::PACK_SHRINK);
    // The texts take the spare width while the truck icon keeps its natural size.
    row.pack_start(texts, Gtk::PACK_EXPAND_WIDGET);
    column.pack_start(row, Gtk::PACK_SHRINK);
  }
  column.show_all();
  vehicles_.display(column, false);
}

}  // namespace app
