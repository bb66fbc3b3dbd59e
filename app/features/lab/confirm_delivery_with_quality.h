#pragma once

#include <async/lifetime.h>
#include <async/task.h>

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

// Confirms a delivered load with the plant's discharge time limit in mind. Runs
// `confirmWrite`; on success says "qcConfirmed", opens the delivery outcome sheet for the
// trip with `outcomeVolumeM3` when the lab has filled its entry and the screen is still
// shown, and gives true. A refusal "time_limit_exceeded" asks, while the screen is shown,
// why the concrete is still placed (at least 10 characters, the elapsed and limit minutes
// in the question, "—" for either the answer lacks) and confirms again through the
// concrete repository with that reason as "timeLimitOverrideReason"; without a reason it
// gives false. Any other failure says
// its readable message, else "qcSaveFailed", and gives false. `context` is a widget of the
// screen, in a window host; `alive` its lifetime.
fw::Task<bool> confirmDeliveryWithQuality(Gtk::Widget& context, fw::ProviderContainer& container,
                                          fw::LifetimeToken alive,
                                          std::function<fw::Task<TripWriteResult>()> confirmWrite,
                                          std::optional<std::string> notes, std::string tripId,
                                          double deliveredVolumeM3, double outcomeVolumeM3);

// The question's body: "qcTimeLimitBody" with {elapsed} and {limit} filled, "—" for none.
std::string timeLimitBody(const std::string& language, std::optional<std::int64_t> elapsedMinutes,
                          std::optional<std::int64_t> limitMinutes);

}  // namespace app
