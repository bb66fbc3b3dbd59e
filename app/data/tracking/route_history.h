#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/tracking/history_position.h"
#include "json/json.h"

namespace app {

// One answer of a vehicle's route: its positions and the cursor of the next page.
struct RoutePage {
  std::vector<HistoryPosition> positions;
  std::optional<std::string> nextCursor;  // none unless non-empty text

  // The objects of "route", when the reply is an object and "route" a list.
  static RoutePage fromJson(const fw::Json& reply);
};

// A vehicle's whole route over a period, page after page; `truncated` when the reader
// stopped at its page limit while the server still offered more.
struct RouteTrail {
  std::vector<HistoryPosition> positions;
  bool truncated = false;

  bool operator==(const RouteTrail&) const = default;
};

// A stop of the vehicle: its start as sent, and its length in whole seconds.
struct TripStop {
  std::string startedAt;
  std::int64_t durationSeconds = 0;  // rounded, halves away from zero

  static TripStop fromJson(const fw::Json& object);

  bool operator==(const TripStop&) const = default;
};

// A moment over the speed limit.
struct SpeedEvent {
  std::string fixTime;
  double speedKmh = 0;
  double overByKmh = 0;

  static SpeedEvent fromJson(const fw::Json& object);

  bool operator==(const SpeedEvent&) const = default;
};

// The stops and over-speed events of a period; each list is flagged when the server cut
// it short.
struct VehicleMovement {
  std::vector<TripStop> stops;
  std::vector<SpeedEvent> speedEvents;
  bool stopsTruncated = false;   // only for the JSON value true
  bool eventsTruncated = false;  // only for the JSON value true

  // The objects of "stops" in the first reply and of "events" in the second.
  static VehicleMovement fromJson(const fw::Json& stopsReply, const fw::Json& eventsReply);

  bool operator==(const VehicleMovement&) const = default;
};

}  // namespace app
