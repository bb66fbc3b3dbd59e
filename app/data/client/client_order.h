#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/client/client_site.h"
#include "json/json.h"

namespace app {

// The arrival estimate of a trip. The states the screens tell apart are "delivered",
// "on_site" and "cancelled"; the bases "live", "plan" and "none".
struct ClientEta {
  std::string state = "scheduled";
  std::string basis = "none";
  std::optional<Glib::DateTime> etaAt;
  std::optional<std::int64_t> minutes;
  std::optional<double> distanceKm;
  std::optional<Glib::DateTime> departsAt;

  static ClientEta fromJson(const fw::Json& value);
  bool isLive() const { return basis == "live"; }

  bool operator==(const ClientEta& other) const;
};

// One truck load of an order.
struct ClientTrip {
  std::string id;
  std::int64_t tripNumber = 0;
  std::string status = "planned";
  double plannedVolumeM3 = 0;
  std::optional<double> deliveredVolumeM3;
  std::optional<std::string> vehicleName;
  std::optional<std::string> plate;
  std::optional<Glib::DateTime> scheduledAt;
  std::optional<Glib::DateTime> deliveredAt;
  std::optional<std::string> deliveryNoteNumber;
  // Without "eta": scheduled, on no basis.
  ClientEta eta;

  static ClientTrip fromJson(const fw::Json& value);
  // Loading, loaded, on the way or arrived.
  bool trackable() const;

  bool operator==(const ClientTrip& other) const;
};

// One concrete order as the customer sees it.
struct ClientOrder {
  std::string id;
  std::string requestNumber = "—";
  std::string status = "pending";
  std::optional<Glib::DateTime> deliveryDate;
  std::optional<Glib::DateTime> requestedStartAt;
  std::optional<std::string> mixId;
  std::optional<std::string> mixName;  // the name, else the code
  bool pumpRequired = false;
  std::optional<std::string> pumpName;
  std::optional<std::string> cancelReason;
  // The reason's code when the plant cancelled for one of its usual reasons, which the
  // portal tells in the customer's language rather than in the words of whoever wrote it.
  std::optional<std::string> cancelReasonCode;
  std::optional<ClientSite> site;
  double requestedVolumeM3 = 0;
  double deliveredVolumeM3 = 0;
  std::int64_t tripsTotal = 0;
  std::int64_t tripsDelivered = 0;
  std::optional<ClientEta> eta;  // of the next trip
  std::vector<ClientTrip> trips;

  // Fails with fw::FormatError on a counter of the wrong kind, its trips' included.
  static ClientOrder fromJson(const fw::Json& value);
  // Pending, submitted or confirmed: the plant has not approved it yet.
  bool awaitingApproval() const;
  // Delivered over requested, within 0..1; 0 without a requested volume.
  double progress() const;

  bool operator==(const ClientOrder& other) const;
};

}  // namespace app
