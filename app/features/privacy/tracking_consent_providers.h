#pragma once

#include <state/future_provider.h>
#include <state/provider.h>
#include <state/state_provider.h>

#include <memory>
#include <optional>

#include "features/privacy/tracking_consent_api.h"
#include "features/privacy/tracking_notice.h"

namespace app {

// The consent API over the shared API client.
extern const fw::Provider<std::shared_ptr<TrackingConsentApi>> trackingConsentApiProvider;

// The notice of the effective organisation for the signed-in member, fetched when first
// watched and released when nobody watches it. None without a signed-in user, without an
// organisation, or when the server has no notice for the member; a notice that could not
// be fetched stays a failure, so that sharing never starts on a guess.
extern const fw::FutureProvider<std::optional<TrackingNotice>> trackingNoticeProvider;

// Whether the notice was offered in this run; the automatic offer comes at most once.
extern const fw::StateProvider<bool> trackingNoticePromptedProvider;

}  // namespace app
