#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"

namespace app {

// One truck load of a customer's order: what the complaint form offers of it.
struct ClientTrip {
  std::string id;
  std::int64_t tripNumber = 0;
  std::string status = "planned";
  // ISO texts taken in UTC; none for a missing, non-text or unreadable member.
  std::optional<Glib::DateTime> scheduledAt;
  std::optional<Glib::DateTime> deliveredAt;

  static ClientTrip fromJson(const fw::Json& value);
};

// One concrete order as the customer sees it, with its trips in answer order.
struct ClientOrder {
  std::string id;
  std::string requestNumber = "—";
  std::vector<ClientTrip> trips;

  static ClientOrder fromJson(const fw::Json& value);
};

}  // namespace app
