#pragma once

#include <gtkmm/widget.h>

#include <optional>
#include <string>

namespace fw {
class ProviderContainer;
}

namespace app {

// The translation key of an incident's severity: "dfSevInfo", "dfSevLow", "dfSevMedium",
// "dfSevHigh", "dfSevCritical", and "unknownValue" for any other.
std::string severityKey(const std::string& severity);

// The driver file's incidents, 50 a page: a card each with the type, the severity on a
// badge (red for high and critical, amber for medium, grey otherwise), the time it
// happened in the organisation's zone, the vehicle, the description and the
// verification. With "drivers.update": "Record incident" above the list, and "Confirm"
// and "Dismiss" on an unverified incident; every write reloads the list, a failed
// verification too. `orgId` (none without an organisation) names the vehicle list that
// the form offers. A managed widget; the container must outlive it.
// Widget names: df-incidents-tab, df-incidents-add, df-incident-<id> with
// df-incident-<id>-confirm and -dismiss.
Gtk::Widget& incidentsTab(fw::ProviderContainer& container, std::string driverId, std::optional<std::string> orgId);

}  // namespace app
