#include "features/fleet/driver_file_screen.h"

#include <router/router.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/color.h>
#include <ui/lucide.h>

#include "components/fixed_style.h"
#include "components/ops_app_bar.h"
#include "components/role_locked_view.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "navigation/router/route_opening.h"
#include "data/fleet/driver_file_providers.h"
#include "data/orgs/org_providers.h"
#include "features/fleet/driver_assignments_tab.h"
#include "features/fleet/driver_availability_tab.h"
#include "features/fleet/driver_documents_tab.h"
#include "features/fleet/driver_file_header.h"
#include "features/fleet/driver_header.h"
#include "features/fleet/driver_incidents_tab.h"
#include "features/fleet/driver_record_tabs.h"

namespace app {

namespace {

constexpr fw::ui::Color kAccountGrey = fw::ui::Color::rgb(0x94A3B8);

// The incidents offer the vehicles of the organisation shown when the section opens.
Gtk::Widget& incidentsSection(fw::ProviderContainer& container, std::string driverId) {
  return incidentsTab(container, std::move(driverId), container.read(effectiveOrgIdProvider));
}

struct SectionRow {
  const char* titleKey;
  char32_t icon;
  Gtk::Widget& (*record)(fw::ProviderContainer&, std::string);
};

const SectionRow kSections[] = {
    {"dfTabLicenses", fw::ui::lucide::badge, licencesTab},
    {"dfTabCertifications", fw::ui::lucide::award, certificationsTab},
    {"dfTabContacts", fw::ui::lucide::contact, contactsTab},
    {"dfTabAvailability", fw::ui::lucide::calendarCheck, availabilityTab},
    {"dfTabIncidents", fw::ui::lucide::triangleAlert, incidentsSection},
    {"dfTabDocuments", fw::ui::lucide::fileText, documentsTab},
    {"dfTabAssignments", fw::ui::lucide::truck, assignmentsTab},
};

}  // namespace

DriverFileScreen::DriverFileScreen(fw::ProviderContainer& container, fw::Router& router, std::string id)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      id_(std::move(id)),
      bar_(opsAppBar("driver-file-bar", tr("dfTitle", container.read(localeProvider)),
                     OpsAppBarParts{{}, nullptr, &barBottom_, tr("routeBack", container.read(localeProvider))})),
      body_("driver-file", barBottom_, [this] { ref_.rebuild(); }),
      ref_(container, [this] { build(); }) {
  set_name("driver-file-screen");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  account_.set_name("driver-file-account");
  account_.set_xalign(0.0f);
  account_.set_ellipsize(Pango::ELLIPSIZE_END);
  account_.set_margin_start(16);
  account_.set_margin_bottom(6);
  applyFixedStyle(account_, "* { color: " + kAccountGrey.css() + "; font-size: 12px; }");
  account_.set_no_show_all(true);
  barBottom_.pack_start(account_, Gtk::PACK_SHRINK);
  barBottom_.show();
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  bar_.show();
  body_.show();
  ref_.rebuild();
}

DriverFileScreen::~DriverFileScreen() = default;

fw::PageBuilder DriverFileScreen::page(fw::ProviderContainer& container, std::string driverId) {
  return [container = &container, driverId = std::move(driverId)](fw::Router& router,
                                                                  const fw::RouteMatch&) -> Gtk::Widget* {
    return Gtk::make_managed<DriverFileScreen>(*container, router, driverId);
  };
}

std::vector<FileSection> DriverFileScreen::sections(const std::string& language, bool withAssignments) {
  std::vector<FileSection> sections;
  for (const SectionRow& row : kSections) {
    if (std::string_view(row.titleKey) == "dfTabAssignments" && !withAssignments) continue;
    FileSection section;
    section.title = tr(row.titleKey, language);
    section.icon = row.icon;
    section.content = [container = &container_, id = id_, record = row.record]() -> Gtk::Widget& {
      return record(*container, id);
    };
    sections.push_back(std::move(section));
  }
  return sections;
}

void DriverFileScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  const bool readable = ref_.watch(canReadDriverFileProvider);
  const bool withAssignments = readable && ref_.watch(canReadAssignmentsProvider);
  const std::optional<Driver> driver = watchFileDriver(ref_, id_);
  const std::string name = driver ? fw::trimmedText(driver->name) : std::string();
  bar_.setTitle(name.empty() ? tr("dfTitle", language) : name);
  const std::string email = driver && driver->accountEmail ? fw::trimmedText(*driver->accountEmail) : std::string();
  account_.set_text(tr("w9pAccountEmail", language) + ": " + email);
  account_.set_visible(!email.empty());

  Layout layout;
  layout.readable = readable;
  layout.wide = body_.wide().value_or(true);
  layout.sections = readable ? sections(language, withAssignments).size() : 0;
  layout.language = language;
  if (shown_ == layout) return;
  shown_ = layout;
  layOut(layout);
}

void DriverFileScreen::layOut(const Layout& layout) {
  if (!layout.readable) return body_.showLocked(*Gtk::make_managed<RoleLockedView>(container_));
  const bool withAssignments = layout.sections == std::size(kSections);
  std::vector<FileSection> all = sections(layout.language, withAssignments);
  auto* header = Gtk::make_managed<DriverHeader>(container_, router_, id_);
  if (!layout.wide) return body_.showCards(router_, container_, std::move(all), header);
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < all.size(); ++i) keys.emplace_back(kSections[i].titleKey);
  body_.showTabs(std::move(all), keys, header);
}

}  // namespace app
