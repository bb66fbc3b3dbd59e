#pragma once

#include <optional>

#include "features/privacy/tracking_notice.h"

namespace app {

// Sharing may start only after the driver agreed to the notice.
bool noticeRequiredBeforeEnable(const std::optional<TrackingNotice>& notice);

// The notice offers itself once per run, to a driver whose answer the server awaits.
bool shouldAutoPromptNotice(const std::optional<TrackingNotice>& notice, bool prompted);

}  // namespace app
