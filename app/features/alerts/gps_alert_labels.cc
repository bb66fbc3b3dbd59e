/*
 * Finds the translated words for a tracker alert's kind: the kind is folded, compared with a fixed
 * table of folded names, and the message key of the match, or the key for other kinds, goes to the
 * translation.
 */
#include "features/alerts/gps_alert_labels.h"

#include <text/letter_case.h>

#include <algorithm>
#include <iterator>
#include <string_view>

#include "base/i18n/tr.h"

namespace app {

namespace {

struct KindKey {
  std::string_view kind;  // lower case, without separators
  const char* key;
};

// The names must stand here already folded, because the lookup tests for equality. "geofenceExit"
// folds to "geofenceexit" and gives gpsKindZoneExit. Two names may share a key, as overspeed and
// speeding do.
constexpr KindKey kKinds[] = {
    {"overspeed", "gpsKindOverspeed"},
    {"speeding", "gpsKindOverspeed"},
    {"geofenceexit", "gpsKindZoneExit"},
    {"geofenceenter", "gpsKindZoneEnter"},
    {"geofence", "gpsKindZone"},
    {"harshbraking", "gpsKindHarshBraking"},
    {"harshacceleration", "gpsKindHarshAcceleration"},
    {"harshcornering", "gpsKindHarshCornering"},
    {"ignitionon", "gpsKindIgnitionOn"},
    {"ignitionoff", "gpsKindIgnitionOff"},
    {"ignition", "gpsKindIgnition"},
    {"powercut", "gpsKindPowerCut"},
    {"battery", "gpsKindBattery"},
    {"lowbattery", "gpsKindBattery"},
    {"sos", "gpsKindSos"},
    {"idle", "gpsKindIdle"},
    {"towing", "gpsKindTowing"},
    {"tamper", "gpsKindTamper"},
};

}  // namespace

std::string gpsAlertKindLabel(const std::string& kind, const std::string& language) {
  const std::string wanted = fw::foldedIdentifier(kind);
  const auto found =
      std::find_if(std::begin(kKinds), std::end(kKinds), [&](const KindKey& k) { return k.kind == wanted; });
  return tr(found != std::end(kKinds) ? found->key : "gpsKindOther", language);
}

}  // namespace app
