#pragma once

#include <async/lifetime.h>
#include <async/task.h>

#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "data/concrete/domain/concrete_repository.h"

namespace Gtk {
class Widget;
}

namespace fw {
class ProviderContainer;
}

namespace app {

// Confirms a delivered load with the plant's discharge time limit in mind, and then asks
// for its outcome. Messages go to the snack bar of the window that `context` is in, taken
// first, whatever becomes of sheets and dialogs later.
//
// Runs `confirmWrite` (the caller's ordinary confirmation, which may also queue the
// confirmation offline). On success: "qcConfirmed", then, while the screen is shown, the
// outcome sheet for the trip with `tripVolumeM3`; true whatever the sheet gives. A
// time-limit refusal (timeLimitFailureOf) asks, while the screen is shown, for a reason
// of at least 10 characters ("qcTimeLimitBody" with the whole minutes, "—" for either the
// answer lacks) and confirms again through the lab client with it as
// "timeLimitOverrideReason"; cancelled, it gives false. Every other failure, and a failed
// override, shows its readable message (else "qcSaveFailed") and gives false.
// `context` is a widget of the screen, in a window host; `alive` its lifetime.
fw::Task<bool> confirmDeliveryWithQuality(Gtk::Widget& context, fw::ProviderContainer& container,
                                          fw::LifetimeToken alive,
                                          std::function<fw::Task<TripWriteResult>()> confirmWrite,
                                          std::optional<std::string> notes, std::string tripId,
                                          double deliveredVolumeM3, double tripVolumeM3);

// The question's body: "qcTimeLimitBody" with {elapsed} and {limit} filled, "—" for none.
std::string timeLimitBody(const std::string& language, std::optional<std::int64_t> elapsedMinutes,
                          std::optional<std::int64_t> limitMinutes);

// The text of a failed confirmation or save: the readable message (qcReadable) of a
// DeliveryFailure or a LabFailure, else "qcSaveFailed".
std::string deliveryErrorText(const std::exception_ptr& failure, const std::string& language);

}  // namespace app
