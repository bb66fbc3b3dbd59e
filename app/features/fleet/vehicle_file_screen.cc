#include "features/fleet/vehicle_file_screen.h"

#include <router/router.h>
#include <state/state.h>
#include <ui/lucide.h>

#include "components/ops_app_bar.h"
#include "components/role_locked_view.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "navigation/router/route_opening.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/vehicle_file_providers.h"
#include "data/orgs/org_providers.h"
#include "features/fleet/vehicle_file_tabs.h"

namespace app {

namespace {

struct SectionRow {
  const char* titleKey;
  char32_t icon;
  Gtk::Widget& (*content)(fw::ProviderContainer&, std::string vehicleId, std::optional<std::string> orgId);
};

const SectionRow kSections[] = {
    {"vfTabSpecs", fw::ui::lucide::info, vehicleSpecsTab},
    {"vfTabInspections", fw::ui::lucide::clipboardList, vehicleInspectionsTab},
    {"vfTabOdometer", fw::ui::lucide::gauge, vehicleOdometerTab},
    {"vfTabStatus", fw::ui::lucide::activity, vehicleStatusTab},
};

}  // namespace

VehicleFileScreen::VehicleFileScreen(fw::ProviderContainer& container, fw::Router& router, std::string vehicleId)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      vehicleId_(std::move(vehicleId)),
      bar_(opsAppBar("vehicle-file-bar", tr("vfTitle", container.read(localeProvider)),
                     OpsAppBarParts{{}, nullptr, &barBottom_, tr("routeBack", container.read(localeProvider))})),
      body_("vehicle-file", barBottom_, [this] { ref_.rebuild(); }),
      ref_(container, [this] { build(); }) {
  set_name("vehicle-file-screen");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  barBottom_.show();
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  bar_.show();
  body_.show();
  ref_.rebuild();
}

VehicleFileScreen::~VehicleFileScreen() = default;

std::vector<FileSection> VehicleFileScreen::sections(const std::string& language) {
  const std::optional<std::string> orgId = container_.read(effectiveOrgIdProvider);
  std::vector<FileSection> sections;
  for (const SectionRow& row : kSections) {
    FileSection section;
    section.title = tr(row.titleKey, language);
    section.icon = row.icon;
    section.content = [container = &container_, id = vehicleId_, orgId, content = row.content]() -> Gtk::Widget& {
      return content(*container, id, orgId);
    };
    sections.push_back(std::move(section));
  }
  return sections;
}

void VehicleFileScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  const bool readable = ref_.watch(canReadVehicleFileProvider);
  const std::optional<std::string> orgId = ref_.watch(effectiveOrgIdProvider);
  std::string title;
  const fw::AsyncValue<std::vector<ApiVehicle>> vehicles = ref_.watch(vehiclesProvider(orgId));
  if (vehicles.hasValue())
    for (const ApiVehicle& vehicle : vehicles.requireValue())
      if (vehicle.id == vehicleId_) title = vehicle.displayName();
  bar_.setTitle(title.empty() ? tr("vfTitle", language) : title);

  Layout layout;
  layout.readable = readable;
  layout.wide = body_.wide().value_or(true);
  layout.language = language;
  layout.orgId = orgId;
  if (shown_ == layout) return;
  shown_ = layout;
  layOut(layout);
}

void VehicleFileScreen::layOut(const Layout& layout) {
  if (!layout.readable) return body_.showLocked(*Gtk::make_managed<RoleLockedView>(container_));
  if (!layout.wide) return body_.showCards(router_, container_, sections(layout.language), nullptr);
  std::vector<std::string> keys;
  for (const SectionRow& row : kSections) keys.emplace_back(row.titleKey);
  body_.showTabs(sections(layout.language), keys, nullptr);
}

}  // namespace app
