#include "data/fixes/native_fix.h"

#include <json/format_error.h>
#include <json/json_members.h>
#include <json/json_numbers.h>

#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>

#include "data/device/capture_meta.h"

namespace app {

namespace {

// A number under `key`, none when the key is absent or null; any other kind is a type
// failure of the bridge.
std::optional<double> numberAt(const fw::Json& map, const char* key) {
  try {
    return fw::json::nullableNumber(map, key);
  } catch (const fw::FormatError& e) {
    throw FixTypeError(std::string("fix value ") + e.what());
  }
}

// The same, a real truncated toward zero; none for one that does not fit 64 bits.
std::optional<std::int64_t> integerAt(const fw::Json& map, const char* key) {
  if (!numberAt(map, key)) return std::nullopt;
  return fw::json::optionalTruncatedNumber(map, key);
}

}  // namespace

std::optional<NativeFix> NativeFix::fromEvent(const nlohmann::json& hostEvent) {
  if (!hostEvent.is_object()) return std::nullopt;
  const fw::Json event(hostEvent);
  const auto latitude = numberAt(event, "latitude");
  const auto longitude = numberAt(event, "longitude");
  const auto fixAt = integerAt(event, "fixAt");
  NativeFix fix;
  fix.accuracyM = numberAt(event, "accuracyM");
  fix.speedKmh = numberAt(event, "speedKmh");
  fix.course = numberAt(event, "course");
  fix.batteryPct = numberAt(event, "batteryPct");
  if (!latitude || !longitude || !fixAt) return std::nullopt;
  if (!std::isfinite(*latitude) || !std::isfinite(*longitude) || *fixAt <= 0) return std::nullopt;
  fix.latitude = *latitude;
  fix.longitude = *longitude;
  fix.fixAtMs = *fixAt;
  return fix;
}

fw::Json NativeFix::toJson() const {
  fw::Json json = fw::Json::object();
  json["latitude"] = latitude;
  json["longitude"] = longitude;
  json["fixAt"] = isoUtcMillis(fixAtMs);
  if (accuracyM && *accuracyM > 0 && *accuracyM <= 10000) json["accuracyM"] = *accuracyM;
  if (speedKmh && *speedKmh >= 0 && *speedKmh <= 400) json["speedKmh"] = *speedKmh;
  if (course && std::isfinite(*course)) {
    double heading = std::fmod(*course, 360.0);
    if (heading < 0) heading += 360.0;
    if (heading >= 360.0) heading = 0;  // a tiny negative remainder rounds up to 360
    json["course"] = heading + 0.0;     // never -0
  }
  if (batteryPct && std::isfinite(*batteryPct) && *batteryPct >= 0 && *batteryPct <= 100) {
    if (auto rounded = fw::json::roundHalfAway(*batteryPct)) json["batteryPct"] = *rounded;
  }
  return json;
}

std::string isoUtcMillis(std::int64_t epochMs) {
  return CaptureMeta::isoUtc(std::chrono::system_clock::time_point(std::chrono::milliseconds(epochMs)));
}

}  // namespace app
