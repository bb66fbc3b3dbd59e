/*
 * Builds the mission list screen from a row of status chips, a search field and pages of cards.
 * The constructor sets the widgets up and hands them to start(); build() then refreshes the texts
 * and chips and draws the list only when showOrganisationList allows it. The filters live in
 * status_ and in the search field, and request() turns them into the request of the first page, so
 * a handler changes them first and calls ref_.rebuild() second.
 */
#include "features/missions/missions_screen.h"

#include <async/spawn.h>
#include <log/debug_log.h>
#include <router/router.h>

#include "base/api/record_route.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/show_ops_sheet.h"
#include "data/missions/mission_labels.h"
#include "data/missions/mission_providers.h"
#include "data/orgs/org_providers.h"
#include "features/missions/mission_card.h"
#include "features/missions/mission_create_sheet.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "missions: ";
// Chips are offered in this order. buildChips gives an empty value the "missionsAll" label, and
// request() passes the chosen one through unlessEmpty before it becomes the filter.
const char* const kChipStatuses[] = {"", "draft", "assigned", "in_progress", "en_route", "completed", "cancelled"};

constexpr FilteredListLook kLook{"missions-screen",
                                 "missions-bar",
                                 "missionsTitle",
                                 "missions-create",
                                 "missionsCreate",
                                 {"missions-list", 12, "missionsEmpty", "missionsNoResults", "missions-show-all",
                                  kLogPrefix, "the missions did not load"},
                                 "the missions were not refreshed"};

// Drops the sheet's std::any result so that the wait can be given to fw::spawn as a Task<void>.
// The task is taken by value and so stays in the coroutine frame until the sheet closes.
fw::Task<void> waitClosed(fw::Task<std::any> closing) { co_await std::move(closing); }

}  // namespace

MissionsScreen::MissionsScreen(fw::ProviderContainer& container, fw::Router& router)
    : FilteredListScreen(container, router, kLook) {
  chips_.set_size_request(-1, 48);
  chips_.set_margin_start(16);
  chips_.set_margin_end(16);
  search_.set_name("missions-search");
  search_.set_margin_start(16);
  search_.set_margin_end(16);
  // The clear icon follows the typing; the list follows only Enter and the clear icon.
  search_.signal_changed().connect([this] { showClearIcon(); });
  start({&chips_, &search_});
}

// Leaves the page number at its default; the callback in buildList writes it for each page.
MissionRequest MissionsScreen::request() const {
  MissionRequest request;
  request.orgId = orgId_;
  request.filter.status = unlessEmpty(status_);
  request.filter.search = searchText();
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
  showTexts(language);
  search_.set_placeholder_text(tr("missionsSearch", language));
  showClearIcon();
  buildChips(language);
  // The permission goes in as a lambda, so canManageMissionsProvider is watched only if
  // showOrganisationList calls it. request() runs after that call returned true and so sees what
  // the call left in orgId_.
  if (showOrganisationList([this] { return ref_.watch(canManageMissionsProvider); })) buildList(request(), language);
}

// A press stores the new status before the rebuild, because the rebuild reads status_ for both the
// selected chip and the request.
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
  // The callback changes nothing but the page number, so organisation, status and search stay the
  // same from page to page. The list counts as filtered as soon as one of the two filters is set.
  showPages<Mission>(
      missionsProvider, pages_, request, kPageSize, [](MissionRequest& page, int n) { page.filter.page = n; },
      request.filter.status || request.filter.search, language, [this] { showAll(); },
      [this](const Mission& mission) -> Gtk::Widget* {
        // The click handler outlives this call and mission is only a reference, so the handler
        // keeps its own copy of the id. An empty route makes the click do nothing.
        const std::string id = mission.id;
        return Gtk::make_managed<MissionCard>(container_, mission, [this, id] {
          if (const std::string route = recordRoute("/missions/", id); !route.empty()) router_.push(route);
        });
      });
}

void MissionsScreen::showAll() {
  // Both filters are cleared before the single rebuild, so the list is not asked for with one of
  // them still set.
  search_.set_text("");
  status_.clear();
  ref_.rebuild();
}

void MissionsScreen::openCreate() {
  if (!orgId_) return;
  try {
    // The handler returns while the sheet is still open. The catch covers only what is thrown
    // before fw::spawn returns.
    fw::spawn(waitClosed(showOpsSheet(*this, *Gtk::make_managed<MissionCreateSheet>(container_, *orgId_))), kLogPrefix);
  } catch (const std::exception& e) {
    fw::debugLog(kLogPrefix, std::string("the mission sheet did not open: ") + e.what());
  }
}

}  // namespace app
