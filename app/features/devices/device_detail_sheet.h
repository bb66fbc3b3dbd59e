#pragma once

#include <async/lifetime.h>
#include <async/task.h>
#include <gtkmm/box.h>
#include <state/widget_ref.h>

#include <optional>
#include <string>
#include <vector>

#include "data/devices/gps_device.h"
#include "data/fleet/api_vehicle.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app {

// One tracker with its mount history, following deviceDetailProvider of its id: the
// identifier, labelled rows (left out when empty), the vehicle it is on, "Mount" or
// "Unmount" for a manager, and the history. Mounting asks for a vehicle in the picker;
// both writes invalidate the whole list family and the tracker's detail even when the
// sheet has closed meanwhile, and speak only while it is shown.
// Widget names: device-sheet, device-sheet-loading, device-sheet-identifier,
// device-row-<label key> (its value device-row-<label key>-value), device-sheet-mount,
// device-sheet-unmount, device-sheet-note, device-history-<mount id> (its title
// <name>-title and subtitle <name>-subtitle), device-history-empty.
class DeviceDetailSheet : public Gtk::Box {
 public:
  // The container must outlive the sheet; without a router the vehicle is plain text.
  DeviceDetailSheet(fw::ProviderContainer& container, fw::Router* router, std::string deviceId, std::string orgId,
                    bool mayManage);

  static fw::Task<void> mount(DeviceDetailSheet* self);
  static fw::Task<void> unmount(DeviceDetailSheet* self);

 private:
  void build();

  fw::ProviderContainer& container_;
  fw::Router* router_;
  std::string deviceId_;
  std::string orgId_;
  bool mayManage_;
  fw::WidgetRef ref_;
  fw::Lifetime lifetime_;
};

// Opens the sheet of one tracker at once over `context`; the caller is not told when it
// closes. Logs and shows nothing more when `context` is in no window.
void showDeviceSheet(Gtk::Widget& context, fw::ProviderContainer& container, std::string deviceId, bool mayManage,
                     std::string orgId);

// The vehicle picker: one row per vehicle, in order; completes with the chosen vehicle's
// id, or none when closed. Widget names: device-picker, device-pick-<vehicle id>.
fw::Task<std::optional<std::string>> pickDeviceVehicle(Gtk::Widget& context, fw::ProviderContainer& container,
                                                       std::vector<ApiVehicle> vehicles);

}  // namespace app
