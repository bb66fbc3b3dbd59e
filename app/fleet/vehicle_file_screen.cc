/*
 * Shows one vehicle's file as tabs in a wide window, as a list of sections in a narrow one, or as
 * a locked view when the user may not read it. build() watches the providers and condenses what
 * shapes the body into a Layout value; only when that value changes does layOut() clear the body
 * and make it anew. The sections come from one table, and fillTab() creates a tab's content when
 * the tab is first selected. A change of window width reaches build() through a posted rebuild.
 */
#include "fleet/vehicle_file_screen.h"

#include <async/main_loop.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/window.h>
#include <router/router.h>
#include <state/state.h>
#include <ui/lucide.h>
#include <ui/release_child.h>
#include <ui/tabs.h>

#include "components/ops_app_bar.h"
#include "components/role_locked_view.h"
#include "core/i18n/locale_provider.h"
#include "core/i18n/tr.h"
#include "core/router/route_opening.h"
#include "data/fleet/fleet_providers.h"
#include "data/fleet/vehicle_file_providers.h"
#include "data/orgs/org_providers.h"
#include "fleet/file_section_list.h"
#include "fleet/vehicle_file_tabs.h"

namespace app {

namespace {

struct SectionRow {
  const char* titleKey;
  char32_t icon;
  Gtk::Widget& (*content)(fw::ProviderContainer&, std::string vehicleId, std::optional<std::string> orgId);
};

// The row order is the tab order. layOut() takes each tab's name from here and its title from
// sections() by the same index, so sections() has to return one entry per row in this order.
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
      ref_(container, [this] { build(); }) {
  set_name("vehicle-file-screen");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  barBottom_.show();
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(body_, Gtk::PACK_EXPAND_WIDGET);
  bar_.show();
  body_.show();
  // The first build comes after the bar and body are packed. No width is known yet, so it lays out
  // for a wide window.
  ref_.rebuild();
}

VehicleFileScreen::~VehicleFileScreen() = default;

std::vector<FileSection> VehicleFileScreen::sections(const std::string& language) {
  // A plain read is enough: build() watches the organisation and makes it part of the Layout, so a
  // change brings a new set of sections.
  const std::optional<std::string> orgId = container_.read(effectiveOrgIdProvider);
  std::vector<FileSection> sections;
  for (const SectionRow& row : kSections) {
    FileSection section;
    section.title = tr(row.titleKey, language);
    section.icon = row.icon;
    // The callback may run long after this call, so it holds copies of the ids and no pointer to
    // the screen. The container has to outlive it.
    section.content = [container = &container_, id = vehicleId_, orgId, content = row.content]() -> Gtk::Widget& {
      return content(*container, id, orgId);
    };
    sections.push_back(std::move(section));
  }
  return sections;
}

void VehicleFileScreen::on_size_allocate(Gtk::Allocation& allocation) {
  Gtk::Box::on_size_allocate(allocation);
  // The window's width decides, not the box's; the box's own width serves only until the window is
  // realized.
  int width = allocation.get_width();
  if (auto* window = dynamic_cast<Gtk::Window*>(get_toplevel()); window && window->get_realized())
    width = window->get_allocated_width();
  const bool wide = width >= kWideFrom;
  // The first allocation always passes this test because wideWindow_ is still unset. If the window
  // turns out to be wide, the posted rebuild finds an equal Layout and leaves the body as it is.
  if (wideWindow_ == wide) return;
  wideWindow_ = wide;
  // Not while GTK is laying the window out: the new layout is built on the next turn.
  fw::postToMain([alive = lifetime_.token(), this] {
    if (alive) ref_.rebuild();
  });
}

void VehicleFileScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  const bool readable = ref_.watch(canReadVehicleFileProvider);
  const std::optional<std::string> orgId = ref_.watch(effectiveOrgIdProvider);
  // Stays empty while the vehicles are loading or when none has this id, and the bar then shows
  // the generic title. The title is set before the early return below, so a renamed vehicle does
  // not cost a new body.
  std::string title;
  const fw::AsyncValue<std::vector<ApiVehicle>> vehicles = ref_.watch(vehiclesProvider(orgId));
  if (vehicles.hasValue())
    for (const ApiVehicle& vehicle : vehicles.requireValue())
      if (vehicle.id == vehicleId_) title = vehicle.displayName();
  bar_.setTitle(title.empty() ? tr("vfTitle", language) : title);

