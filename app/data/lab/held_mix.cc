/*
 * Builds a HeldMix from four JSON members, each read separately, so one unusable member leaves the
 * others intact.
 */
#include "data/lab/held_mix.h"

#include <json/json_members.h>

#include <nlohmann/json.hpp>

namespace app {

HeldMix HeldMix::fromJson(const fw::Json& value) {
  HeldMix mix;
  mix.id = fw::json::text(value, "id");
  mix.code = fw::json::text(value, "code");
  mix.name = fw::json::text(value, "name");
  mix.reason = fw::json::optionalNonEmptyString(value, "reason");
  return mix;
}

}  // namespace app
