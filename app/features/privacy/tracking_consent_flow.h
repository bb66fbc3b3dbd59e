#pragma once

#include <async/task.h>
#include <state/override.h>

#include <optional>

#include "features/privacy/consent_context.h"
#include "features/privacy/tracking_notice.h"

namespace app {

// Shows the notice and settles the answer, showing a changed notice again (three pages
// at most). True when the driver agreed, false when they declined (sharing then stops),
// none when no answer was saved.
fw::Task<std::optional<bool>> presentTrackingNotice(ConsentContext context, TrackingNotice notice);

// The tracking switch: off stops sharing; on starts it once the driver has agreed to the
// notice, or when there is none to agree to. A notice that cannot be read keeps sharing
// off and shows why.
fw::Task<void> toggleTrackingWithConsent(ConsentContext context, bool enable);

// Whether a saved choice may start sharing after a sign-in without the notice being
// shown: the notice, read as the switch reads it, asks for no answer first. A notice that
// cannot be read gives false.
fw::Task<bool> noticeAllowsResume(fw::ProviderContainer* container);
// The driver tracker's resume gate over that rule, for the composition root.
fw::Override trackingResumeGateOverride();

}  // namespace app
