#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <string>

#include "components/tappable_card.h"
#include "data/devices/gps_device.h"

namespace fw {
class ProviderContainer;
class Router;
}  // namespace fw

namespace app {

// The second line of a tracker's card: the non-empty of its name, its manufacturer and
// model (joined by one blank, either left out when absent) and its protocol, joined by
// " • ".
std::string deviceSummaryLine(const GpsDevice& device);

// One tracker of the inventory: its identifier with the status chip, the summary line and
// where it is mounted (a link to the vehicle, or a grey line). A tap runs `onTap`.
// Widget names: device-card-<id>, device-card-identifier, device-card-status,
// device-card-summary, device-card-mounted-since, device-card-stock, device-card-mount,
// and the link's truck-link-<vehicle id>.
class DeviceCard : public TappableCard {
 public:
  // The container and the router must outlive the card.
  DeviceCard(fw::ProviderContainer& container, fw::Router& router, GpsDevice device, std::function<void()> onTap);

 private:
  void fill(Gtk::Box& column, const std::string& language) override;

  fw::Router& router_;
  GpsDevice device_;
};

// The status chip of a tracker: the label in the status colour, bordered with it and
// filled with it at 28 %. Managed; widget name `name`.
Gtk::Widget& deviceStatusChip(const std::string& name, const std::string& language, const std::string& status);

// The monospace bold identifier of a tracker. Managed; widget name `name`.
Gtk::Widget& deviceIdentifierLabel(const std::string& name, const std::string& identifier, int size);

}  // namespace app
