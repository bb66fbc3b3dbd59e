/*
 * Lays out one vehicle's screen from the shared widgets, filled with sample data, and keeps its
 * texts in the container's language. The constructor fixes the layout once, while build() only
 * sets texts and runs through ref_, first by the explicit rebuild and later when the watched
 * locale changes. The paged list takes another path: pages_ says how many pages to ask for,
 * showInspections() turns that into paged_, and inspectionList() draws paged_. The load-more row
 * closes the loop by raising pages_ and calling showInspections() again.
 */
#include "app/components/demo_screen.h"

#include <ui/list_row.h>
#include <ui/lucide.h>
#include <ui/row_list.h>

#include "components/fixed_style.h"
#include "components/load_more_row.h"
#include "components/ops_app_bar.h"
#include "components/watch_pages.h"
#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/theme/kavri_colors.h"
#include "components/theme/ops_dark.h"
#include "base/time/org_time.h"

namespace components_demo {

namespace {

using Rows = std::vector<Inspection>;

// Two pages of inspections; a third never arrives.
fw::AsyncValue<Rows> inspectionPage(int page) {
  if (page == 1) return fw::AsyncValue<Rows>::data({{"Brakes and tyres", "2025-02-14"}, {"Mixer drum", "2025-01-30"}});
  if (page == 2) return fw::AsyncValue<Rows>::data({{"Lights", "2024-12-02"}, {"Hydraulics", "2024-11-18"}});
  return fw::AsyncValue<Rows>::loading();
}

// The parts hold plain pointers, so the avatar and the action must live on after this call; the
// constructor passes members for that reason.
app::OpsAppBarParts barParts(Gtk::Widget& avatar, Gtk::Widget& action, const Glib::ustring& back) {
  app::OpsAppBarParts parts;
  parts.avatar = &avatar;
  parts.actions = {&action};
  parts.backTooltip = back;
  return parts;
}

fw::AsyncValue<Rows> failedList() {
  return fw::AsyncValue<Rows>::error(std::make_exception_ptr(app::ApiFailure(500)));
}

}  // namespace

// Members are built in the order of the header, not of this list. That order matters: odometer_
// and lastService_ come before more_, pages_ before paged_, and paged_ before inspections_,
// because each later one is made from the earlier.
DemoScreen::DemoScreen(fw::ProviderContainer& container)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      bell_(fw::ui::lucide::bell, {}),
      bar_(&app::opsAppBar("demo-bar", "Truck 12 · Mixer · 12345-116-16 · Oran depot",
                           barParts(avatar_, bell_, app::tr("routeBack", container.read(app::localeProvider))))),
      offline_(container),
      stale_(container, app::formatOrgIsolated("2025-03-01T23:30:00Z", "Africa/Algiers", "en")),
      moving_({}, app::KavriColors::teal),
      stopped_({}, app::KavriColors::grey),
      address_({}, "Route de l’aéroport, Es Senia, Oran"),
      driver_({}, "   "),
      odometer_({}, "182 430 km"),
      lastService_({}, "2025-02-14"),
      more_({}, {&odometer_, &lastService_}, true),
      paged_(app::watchPages<Inspection>(kPageSize, pages_, inspectionPage)),
      inspections_(container, paged_.firstPage, [] {}, "loading",
                   [this](const Rows& rows) -> Gtk::Widget& { return inspectionList(rows); }),
      failed_(container, failedList(), [] {}, "loading", [](const Rows&) -> Gtk::Widget& {
        return *Gtk::make_managed<Gtk::Label>();
      }),
      locked_(container),
      ref_(container, [this] { build(); }) {
  set_name("components-demo");
  app::opsDark(*this);
  // A 32 pixel square with a 16 pixel corner radius comes out round, so the two numbers change
  // together.
  avatar_.set_size_request(32, 32);
  app::applyFixedStyle(avatar_, "* { background-color: #F79527; color: #FFFFFF; border-radius: 16px; font-weight: 700; }");
  bar_->showBack(true);
  pack_start(*bar_, Gtk::PACK_SHRINK);
  pack_start(offline_, Gtk::PACK_SHRINK);
  pack_start(stale_, Gtk::PACK_SHRINK);

  chips_.pack_start(moving_, Gtk::PACK_SHRINK);
  chips_.pack_start(stopped_, Gtk::PACK_SHRINK);
  content_.set_border_width(16);
  content_.pack_start(chips_, Gtk::PACK_SHRINK);
  content_.pack_start(address_, Gtk::PACK_SHRINK);
  content_.pack_start(driver_, Gtk::PACK_SHRINK);
  content_.pack_start(more_, Gtk::PACK_SHRINK);
  content_.pack_start(inspections_, Gtk::PACK_SHRINK);
  content_.pack_start(failed_, Gtk::PACK_SHRINK);
  content_.pack_start(locked_, Gtk::PACK_SHRINK);
  // Only content_ scrolls, and only vertically; the bar and the two strips are packed outside the
  // scroller and stay in place.
  scroller_.set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
  scroller_.add(content_);
  pack_start(scroller_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  // The chips and fields were made with empty texts, and creating ref_ does not run build(), so
  // this first run fills them.
  ref_.rebuild();
}

void DemoScreen::build() {
  // Watching, rather than reading, is what makes a change of locale run build() again.
  const std::string language = ref_.watch(app::localeProvider);
  bar_->setTitle("Truck 12 · Mixer · 12345-116-16 · Oran depot");
  bell_.setTooltip(app::tr("tabChat", language));
  moving_.set_text(app::tr("movingChip", language));
  stopped_.set_text(app::tr("stoppedChip", language));
  address_.setLabel(app::tr("addrLabel", language));
  driver_.setLabel(app::tr("tabChat", language));
  odometer_.setLabel(app::tr("tabMap", language));
  lastService_.setLabel(app::tr("tabHome", language));
  more_.setLabel(app::tr("tabMore", language));
}

void DemoScreen::showInspections() {
  // paged_ must be replaced before setValue(), because the section's row builder reads paged_ and
  // not the value it is handed.
  paged_ = app::watchPages<Inspection>(kPageSize, pages_, inspectionPage);
  inspections_.setValue(paged_.firstPage);
}

// Leaves its argument unused, since the section is given just the first page, and draws
// paged_.rows instead. Names restart at inspection-0 with each drawing, so they stay unique within
// one list.
Gtk::Widget& DemoScreen::inspectionList(const Rows&) {
  auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  auto* list = Gtk::make_managed<fw::ui::RowList>("demo-inspections");
  int index = 0;
  for (const auto& row : paged_.rows) {
    auto* item = Gtk::make_managed<fw::ui::ListRow>("inspection-" + std::to_string(index++), row.title, row.day);
    item->setLeading(*Gtk::make_managed<fw::ui::Icon>(fw::ui::lucide::clipboardList));
    list->append(*item);
  }
  box->pack_start(*list, Gtk::PACK_SHRINK);
  if (paged_.hasMore || paged_.loadingMore) {
    // pages_ is raised first because showInspections() reads it: from 1 it goes to 2, and the next
    // request covers both pages.
    box->pack_start(*Gtk::make_managed<app::LoadMoreRow>(container_, paged_, [this] {
      ++pages_;
      showInspections();
    }),
                    Gtk::PACK_SHRINK);
  }
  return *box;
}

}  // namespace components_demo
