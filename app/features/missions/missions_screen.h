#pragma once

#include <string>

#include "components/filtered_list_screen.h"
#include "components/paged_list.h"
#include "data/missions/mission_filter.h"

namespace fw {
class Router;
}

namespace app {

// The screen of "/missions": the missions of the effective organisation, filtered by one
// of seven status chips and a search applied on Enter (or at a rebuild), 100 a page with
// "Load more", pulled down to go back to the first page; the button of a new mission for
// a manager with an organisation. A card opens "/missions/<id>".
// Widget names: missions-screen, missions-bar, missions-chip-<status or "all">,
// missions-search, missions-list, missions-show-all, missions-create, and the cards'.
class MissionsScreen : public FilteredListScreen {
 public:
  static constexpr int kPageSize = MissionFilter::kPageSize;

  // The container and the router must outlive the screen.
  MissionsScreen(fw::ProviderContainer& container, fw::Router& router);

  // The request of the first page as the filters now stand.
  MissionRequest request() const;

 private:
  void build() override;
  void showClearIcon();
  void buildChips(const std::string& language);
  void buildList(const MissionRequest& request, const std::string& language);
  void showAll();
  void openCreate() override;

  std::string status_;
  PageCounts<MissionRequest> pages_;
};

}  // namespace app
