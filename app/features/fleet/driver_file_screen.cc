/*
 * Fills the common record file screen with what is particular to a driver: title, account e-mail
 * line, header and sections. The table kSections drives both watchFile, which lists the titles the
 * user may see, and sections, which makes the matching entries; the two must apply the same
 * condition. The constructor prepares the account line and then calls start(), and watchFile
 * rewrites that line each time it runs.
 */
#include "features/fleet/driver_file_screen.h"

#include <router/router.h>
#include <state/state.h>
#include <text/trimmed_text.h>
#include <ui/color.h>
#include <ui/lucide.h>

#include "base/i18n/tr.h"
#include "components/fixed_style.h"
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

// `record` is a plain function pointer, so each section needs a function of exactly this
// signature. incidentsSection exists for that reason: incidentsTab takes an organisation id as
// well.
struct SectionRow {
  const char* titleKey;
  char32_t icon;
  Gtk::Widget& (*record)(fw::ProviderContainer&, std::string);
};

// The order here is the order on screen. "dfTabAssignments" is matched by its text further down
// and is the only row that can be left out; sectionsOf relies on there being just one.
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
    : RecordFileScreen(container, router, "driver-file", "dfTitle"), id_(std::move(id)) {
  account_.set_name("driver-file-account");
  account_.set_xalign(0.0f);
  account_.set_ellipsize(Pango::ELLIPSIZE_END);
  account_.set_margin_start(16);
  account_.set_margin_bottom(6);
  applyFixedStyle(account_, "* { color: " + kAccountGrey.css() + "; font-size: 12px; }");
  // Keeps a show_all on a parent from revealing an empty line; watchFile alone decides whether it
  // is visible.
  account_.set_no_show_all(true);
  barBottom().pack_start(account_, Gtk::PACK_SHRINK);
  // Comes last, once id_ and account_ are ready. While the base constructor runs, neither these
  // members nor this class's overrides can be used.
  start();
}

DriverFileScreen::~DriverFileScreen() = default;

// The builder keeps the container's address, so the container must outlive the builder too. The id
// is held by value and copied at each call, so one builder can make several pages.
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
    // Captures the container's address and copies of the id and function, not the screen itself.
    // No widget is made until the closure is called.
    section.content = [container = &container_, id = id_, record = row.record]() -> Gtk::Widget& {
      return record(*container, id);
    };
    sections.push_back(std::move(section));
  }
  return sections;
}

RecordFileScreen::FileView DriverFileScreen::watchFile(fw::Ref& ref, const std::string& language) {
  FileView view;
  view.readable = ref.watch(canReadDriverFileProvider);
  // Without the right to read the file, the assignments permission is not even watched and that
  // section stays out.
  const bool withAssignments = view.readable && ref.watch(canReadAssignmentsProvider);
  const std::optional<Driver> driver = watchFileDriver(ref, id_);
  if (driver) view.title = fw::trimmedText(driver->name);
  const std::string email = driver && driver->accountEmail ? fw::trimmedText(*driver->accountEmail) : std::string();
  account_.set_text(tr("w9pAccountEmail", language) + ": " + email);
  // A blank e-mail hides the line. This is also the case for a driver made from a vehicle
  // reference, which carries no e-mail, until a fuller record arrives.
  account_.set_visible(!email.empty());
  for (const SectionRow& row : kSections)
    if (withAssignments || std::string_view(row.titleKey) != "dfTabAssignments")
      view.titleKeys.emplace_back(row.titleKey);
  return view;
}

std::vector<FileSection> DriverFileScreen::sectionsOf(const std::vector<std::string>& titleKeys,
                                                      const std::string& language) {
  // The number of titles is enough to tell whether the assignments are included: with all seven
  // rows the comparison holds, with six it does not. A second optional row would make the count
  // ambiguous.
  return sections(language, titleKeys.size() == std::size(kSections));
}

Gtk::Widget* DriverFileScreen::header() { return Gtk::make_managed<DriverHeader>(container_, router_, id_); }

}  // namespace app
