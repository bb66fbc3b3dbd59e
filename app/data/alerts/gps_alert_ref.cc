/*
 * Hashes the same two fields that equality compares, so equal references hash alike.
 */
#include "data/alerts/gps_alert_ref.h"

#include <state/family_arg.h>

std::size_t std::hash<app::GpsAlertRef>::operator()(const app::GpsAlertRef& ref) const noexcept {
  return fw::hashValues(ref.orgId, ref.alertId);
}
