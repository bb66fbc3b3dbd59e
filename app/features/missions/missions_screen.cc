#include "features/missions/missions_screen.h"

#include <async/spawn.h>
#include <gtkmm/scrolledwindow.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <text/trimmed_text.h>
#include <ui/centred_column.h>
#include <ui/chip.h>
#include <ui/lucide.h>
#include <ui/release_child.h>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_empty.h"
#include "components/live_error.h"
#include "components/live_loading.h"
#include "components/load_more_row.h"
#include "components/ops_app_bar.h"
#include "components/pull_list.h"
#include "components/show_ops_sheet.h"
#include "components/watch_pages.h"
#include "data/missions/mission_providers.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "features/missions/mission_card.h"
#include "features/missions/mission_create_sheet.h"
#include "navigation/router/route_opening.h"
#include "data/missions/mission_labels.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "missions: ";
constexpr int kContentWidth = 720;
const char* const kChipStatuses[] = {"", "draft", "assigned", "in_progress", "en_route", "completed", "cancelled"};

fw::Task<void> waitClosed(fw::Task<std::any> closing) { co_await std::move(closing); }

}  // namespace

MissionsScreen::MissionsScreen(fw::ProviderContainer& container, fw::Router& router)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 0),
      container_(container),
      router_(router),
      bar_(opsAppBar("missions-bar", tr("missionsTitle", container.read(localeProvider)))),
      create_(tr("missionsCreate", container.read(localeProvider)), fw::ui::ActionButton::Kind::fab,
              fw::ui::lucide::plus),
      ref_(container, [this] { build(); }) {
  set_name("missions-screen");
  applyFixedStyle(*this, "* { background-color: #0F172A; }");
  bar_.showBack(offersBackStep(container_, router_));
  bar_.signalBack().connect([this] { takeBackStep(container_, router_); });
  chips_.set_size_request(-1, 48);
  chips_.set_margin_start(16);
  chips_.set_margin_end(16);
  search_.set_name("missions-search");
  search_.set_margin_start(16);
  search_.set_margin_end(16);
  search_.set_icon_from_icon_name("system-search-symbolic", Gtk::ENTRY_ICON_PRIMARY);
  search_.signal_activate().connect([this] { ref_.rebuild(); });
  // The clear icon follows the typing; the list follows only Enter.
  search_.signal_changed().connect([this] { showClearIcon(); });
  search_.signal_icon_release().connect([this](Gtk::EntryIconPosition position, const GdkEventButton*) {
    if (position != Gtk::ENTRY_ICON_SECONDARY) return;
    search_.set_text("");
    ref_.rebuild();
  });
  create_.set_name("missions-create");
  create_.set_no_show_all(true);  // shown only for a manager with an organisation
  create_.set_halign(Gtk::ALIGN_END);
  create_.set_valign(Gtk::ALIGN_END);
  create_.set_margin_end(20);
  create_.set_margin_bottom(20);
  applyFixedStyle(create_,
                  "* { background-color: #F79527; background-image: none; color: #FFFFFF; font-weight: bold; }");
  create_.signal_clicked().connect([this] { openCreate(); });
  overlay_.add(list_);
  overlay_.add_overlay(create_);
  pack_start(bar_, Gtk::PACK_SHRINK);
  pack_start(chips_, Gtk::PACK_SHRINK);
  pack_start(search_, Gtk::PACK_SHRINK);
  pack_start(overlay_, Gtk::PACK_EXPAND_WIDGET);
  show_all_children();
  ref_.rebuild();
}

MissionRequest MissionsScreen::request() const {
  MissionRequest request;
  request.orgId = orgId_;
  if (!status_.empty()) request.filter.status = status_;
  const std::string search = fw::trimmedText(search_.get_text().raw());
  if (!search.empty()) request.filter.search = search;
  return request;
}

void MissionsScreen::showClearIcon() {
  if (search_.get_text().empty())
    search_.unset_icon(Gtk::ENTRY_ICON_SECONDARY);
  else
    search_.set_icon_from_icon_name("edit-clear-symbolic", Gtk::ENTRY_ICON_SECONDARY);
}

void MissionsScreen::build() {
  const std::string language = ref_.watch(localeProvider);
  bar_.setTitle(tr("missionsTitle", language));
  search_.set_placeholder_text(tr("missionsSearch", language));
  showClearIcon();
  buildChips(language);
  orgId_ = ref_.watch(effectiveOrgIdProvider);
  const bool hasOrg = orgId_ && !orgId_->empty();
  create_.set_visible(hasOrg && ref_.watch(canManageMissionsProvider));
  if (!hasOrg) return list_.display(*Gtk::make_managed<LiveEmpty>(container_, "emptyOrgs"));
  buildList(request(), language);
}