  Layout layout;
  layout.readable = readable;
  layout.wide = wideWindow_.value_or(true);
  layout.language = language;
  layout.orgId = orgId;
  // An equal layout keeps the body, and with it the selected tab and the contents already filled
  // in.
  if (shown_ == layout) return;
  shown_ = layout;
  layOut(layout);
}

void VehicleFileScreen::clearBody() {
  if (tabHeader_) {
    // A scrolled window wraps a child that cannot scroll by itself in a viewport. The scroller's
    // child is then that viewport, and the header is removed from it rather than from the
    // scroller.
    if (auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(tabHeader_->get_parent())) {
      // The header lives inside the tabs: out of the bar before they go.
      if (auto* bin = dynamic_cast<Gtk::Bin*>(scroller->get_child())) bin->remove();
      fw::ui::releaseChild(barBottom_, *scroller);
    }
    tabHeader_ = nullptr;
  }
  fw::ui::releaseChildren(body_);
  // These point at widgets that have just been released and would dangle if kept.
  tabs_ = nullptr;
  tabSections_.clear();
  tabPages_.clear();
}

void VehicleFileScreen::layOut(const Layout& layout) {
  clearBody();
  if (!layout.readable) {
    auto* locked = Gtk::make_managed<RoleLockedView>(container_);
    locked->set_name("vehicle-file-locked");
    body_.pack_start(*locked, Gtk::PACK_EXPAND_WIDGET);
    locked->show();
    return;
  }
  std::vector<FileSection> all = sections(layout.language);
  if (!layout.wide) {
    auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
    scroller->set_name("vehicle-file-sections");
    scroller->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
    scroller->add(
        *Gtk::make_managed<FileSectionList>(router_, std::move(all), FileSectionList::titledPage(container_)));
    body_.pack_start(*scroller, Gtk::PACK_EXPAND_WIDGET);
    scroller->show_all_children();
    scroller->show();
    return;
  }
  tabs_ = Gtk::make_managed<fw::ui::Tabs>("vehicle-file-tabs");
  // Kept as a member because fillTab() calls the content callbacks later, by tab index.
  tabSections_ = std::move(all);
  for (std::size_t i = 0; i < tabSections_.size(); ++i) {
    auto* page = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    tabPages_.push_back(page);
    tabs_->addTab(std::string("vehicle-file-tab-") + kSections[i].titleKey, tabSections_[i].title, *page);
  }
  tabs_->signalChanged().connect(sigc::mem_fun(*this, &VehicleFileScreen::fillTab));
  tabHeader_ = &tabs_->takeHeader();
  // The tabs scroll sideways rather than cut their titles short.
  if (auto* row = dynamic_cast<Gtk::Container*>(tabHeader_))
    for (Gtk::Widget* tab : row->get_children())
      if (auto* button = dynamic_cast<Gtk::Bin*>(tab))
        if (auto* text = dynamic_cast<Gtk::Label*>(button->get_child())) text->set_ellipsize(Pango::ELLIPSIZE_NONE);
  auto* scroller = Gtk::make_managed<Gtk::ScrolledWindow>();
  scroller->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_NEVER);
  scroller->add(*tabHeader_);
  barBottom_.pack_start(*scroller, Gtk::PACK_SHRINK);
  scroller->show_all();
  body_.pack_start(*tabs_, Gtk::PACK_EXPAND_WIDGET);
  tabs_->show();
  // fillTab(0) is called directly so that the first page is filled whether or not setSelected()
  // reports a change; if it does, the second call finds the page filled and returns.
  tabs_->setSelected(0);
  fillTab(0);
}

void VehicleFileScreen::fillTab(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= tabPages_.size()) return;
  Gtk::Box& page = *tabPages_[static_cast<std::size_t>(index)];
  // A page with a child has been filled before. Its content is kept, along with whatever state it
  // holds, when the user comes back to the tab.
  if (!page.get_children().empty()) return;
  Gtk::Widget& content = tabSections_[static_cast<std::size_t>(index)].content();
  page.pack_start(content, Gtk::PACK_EXPAND_WIDGET);
  content.show();
}

}  // namespace app
