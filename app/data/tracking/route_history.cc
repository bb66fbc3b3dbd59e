/*
 * Turns the JSON replies about a vehicle's route and movement into plain values. Each list reader
 * takes the rows under one key and hands them in turn to the reader of a single row, so the
 * reply's order is kept. Nothing is requested here: the callers fetch the replies first and pass
 * them in.
 */
#include "data/tracking/route_history.h"

#include <nlohmann/json.hpp>

#include "json/json_lists.h"
#include "json/json_members.h"
#include "json/json_numbers.h"

namespace app {

RoutePage RoutePage::fromJson(const fw::Json& reply) {
  RoutePage page;
  for (const fw::Json& row : fw::json::listOfObjects(reply, "route"))
    page.positions.push_back(HistoryPosition::fromJson(row));
  auto cursor = fw::json::optionalString(reply, "nextCursor");
  // An empty cursor counts as none, so a paging caller that only tests for presence stops here.
  if (cursor && !cursor->empty()) page.nextCursor = std::move(cursor);
  return page;
}

TripStop TripStop::fromJson(const fw::Json& object) {
  TripStop stop;
  stop.startedAt = fw::json::text(object, "startedAt");
  // A length of 12.5 becomes 13 and -12.5 becomes -13; without a usable number the stop keeps 0.
  stop.durationSeconds =
      fw::json::roundHalfAway(decimalOfAnyValue(fw::json::member(object, "durationSeconds"))).value_or(0);
  return stop;
}

SpeedEvent SpeedEvent::fromJson(const fw::Json& object) {
  SpeedEvent event;
  event.fixTime = fw::json::text(object, "fixTime");
  event.speedKmh = decimalOfAnyValue(fw::json::member(object, "speedKmh"));
  event.overByKmh = decimalOfAnyValue(fw::json::member(object, "overByKmh"));
  return event;
}

VehicleMovement VehicleMovement::fromJson(const fw::Json& stopsReply, const fw::Json& eventsReply) {
  VehicleMovement movement;
  for (const fw::Json& row : fw::json::listOfObjects(stopsReply, "stops"))
    movement.stops.push_back(TripStop::fromJson(row));
  for (const fw::Json& row : fw::json::listOfObjects(eventsReply, "events"))
    movement.speedEvents.push_back(SpeedEvent::fromJson(row));
  // Each flag comes from its own reply, so one list can be cut short while the other is whole.
  movement.stopsTruncated = fw::json::flag(stopsReply, "truncated");
  movement.eventsTruncated = fw::json::flag(eventsReply, "truncated");
  return movement;
}

}  // namespace app
