#include "features/missions/missions_screen.h"

#include <async/spawn.h>
#include <gtkmm/scrolledwindow.h>
#include <log/debug_log.h>
#include <router/router.h>
#include <text/trimmed_text.h>
#include <ui/chip.h>
#include <ui/lucide.h>
#include <ui/release_child.h>

#include "base/api/api_failure.h"
#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/fixed_style.h"
#include "components/live_empty.h"
#include "components/ops_app_bar.h"
#include "components/show_ops_sheet.h"
#include "components/watch_pages.h"
#include "data/missions/mission_labels.h"
#include "data/missions/mission_providers.h"
#include "data/orgs/org_providers.h"
#include "features/missions/mission_card.h"
#include "features/missions/mission_create_sheet.h"
#include "navigation/router/route_opening.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "missions: ";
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
  followSubmittedSearch(search_, [this] { ref_.rebuild(); });
  // The clear icon follows the typing; the list follows only Enter and the clear icon.
  search_.signal_changed().connect([this] { showClearIcon(); });
  styleListAddButton(create_, "missions-create");  // shown only for a manager with an organisation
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
  fillFilterChips(
      chips_, {std::begin(kChipStatuses), std::end(kChipStatuses)},
      [&](const std::string& value) {
        return value.empty() ? tr("missionsAll", language) : missionStatusLabelIn(value, language);
      },
      "missions-chip-", status_,
      [this](const std::string& value) {
        // The selected chip stays selected; another one becomes the filter.
        status_ = value;
        ref_.rebuild();  // the chips are replaced; released ones go after this handler
      });
}

void MissionsScreen::buildList(const MissionRequest& request, const std::string& language) {
  const auto paged = watchPages<Mission>(kPageSize, pages_.of(request), [&](int n) {
    MissionRequest page = request;
    page.filter.page = n;
    return ref_.watch(missionsProvider(page));
  });
  static constexpr PagedListLook kLook{"missions-list",
                                       12,
                                       "missionsEmpty",
                                       "missionsNoResults",
                                       "missions-show-all",
                                       kLogPrefix,
                                       "the missions did not load"};
  const bool filtered = request.filter.status || request.filter.search;
  showPagedList<Mission>(list_, container_, paged, filtered, language, kLook,
                         {.retry = [this] { container_.invalidate(missionsProvider); },
                          .showAll = [this] { showAll(); },
                          .more = pages_.oneMore(request, [this] { ref_.rebuild(); }),
                          .pull = [this, request] { fw::spawn(refresh(this, request), kLogPrefix); }},
                         [this](const Mission& mission) -> Gtk::Widget* {
                           const std::string id = mission.id;
                           return Gtk::make_managed<MissionCard>(container_, mission, [this, id] {
                             if (const std::string route = recordRoute("/missions/", id); !route.empty())
                               router_.push(route);
                           });
                         });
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
  return refreshPagedList(
      &self->container_, &missionsProvider, &self->pages_, std::move(request), [self] { self->ref_.rebuild(); },
      self->lifetime_.cancellable(), kLogPrefix, "the missions were not refreshed");
}

}  // namespace app
