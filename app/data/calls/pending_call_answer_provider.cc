/*
 * Starts without a call id, so no answer is pending at first.
 */
#include "data/calls/pending_call_answer_provider.h"

#include <state/state.h>

namespace app {

const fw::StateProvider<std::optional<std::string>> pendingCallAnswerProvider(
    [](fw::Ref&) -> std::optional<std::string> { return std::nullopt; });

}  // namespace app
