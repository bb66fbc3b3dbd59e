/*
 * Runs the caller's confirmation write, repeats it once with a typed reason when the discharge
 * time limit refused it, and then opens the outcome sheet. The language, the lab client and the
 * snack messenger are taken before the first suspension, and the lifetime token is checked before
 * the screen's widget is used again. Failures are carried out of the try blocks as exception
 * pointers, because C++ forbids co_await inside a catch handler, and deliveryErrorText turns them
 * into text.
 */
#include "features/lab/confirm_delivery_with_quality.h"

#include <log/debug_log.h>
#include <state/state.h>

#include <utility>

#include "base/api/failure_kind.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/concrete/domain/delivery_failure.h"
#include "data/lab/lab_failure.h"
#include "data/lab/lab_providers.h"
#include "data/lab/qc_text.h"
#include "features/lab/delivery_outcome_sheet.h"
#include "features/lab/qc_ask_reason.h"
#include "features/lab/snack_messenger.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "delivery confirmation: ";

// Zero minutes give "0"; the dash stands for a missing value alone.
std::string minutesText(std::optional<std::int64_t> minutes) { return minutes ? std::to_string(*minutes) : "—"; }

// The strings and the callable are taken by value so that they live in the coroutine frame across
// suspensions; context and container are borrowed pointers, used after a suspension only once
// `alive` has been checked.
fw::Task<bool> confirm(Gtk::Widget* context, fw::ProviderContainer* container, fw::LifetimeToken alive,
                       std::function<fw::Task<TripWriteResult>()> confirmWrite, std::optional<std::string> notes,
                       std::string tripId, double deliveredVolumeM3, double tripVolumeM3) {
  const SnackMessenger messenger(*context);
  const std::string language = container->read(localeProvider);
  std::shared_ptr<LabApi> lab = container->read(labApiProvider);
  std::exception_ptr failure;
  try {
    // The call sits inside the try as well, so an exception thrown before a task is returned is
    // handled like one thrown while awaiting.
    fw::Task<TripWriteResult> writing = confirmWrite();
    co_await std::move(writing);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    const std::optional<LabFailure> timeLimit = timeLimitFailureOf(failure);
    fw::debugLog(kLogPrefix, timeLimit ? "over the discharge time limit" : "the confirmation failed");
    // With the screen gone there is nothing to ask over, so a time-limit refusal is then reported
    // like any other failure.
    if (!timeLimit || !alive) {
      messenger.say(deliveryErrorText(failure, language));
      co_return false;
    }
    fw::Task<std::optional<std::string>> asking =
        qcAskReason(*context, *container, tr("qcTimeLimitTitle", language), tr("qcOverrideReason", language), 10,
                    timeLimitBody(language, timeLimit->elapsedMinutes, timeLimit->limitMinutes));
    const std::optional<std::string> reason = co_await std::move(asking);
    // Cancelling ends without a message. The token is tested again because the screen may have
    // closed while the question was open.
    if (!reason || !alive) co_return false;
    std::exception_ptr again;
    try {
      // This attempt goes to the lab client, not through confirmWrite, so whatever else the
      // caller's write does is not repeated. A second time-limit refusal is shown as an error and
      // does not ask again.
      fw::Task<void> sending = lab->confirmTrip(tripId, notes, *reason, deliveredVolumeM3);
      co_await std::move(sending);
    } catch (...) {
      again = std::current_exception();
    }
    if (again) {
      fw::debugLog(kLogPrefix, "the confirmation with a reason failed: " + LabFailure::from(again).text());
      messenger.say(deliveryErrorText(again, language));
      co_return false;
    }
  }
  // Reached after a first write that succeeded or an accepted override; in the second case
  // `failure` is still set but no longer consulted.
  messenger.say(tr("qcConfirmed", language));
  if (alive) {
    fw::Task<std::optional<OutcomeResult>> recording =
        showDeliveryOutcomeSheet(*context, *container, tripId, tripVolumeM3);
    co_await std::move(recording);
  }
  co_return true;
}

}  // namespace

std::string timeLimitBody(const std::string& language, std::optional<std::int64_t> elapsedMinutes,
                          std::optional<std::int64_t> limitMinutes) {
  return qcFill("qcTimeLimitBody", language,
                {{"elapsed", minutesText(elapsedMinutes)}, {"limit", minutesText(limitMinutes)}});
}

// The types are tried in order, and a DeliveryFailure settles the choice even when it carries no
// message.
std::string deliveryErrorText(const std::exception_ptr& failure, const std::string& language) {
  std::optional<std::string> message;
  if (const std::optional<DeliveryFailure> delivery = failureAs<DeliveryFailure>(failure))
    message = delivery->message;
  else if (const std::optional<LabFailure> lab = failureAs<LabFailure>(failure))
    message = lab->message;
  return qcReadable(message).value_or(tr("qcSaveFailed", language));
}

fw::Task<bool> confirmDeliveryWithQuality(Gtk::Widget& context, fw::ProviderContainer& container,
                                          fw::LifetimeToken alive,
                                          std::function<fw::Task<TripWriteResult>()> confirmWrite,
                                          std::optional<std::string> notes, std::string tripId,
                                          double deliveredVolumeM3, double tripVolumeM3) {
  return confirm(&context, &container, std::move(alive), std::move(confirmWrite), std::move(notes), std::move(tripId),
                 deliveredVolumeM3, tripVolumeM3);
}

}  // namespace app
