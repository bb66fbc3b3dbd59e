#pragma once

#include <async/task.h>
#include <gtkmm/box.h>

#include <string>

#include "components/filtered_list_screen.h"
#include "components/paged_list.h"
#include "data/devices/device_query.h"

namespace fw {
class Router;
}

namespace app {

// The screen of "/more/devices": the organisation's trackers, 200 to a page, filtered by
// status (four chips) and a search sent on Enter or cleared by its button (not while
// typing). Page counts are remembered per first-page request while the screen lives;
// pulling down goes back to one page. A card opens the tracker's sheet; a manager with an
// organisation adds trackers.
// Widget names: devices-screen, devices-bar, devices-status-<status or "all">,
// devices-search, devices-list, devices-add, and the cards' (device-card-<id>).
class DeviceInventoryScreen : public FilteredListScreen {
 public:
  static constexpr int kPageSize = DeviceQuery::kPageSize;

  // The container and the router must outlive the screen.
  DeviceInventoryScreen(fw::ProviderContainer& container, fw::Router& router);

  // The request of the first page as the filters now stand.
  DeviceRequest request() const;

  static fw::Task<void> refresh(DeviceInventoryScreen* self, DeviceRequest request);

 private:
  void build() override;
  void buildChips(const std::string& language);
  void buildList(const DeviceRequest& request, const std::string& language);
  void openCreate() override;
  void openDevice(const std::string& id);

  std::string status_;
  bool manage_ = false;
  PageCounts<DeviceRequest> pages_;
};

}  // namespace app