void MissionsScreen::buildChips(const std::string& language) {
  fw::ui::releaseChildren(chips_);
  for (const char* status : kChipStatuses) {
    const std::string value = status;
    const std::string label = value.empty() ? tr("missionsAll", language) : missionStatusLabelIn(value, language);
    auto* chip = Gtk::make_managed<fw::ui::Chip>(label);
    chip->set_name("missions-chip-" + (value.empty() ? std::string("all") : value));
    chip->setSelected(value == status_);
    chip->signal_toggled().connect([this, value] {
      // The selected chip stays selected; another one becomes the filter.
      status_ = value;
      ref_.rebuild();  // the chips are replaced; released ones go after this handler
    });
    chips_.pack_start(*chip, Gtk::PACK_SHRINK);
  }
  chips_.show_all();
}

void MissionsScreen::buildList(const MissionRequest& request, const std::string& language) {
  const auto found = pages_.find(request);
  const int pages = found == pages_.end() ? 1 : found->second;
  const auto paged = watchPages<Mission>(kPageSize, pages, [&](int n) {
    MissionRequest page = request;
    page.filter.page = n;
    return ref_.watch(missionsProvider(page));
  });
  if (!paged.firstPage.hasValue()) {
    if (paged.firstPage.hasError()) {
      fw::debugLog(kLogPrefix, "the missions did not load");
      return list_.display(
          *Gtk::make_managed<LiveError>(container_, [this] { container_.invalidate(missionsProvider); }));
    }
    return list_.display(*Gtk::make_managed<LiveLoading>(container_));
  }
  if (paged.rows.empty()) {
    const bool filtered = request.filter.status || request.filter.search;
    if (!filtered) return list_.display(*Gtk::make_managed<LiveEmpty>(container_, "missionsEmpty"));
    auto& empty = *Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 12);
    empty.pack_start(*Gtk::make_managed<LiveEmpty>(container_, "missionsNoResults"), Gtk::PACK_SHRINK);
    auto& all =
        *Gtk::make_managed<fw::ui::ActionButton>(tr("filterShowAll", language), fw::ui::ActionButton::Kind::outlined);
    all.set_name("missions-show-all");
    all.set_size_request(160, 48);
    all.set_halign(Gtk::ALIGN_CENTER);
    all.signal_clicked().connect([this] { showAll(); });
    empty.pack_start(all, Gtk::PACK_SHRINK);
    empty.show_all();
    return list_.display(empty);
  }
  auto& column = *Gtk::make_managed<fw::ui::CentredColumn>(kContentWidth, 12);
  column.set_margin_start(16);
  column.set_margin_end(16);
  column.set_margin_top(4);
  column.set_margin_bottom(96);
  for (const Mission& mission : paged.rows) {
    const std::string id = mission.id;
    column.pack_start(*Gtk::make_managed<MissionCard>(container_, mission,
                                                      [this, id] { router_.push("/missions/" + fw::pathSegment(id)); }),
                      Gtk::PACK_SHRINK);
  }
  if (paged.hasMore || paged.loadingMore)
    column.pack_start(*Gtk::make_managed<LoadMoreRow>(container_, paged,
                                                      [this, request, pages] {
                                                        pages_[request] = pages + 1;
                                                        ref_.rebuild();
                                                      }),
                      Gtk::PACK_SHRINK);
  list_.display(pullList("missions-list", column, [this, request] { fw::spawn(refresh(this, request), kLogPrefix); }));
}

void MissionsScreen::showAll() {
  search_.set_text("");
  status_.clear();
  ref_.rebuild();
}

void MissionsScreen::openCreate() {
  if (!orgId_) return;
  try {
    fw::spawn(waitClosed(showOpsSheet(*this, *Gtk::make_managed<MissionCreateSheet>(container_, *orgId_))), kLogPrefix);
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the mission sheet did not open: ") + e.what());
  }
}

fw::Task<void> MissionsScreen::refresh(MissionsScreen* self, MissionRequest request) {
  fw::ProviderContainer* container = &self->container_;
  self->pages_.erase(request);
  container->invalidate(missionsProvider);
  self->ref_.rebuild();
  try {
    fw::Task<std::vector<Mission>> settled =
        awaitSettled(*container, missionsProvider(request), self->lifetime_.cancellable());
    co_await std::move(settled);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the missions were not refreshed", std::current_exception());
  }
}

}  // namespace app
