#pragma once

#include <async/task.h>
#include <state/future_provider.h>

#include <memory>
#include <string_view>

#include "data/profile/service_status.h"

namespace app {

class KavriApi;

// The signed-in user's service status (GET "/profile/service"), fetched again when the
// API client or the signed-in user changes; an empty answer reads as an empty object.
extern const fw::FutureProvider<ServiceStatus> serviceStatusProvider;

// Puts the user in service or out of it (PUT "/profile/service" {"inService": …}) and
// gives the answer's "delivered", the held notifications sent now (0 when missing).
// Failures are the HTTP client's, unchanged.
fw::Task<int> changeServiceStatus(std::shared_ptr<KavriApi> api, bool inService);

// The key of the message after a change to `inService`: back in service with or without
// notifications arriving, or out of service (which never tells a count).
std::string_view serviceChangedKey(bool inService, int delivered);

}  // namespace app
