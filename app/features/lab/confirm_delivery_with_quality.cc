#include "features/lab/confirm_delivery_with_quality.h"

#include <log/debug_log.h>
#include <state/state.h>
#include <text/filled_text.h>
#include <text/trimmed_text.h>
#include <ui/window_host.h>

#include <exception>
#include <utility>

#include "base/api/failure_kind.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "data/concrete/domain/delivery_failure.h"
#include "data/concrete/service/concrete_providers.h"
#include "components/assignment_reason_dialog.h"
#include "data/wire/api_fetch.h"
#include "features/lab/delivery_outcome_entry.h"

namespace app {

namespace {

constexpr const char* kLogPrefix = "delivery confirmation: ";

std::string minutesText(std::optional<std::int64_t> minutes) { return minutes ? std::to_string(*minutes) : "—"; }

// The readable message of a failure, when it has one.
std::optional<std::string> readableMessage(const std::exception_ptr& failure) {
  return classifyFailure(failure).message;
}

void say(Gtk::Widget& context, const std::string& text) {
  if (auto* host = fw::ui::WindowHost::of(context)) host->snackBars().showMessage(text);
}

// The confirmation again, with the override reason, through the concrete repository: the
// same body as the ordinary confirmation plus "timeLimitOverrideReason", queued offline
// like any other confirmation of a trip whose row the store holds.
fw::Task<void> confirmWithReason(std::shared_ptr<ConcreteRepository> repository, std::string tripId, double volume,
                                 std::optional<std::string> notes, std::string reason) {
  fw::Task<TripWriteResult> sending =
      repository->confirmTrip(std::move(tripId), volume, std::move(notes), std::move(reason));
  co_await std::move(sending);
}

fw::Task<bool> confirm(Gtk::Widget* context, fw::ProviderContainer* container, fw::LifetimeToken alive,
                       std::function<fw::Task<TripWriteResult>()> confirmWrite, std::optional<std::string> notes,
                       std::string tripId, double deliveredVolumeM3, double outcomeVolumeM3) {
  const std::string language = container->read(localeProvider);
  std::exception_ptr failure;
  try {
    fw::Task<TripWriteResult> writing = confirmWrite();
    co_await std::move(writing);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    std::optional<DeliveryFailure> timeLimit = failureAs<DeliveryFailure>(failure);
    if (timeLimit && timeLimit->error != "time_limit_exceeded") timeLimit.reset();
    fw::debugLog(kLogPrefix, timeLimit ? "over the discharge time limit" : "the confirmation failed");
    if (!alive) co_return false;
    if (!timeLimit) {
      say(*context, readableMessage(failure).value_or(tr("qcSaveFailed", language)));
      co_return false;
    }
    ReasonDialogProps props;
    props.key = "qc-time-limit";
    props.title = tr("qcTimeLimitTitle", language);
    props.body = timeLimitBody(language, timeLimit->elapsedMinutes, timeLimit->limitMinutes);
    props.fieldLabel = tr("qcTimeLimitReason", language);
    props.saveLabel = tr("planConfirm", language);
    props.cancelLabel = tr("cancel", language);
    props.minimum = 10;
    props.maximum = 500;
    props.language = language;
    fw::Task<std::optional<std::string>> asking = askReason(*context, std::move(props));
    const std::optional<std::string> reason = co_await std::move(asking);
    if (!alive || !reason) co_return false;
    std::exception_ptr again;
    try {
      fw::Task<void> sending =
          confirmWithReason(container->read(concreteRepositoryProvider), tripId, deliveredVolumeM3, notes, *reason);
      co_await std::move(sending);
    } catch (...) {
      again = std::current_exception();
    }
    if (again) {
      fw::debugLog(kLogPrefix, "the confirmation with a reason failed");
      if (alive) say(*context, readableMessage(again).value_or(tr("qcSaveFailed", language)));
      co_return false;
    }
    if (!alive) co_return true;
  }
  say(*context, tr("qcConfirmed", language));
  if (const DeliveryOutcomeOpener opener = container->read(deliveryOutcomeSheetProvider)) {
    fw::Task<bool> recording = opener(*context, *container, tripId, outcomeVolumeM3);
    co_await std::move(recording);
  }
  co_return true;
}

}  // namespace

std::string timeLimitBody(const std::string& language, std::optional<std::int64_t> elapsedMinutes,
                          std::optional<std::int64_t> limitMinutes) {
  return fw::filled(fw::filled(tr("qcTimeLimitBody", language), "{elapsed}", minutesText(elapsedMinutes)), "{limit}",
                    minutesText(limitMinutes));
}

fw::Task<bool> confirmDeliveryWithQuality(Gtk::Widget& context, fw::ProviderContainer& container,
                                          fw::LifetimeToken alive,
                                          std::function<fw::Task<TripWriteResult>()> confirmWrite,
                                          std::optional<std::string> notes, std::string tripId,
                                          double deliveredVolumeM3, double outcomeVolumeM3) {
  return confirm(&context, &container, std::move(alive), std::move(confirmWrite), std::move(notes), std::move(tripId),
                 deliveredVolumeM3, outcomeVolumeM3);
}

}  // namespace app
