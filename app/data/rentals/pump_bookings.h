#pragma once

#include <async/task.h>
#include <glibmm/datetime.h>
#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/rentals/rental_notes.h"
#include "json/json.h"

// Pump bookings: a concrete pump hired for a day without concrete from the plant. The
// customer asks for one, the planner approves it with a pump, the crew moves it on site
// and to done, and a rental note bills it. The readers never fail on content.
namespace app {

class KavriApi;

struct PumpBooking {
  std::string id;  // "" when absent or null: such a booking is shown, never acted on
  std::string bookingNumber;
  std::string status = "pending";  // "pending", "approved", "in_progress", "done", "cancelled"
  std::string customerName;
  std::optional<std::string> siteName;
  std::optional<Glib::DateTime> startAt;  // UTC
  std::optional<double> hours;
  std::optional<double> volumeM3;
  std::optional<std::int64_t> boomMeters;  // truncated
  std::optional<std::string> notes;
  std::optional<std::string> vehicleId;  // the pump chosen for it
  std::optional<std::string> vehicleName;

  static PumpBooking fromJson(const fw::Json& value);
};

// A pump that the planner may assign.
struct PumpOption {
  std::string id;
  std::string name;
  std::optional<std::string> plate;

  static PumpOption fromJson(const fw::Json& value);
};

// One day's answer: its bookings and the pumps on offer, in the answer's order.
struct PumpBookingDay {
  std::vector<PumpBooking> bookings;
  std::vector<PumpOption> pumps;

  static PumpBookingDay fromJson(const fw::Json& value);
};

// What the request sheet asks for.
struct PumpRequest {
  std::string customerId;
  std::string date;  // "yyyy-MM-dd"
  std::string notes;
  std::optional<std::string> constructionSiteId;
  double hours = 4;
  std::optional<Glib::DateTime> startAt;
  std::optional<double> volumeM3;
  std::optional<std::int64_t> boomMeters;
};

// The bookings' calls; each posts a JSON body, completes when the server accepts and
// throws the HTTP client's exception otherwise. Ids go into the path as one encoded
// segment (an empty id is std::invalid_argument before anything is sent).
class PumpBookingApi {
 public:
  PumpBookingApi(std::shared_ptr<KavriApi> api, std::optional<std::string> orgId);

  // POST "/pump-bookings": "orgId" (null without an organisation), "customerId", "date",
  // "constructionSiteId", "startAt" (UTC), "hours", "volumeM3", "boomMeters", "notes"
  // (trimmed), each optional one only when given.
  fw::Task<void> request(PumpRequest request) const;
  // POST "/pump-bookings/{id}/status" {"to": status}.
  fw::Task<void> move(std::string bookingId, std::string to) const;
  // POST "/pump-bookings/{id}/approve" {"vehicleId": pump}, or {} without a pump.
  fw::Task<void> approve(std::string bookingId, std::optional<std::string> pumpId) const;
  // POST "/pump-bookings/{id}/cancel" {"reason": reason}.
  fw::Task<void> cancel(std::string bookingId, std::string reason) const;

  // The body `request` sends.
  static fw::Json requestBody(const std::optional<std::string>& orgId, const PumpRequest& request);

 private:
  std::shared_ptr<KavriApi> api_;
  std::optional<std::string> orgId_;
};

extern const fw::Provider<std::shared_ptr<PumpBookingApi>> pumpBookingApiProvider;

// GET "/pump-bookings" with "orgId" when there is an effective organisation, and "from"
// and "to" both the day ("yyyy-MM-dd"). Disposed when nobody watches a day; a failed
// request is the provider's error.
extern const fw::FutureProviderFamily<PumpBookingDay, std::string> pumpBookingsProvider;

// "planning.manage" or "concrete.requests.create" in the effective organisation.
extern const fw::Provider<bool> canRequestPumpProvider;

}  // namespace app
