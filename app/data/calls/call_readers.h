#pragma once

#include <glibmm/datetime.h>

#include <cstdint>
#include <optional>
#include <string>

#include "json/json.h"

namespace app {

// The status of a call record. Prints as "CallStatus." and the member.
enum class CallStatus { ringing, accepted, rejected, cancelled, missed, ended, failed, unknown };
// The customer's recording consent on a call record. Prints as "CallConsent." and the member.
enum class CallConsent { pending, granted, declined, notRequired };

std::string toString(CallStatus status);
std::string toString(CallConsent consent);

// The status word as the server writes it, compared exactly ("Ringing" is unknown); any
// other word or a value that is no text gives unknown.
CallStatus callStatusFrom(const fw::Json& value);

// An ISO 8601 date-time in UTC; a text without a zone is read as local time first. Null
// gives none, and so does a text that is no date-time. Any other value is read as its text.
std::optional<Glib::DateTime> parseCallDate(const fw::Json& value);

// An integer as it is, another number truncated toward zero, anything else read from its
// text as a decimal integer; none when that fails.
std::optional<std::int64_t> parseIntOrNull(const fw::Json& value);

}  // namespace app
