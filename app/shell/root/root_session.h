#pragma once

#include <async/broadcast.h>
#include <async/cancelled_error.h>
#include <async/task.h>

#include <functional>
#include <optional>
#include <string>

#include "data/auth/auth_state.h"

namespace fw {
class ProviderContainer;
}

// What the root component does with the signed-in session and the backend. Kept apart
// from the widget code, whose sources see the router's types and not the HTTP client's.
namespace app {

bool signedIn(fw::ProviderContainer& container);

// `onChange(previous, next)` on every change of the authentication state, not the first.
[[nodiscard]] fw::Subscription listenToAuth(
    fw::ProviderContainer& container, std::function<void(const std::optional<AuthState>&, const AuthState&)> onChange);

// The controller's forced sign-out, started and not waited for.
void startForcedSignOut(fw::ProviderContainer& container);

// Normalises `code`, saves it on this desktop and, when someone is then signed in, sends
// it to the account with PATCH "/profile" {"preferredLanguage": code}. Every failure is
// ignored: the interface keeps its language and the next change tries again. The request
// ends in flight when `cancellable` is cancelled (without one, when the container goes).
fw::Task<void> persistLanguage(fw::ProviderContainer* container, std::string code, fw::Cancellable cancellable = {});

// Takes the route that the assistant handed off (read once and deleted), when there is
// one that can be opened: trimmed, absolute and governed by a declared route.
fw::Task<std::optional<std::string>> takeAssistantHandoff(fw::ProviderContainer* container);

}  // namespace app
