/*
 * Reads the authentication state, starts the forced sign-out and runs two coroutines over the
 * session storage: one saves the language and then patches the profile, the other takes a stored
 * route. A storage or request call that throws inside them goes to the log and not to the caller.
 * Both hold the container by pointer across a wait, so it may be touched afterwards only where its
 * lifetime has been checked.
 */
#include "shell/root/root_session.h"

#include <async/spawn.h>
#include <http/http_body.h>
#include <http/http_request.h>
#include <json/json.h>
#include <nlohmann/json.hpp>
#include <state/state.h>

#include <utility>

#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "data/auth/auth_provider.h"
#include "base/i18n/language.h"
#include "base/session/session_storage_provider.h"
#include "features/notifications/alert_route.h"

namespace app {

namespace {
constexpr const char* kLogPrefix = "session: ";
}

bool signedIn(fw::ProviderContainer& container) {
  return container.read(authProvider).status == AuthStatus::authenticated;
}

fw::Subscription listenToAuth(fw::ProviderContainer& container,
                              std::function<void(const std::optional<AuthState>&, const AuthState&)> onChange) {
  return container.listen(authProvider, std::move(onChange));
}

void startForcedSignOut(fw::ProviderContainer& container) {
  auto controller = container.read(authProvider.notifier());
  fw::spawn(controller->forceLogout(), "idle sign-out: ");
}

fw::Task<void> persistLanguage(fw::ProviderContainer* container, std::string code, fw::Cancellable cancellable) {
  // Taken before the first wait: after it the container may have gone, and could no longer be
  // asked for a token.
  const fw::LifetimeToken alive = container->lifetimeToken();
  if (!cancellable) cancellable = alive.cancellable();
  code = normalizeLanguage(code);
  auto storage = container->read(sessionStorageProvider);
  try {
    co_await storage->saveLanguage(code);
  } catch (...) {
    // The interface keeps the language.
    logUnlessCancelled(kLogPrefix, "the language could not be saved", std::current_exception());
  }
  // The token is tested first, so that signedIn does not run on a container that has gone. The
  // sign-in is read after the save, so a user who signed out meanwhile causes no request.
  if (!alive || !signedIn(*container)) co_return;
  auto api = container->read(apiProvider);
  fw::Json body = fw::Json::object();
  body["preferredLanguage"] = code;
  try {
    co_await api->client().fetch(
        fw::HttpRequest::patch("/profile", fw::HttpBody::json(body)).withCancellable(std::move(cancellable)));
  } catch (...) {
    // Not retried: the next change sends again.
    logUnlessCancelled(kLogPrefix, "the language could not be sent", std::current_exception());
  }
}

fw::Task<std::optional<std::string>> takeAssistantHandoff(fw::ProviderContainer* container) {
  auto storage = container->read(sessionStorageProvider);
  std::optional<std::string> stored;
  try {
    stored = co_await storage->takeAssistantRoute();
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the assistant's hand-off could not be read", std::current_exception());
    co_return std::nullopt;  // nothing handed off that can be read
  }
  if (!stored) co_return std::nullopt;
  co_return assistantHandoffRoute(*stored);
}

}  // namespace app
