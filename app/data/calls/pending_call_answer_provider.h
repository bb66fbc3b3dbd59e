#pragma once

#include <state/state_provider.h>

#include <optional>
#include <string>

namespace app {

// The id of a call that the user chose to answer straight from a notification. Set by
// the alert-tap routes; the call controller answers that call when it rings and resets it.
using PendingCallAnswer = fw::StateController<std::optional<std::string>>;
extern const fw::StateProvider<std::optional<std::string>> pendingCallAnswerProvider;

}  // namespace app
