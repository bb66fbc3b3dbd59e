#include "data/tracking/history_params.h"

#include <state/family_arg.h>

std::size_t std::hash<app::HistoryParams>::operator()(const app::HistoryParams& params) const noexcept {
  return fw::hashValues(params.vehicleId, params.from, params.to, params.limit);
}
