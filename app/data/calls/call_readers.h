#pragma once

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

}  // namespace app
