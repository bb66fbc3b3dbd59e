#pragma once

#include <gtkmm/widget.h>

#include <string>

namespace fw {
class ProviderContainer;
}

namespace app {

// The translation key of an availability state: "dfAvAvailable", "dfAvAssigned",
// "dfAvLeave", "dfAvUnavailable", and "unknownValue" for any other.
std::string availabilityKey(const std::string& status);

// The driver file's availability periods, 50 a page: a card each titled with the state,
// the start and end in the organisation's zone ("—" for no start, "…" for no end) and
// the reason. With "drivers.update", "Set availability" above the list opens the form;
// a saved period reloads the list. A managed widget; the container must outlive it.
// Widget names: df-availability-tab, df-availability-add, df-period-<id>.
Gtk::Widget& availabilityTab(fw::ProviderContainer& container, std::string driverId);

}  // namespace app
