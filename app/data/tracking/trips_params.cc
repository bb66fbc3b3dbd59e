/*
 * Hashes a trips key over the same three members that equality compares.
 */
#include "data/tracking/trips_params.h"

#include <state/family_arg.h>

std::size_t std::hash<app::TripsParams>::operator()(const app::TripsParams& params) const noexcept {
  return fw::hashValues(params.vehicleId, params.from, params.to);
}
