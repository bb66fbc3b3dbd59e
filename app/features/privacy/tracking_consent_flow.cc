/*
 * Runs the consent steps around driver tracking: read the notice, show it, send the answer, then
 * start or stop sharing. toggleTrackingWithConsent() goes through presentTrackingNotice() when an
 * answer is needed first, and the resume gate applies the same rule without showing a page. The
 * widget behind a ConsentContext can go while a task waits, so presentTrackingNotice() tests
 * `alive` after each of its own awaits before it uses the page or the messages again.
 */
#include "features/privacy/tracking_consent_flow.h"

#include <log/debug_log.h>
#include <state/provider_container.h>

#include "components/failure_text.h"
#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/fixes/driver_tracker.h"
#include "data/orgs/org_providers.h"
#include "data/provider_future.h"
#include "features/privacy/driver_tracker_link.h"
#include "features/privacy/notice_rules.h"
#include "features/privacy/tracking_consent_providers.h"

namespace app {

namespace {

// Bounds the loop for a notice that changes again while the driver is reading it.
constexpr int kMaxPages = 3;

std::string text(const ConsentContext& context, std::string_view key) {
  return tr(key, context.container->read(localeProvider));
}

// The notice again after the server said it changed; a failure gives none.
fw::Task<std::optional<TrackingNotice>> refetch(ConsentContext context, TrackingNotice old) {
  // Prefers the organisation in effect now, which may differ from the one the old notice came
  // from.
  const auto orgId = context.container->read(effectiveOrgIdProvider).value_or(old.orgId);
  try {
    auto fetching = context.container->read(trackingConsentApiProvider)->fetch(orgId, context.alive.cancellable());
    co_return co_await std::move(fetching);
  } catch (const std::exception& e) {
    fw::debugLog("tracking consent: ", std::string("the changed notice could not be read: ") + e.what());
    co_return std::nullopt;
  }
}

// Runs only after the server has saved the answer. A declined notice stops the tracker before the
// providers are refreshed, and an agreed one starts nothing here: that is left to the caller.
fw::Task<void> settleSaved(ConsentContext context, bool agreed) {
  const DriverTrackerLink tracker = context.container->read(driverTrackerLinkProvider);
  if (!agreed && tracker.wantedOrSharing()) {
    auto stopping = tracker.stop();
    co_await std::move(stopping);
  }
  // The cached notice still says what it said before the answer, so it is dropped to be read
  // again.
  context.container->invalidate(trackingNoticeProvider);
  tracker.refreshDriverSelf();
}

}  // namespace

// Each round submits the version it has just shown. With a notice that changes every time, rounds
// 0 and 1 fetch a new one, and round 2 stops because 2 + 1 equals kMaxPages.
fw::Task<std::optional<bool>> presentTrackingNotice(ConsentContext context, TrackingNotice notice) {
  auto api = context.container->read(trackingConsentApiProvider);
  for (int shown = 0; shown < kMaxPages && context.alive; ++shown) {
    auto showing = context.showPage(notice);
    const std::optional<bool> answer = co_await std::move(showing);
    // Tests whether there is an answer, not its value: false is a real answer and goes on to be
    // submitted.
    if (!answer || !context.alive) co_return std::nullopt;
    auto submitting = api->submit(*answer, notice.noticeVersion, notice.orgId, context.alive.cancellable());
    const ConsentSubmitResult result = co_await std::move(submitting);
    if (!context.alive) co_return std::nullopt;
    if (result == ConsentSubmitResult::saved) {
      auto settling = settleSaved(context, *answer);
      co_await std::move(settling);
      co_return answer;
    }
    if (result == ConsentSubmitResult::failed) {
      context.showMessage(text(context, "isoTrackSaveFailed"));
      co_return std::nullopt;
    }
    if (shown + 1 == kMaxPages) break;  // no fourth page: the fetch would be for nothing
    auto fetching = refetch(context, notice);
    auto fresh = co_await std::move(fetching);
    if (!fresh || !context.alive) co_return std::nullopt;
    // Replaces the version as well as the text, so the next submit answers the page the driver
    // sees next.
    notice = std::move(*fresh);
  }
  co_return std::nullopt;
}

fw::Task<void> toggleTrackingWithConsent(ConsentContext context, bool enable) {
  const DriverTrackerLink tracker = context.container->read(driverTrackerLinkProvider);
  if (!enable) {
    // Switching off needs no notice, so it cannot be held up by one that fails to load.
    auto stopping = tracker.stop();
    co_await std::move(stopping);
    co_return;
  }
  std::optional<TrackingNotice> notice;
  // Keeps the exception until after the alive check, so that no message is sent to a window that
  // has gone.
  std::exception_ptr failure;
  try {
    auto reading = awaitSettled(*context.container, trackingNoticeProvider, context.alive.cancellable());
    notice = co_await std::move(reading);
  } catch (...) {
    failure = std::current_exception();
    logUnlessCancelled("tracking consent: ", "no notice", failure);
  }
  if (!context.alive) co_return;
  if (failure) {
    context.showMessage(failureText(context.container->read(localeProvider), failure, "isoTrackNoticeUnavailable"));
    co_return;
  }
  if (noticeRequiredBeforeEnable(notice)) {
    // Marks the notice as offered, so the card's automatic offer does not open a second page for
    // it.
    context.container->read(trackingNoticePromptedProvider.notifier())->set(true);
    auto presenting = presentTrackingNotice(context, *notice);
    const auto agreed = co_await std::move(presenting);
    // Covers both false and none. After a saved refusal settleSaved() has already stopped the
    // sharing.
    if (agreed != true) co_return;
  }
  auto starting = tracker.start();
  co_await std::move(starting);
}

// Holds a plain pointer across the wait, so the container must outlive the task.
fw::Task<bool> noticeAllowsResume(fw::ProviderContainer* container) {
  std::optional<TrackingNotice> notice;
  try {
    auto reading = awaitSettled(*container, trackingNoticeProvider);
    notice = co_await std::move(reading);
  } catch (...) {
    logUnlessCancelled("tracking consent: ", "no notice before resuming the sharing", std::current_exception());
    co_return false;
  }
  co_return !noticeRequiredBeforeEnable(notice);
}

fw::Override trackingResumeGateOverride() {
  return trackingResumeGateProvider.overrideWith([](fw::Ref& ref) {
    // Captures the container, not `ref`, and reads the notice at each call of the gate, not once
    // when the provider is built.
    fw::ProviderContainer* container = &ref.container();
    return std::function<fw::Task<bool>()>([container] { return noticeAllowsResume(container); });
  });
}

}  // namespace app
