/*
 * Reads a consent record field by field, so that one missing field does not cost the others.
 */
#include "data/calls/client_call_consent.h"

#include <json/json_members.h>

#include <nlohmann/json.hpp>

#include "base/time/iso_date_time.h"

namespace app {

ClientCallConsent ClientCallConsent::fromJson(const fw::Json& answer) {
  ClientCallConsent consent;
  if (!answer.is_object()) return consent;
  const fw::Json* nested = fw::json::objectMember(answer, "consent");
  const fw::Json& source = nested ? *nested : answer;
  // Text that does not parse leaves the time empty; 12:00 at +02:00 is kept as 10:00 UTC.
  if (auto at = fw::json::optionalString(source, "consentedAt"))
    if (auto parsed = parseIsoDateTime(*at)) consent.consentedAt = parsed->to_utc();
  consent.text = fw::json::optionalNonEmptyString(source, "text");
  consent.lang = fw::json::optionalNonEmptyString(source, "lang");
  return consent;
}

}  // namespace app
