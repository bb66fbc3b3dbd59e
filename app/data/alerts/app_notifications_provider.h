#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>
#include <state/family.h>
#include <state/future_provider.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/alerts/app_notification.h"

namespace app {

class KavriApi;

// The member's notifications of the kinds kept, in the server's order: GET
// /communication/notifications with "orgId" (only when given and not empty) and "take"
// 50. Reads the API client once, without watching it; disposed when nobody watches. A
// failed request is the provider's error, as the HTTP client raised it.
extern const fw::FutureProviderFamily<std::vector<AppNotification>, std::optional<std::string>>
    appNotificationsProvider;

// POST /communication/notifications/<id>/read without a body; the answer is ignored and
// failures of the HTTP client reach the caller unchanged.
fw::Task<void> markAppNotificationRead(std::shared_ptr<KavriApi> api, std::string id, fw::Cancellable cancellable = {});

}  // namespace app
