#pragma once

#include <async/task.h>
#include <glibmm/datetime.h>
#include <state/future_provider.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "data/rentals/rental_notes.h"
#include "json/json.h"

namespace app {

// One pump booking as the customer sees it.
struct ClientPumpBooking {
  std::string id;
  std::string status = "pending";
  std::string date;  // up to the first "T"
  std::optional<Glib::DateTime> start;
  std::optional<double> hours;
  std::optional<std::string> siteName;
  std::optional<std::string> pumpName;

  // A "constructionSite" or "vehicle" that is neither an object nor null, or a "name" in
  // them that is neither a string nor null, fails with fw::FormatError.
  static ClientPumpBooking fromJson(const fw::Json& value);
  // Neither done nor cancelled.
  bool isActive() const;

  bool operator==(const ClientPumpBooking& other) const;
};

// What the volume field of the pump request holds: nothing typed, a volume to send, or a
// text that is no volume above 0.
struct ClientPumpVolumeBlank {};
struct ClientPumpVolumeInvalid {};
using ClientPumpVolume = std::variant<ClientPumpVolumeBlank, double, ClientPumpVolumeInvalid>;
// "," read as "."; only a finite number above 0 is a volume ("-3", "0", "1e999" and
// "abc" are not).
ClientPumpVolume clientPumpVolume(const std::string& typed);

// A pump request as it is sent.
struct ClientPumpRequest {
  std::string date;  // "yyyy-MM-dd"
  Glib::DateTime startAt;
  double hours = 4;
  std::optional<std::string> constructionSiteId;
  std::optional<int> boomMeters;
  std::optional<double> volumeM3;
  std::string notes;

  // "date", "startAt" (ISO, UTC), "hours", then "constructionSiteId", "boomMeters",
  // "volumeM3" when set and "notes" trimmed when not blank.
  fw::Json body() const;
};

// GET /client/pump-bookings: the "bookings" list; disposed when nobody watches it.
extern const fw::FutureProvider<std::vector<ClientPumpBooking>> clientPumpBookingsProvider;
// GET /client/rental-notes: the notes and their total; a "totals" that is neither an
// object nor null fails.
extern const fw::FutureProvider<RentalNoteList> clientRentalNotesProvider;

}  // namespace app
