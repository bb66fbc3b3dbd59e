#pragma once

#include <cstdint>
#include <string>

namespace app {

// Times as the store keeps them: integer milliseconds since the Unix epoch, and for the
// deletion mark an ISO 8601 text in UTC.

// The current time in milliseconds since the epoch.
std::int64_t storeNowMs();

// "2024-05-01T12:34:56.789Z": the instant in UTC with milliseconds, locale-free.
std::string isoUtcText(std::int64_t msSinceEpoch);

}  // namespace app
