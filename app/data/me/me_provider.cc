#include "data/me/me_provider.h"

#include <nlohmann/json.hpp>

#include "base/api/api_failure.h"
#include "base/api/api_provider.h"
#include "base/api/best_effort.h"
#include "base/session/session_storage_provider.h"
#include "data/auth/auth_provider.h"
#include "data/online/online_provider.h"

namespace app {

namespace {

using SetOnline = std::function<void(bool online)>;

constexpr const char* kLogPrefix = "me: ";

// The offline identity as a "me" document, when there is a usable one: JSON text of an
// object whose user has an id. Every failure on the way means none.
fw::Task<std::optional<MeData>> offlineDocument(SessionStorage storage) {
  std::optional<std::string> saved;
  try {
    saved = co_await storage.readOfflineIdentity();
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the offline identity could not be read", std::current_exception());
    co_return std::nullopt;
  }
  if (!saved || saved->empty()) co_return std::nullopt;
  fw::Json decoded = fw::Json::parse(*saved, nullptr, false);
  if (!decoded.is_object()) co_return std::nullopt;
  MeData document = MeData::fromJson(decoded);
  if (document.id.empty()) co_return std::nullopt;
  co_return document;
}

fw::Task<MeData> loadMe(SessionStorage storage, std::shared_ptr<KavriApi> api, std::shared_ptr<MeCache> cache,
                        std::weak_ptr<AuthController> auth, SetOnline setOnline, fw::Cancellable cancellable) {
  const std::optional<std::string> token = co_await storage.readAccess();
  if (auto cached = cache->freshFor(token)) co_return *cached;
  // The start or the sign-in has just read the same document with the same token.
  if (auto controller = auth.lock())
    if (auto given = controller->takeMeAnswer(token)) {
      MeData document = MeData::fromJson(given->is_null() ? fw::Json::object() : *given);
      cache->store(document, token);
      co_return document;
    }

  std::optional<fw::HttpResponse> response;
  std::exception_ptr failure;
  try {
    response = co_await api->me(std::move(cancellable));
  } catch (...) {
    failure = std::current_exception();
  }
  if (response) {
    bestEffort(kLogPrefix, "the online flag could not be set", [&] { setOnline(true); });
    fw::Json body = response->json();
    if (body.is_null()) body = fw::Json::object();
    MeData document = MeData::fromJson(body);
    cache->store(document, token);
    co_return document;
  }
  if (!isConnectivityError(failure)) std::rethrow_exception(failure);
  try {
    setOnline(false);
  } catch (...) {
    logUnlessCancelled(kLogPrefix, "the online flag could not be cleared", std::current_exception());
    std::rethrow_exception(failure);
  }
  auto offline = co_await offlineDocument(storage);
  if (!offline) std::rethrow_exception(failure);
  cache->store(*offline, token);
  co_return *offline;
}

// The signed-in user as meProvider sees it: it reloads exactly when this text changes.
// Signed out is a key of its own (no e-mail has no "|"), so that signing out gives the
// empty document.
constexpr const char* kSignedOutKey = "signed out";

std::string signedInUserKey(const AuthState& state) {
  if (state.status == AuthStatus::unauthenticated) return kSignedOutKey;
  return state.email.value_or("") + "|" + state.userId.value_or("");
}

fw::Task<MeData> emptyDocument() { co_return MeData{}; }

}  // namespace

const fw::Provider<std::shared_ptr<MeCache>> meCacheProvider([](fw::Ref&) { return std::make_shared<MeCache>(); });

const fw::FutureProvider<MeData> meProvider([](fw::Ref& ref) {
  const std::string user = ref.watch(authProvider, signedInUserKey);
  // Nobody to ask about: a request without a token would only be refused.
  if (user == kSignedOutKey) return emptyDocument();
  SessionStorage storage = *ref.watch(sessionStorageProvider);
  auto api = ref.watch(apiProvider);
  auto cache = ref.read(meCacheProvider);
  fw::ProviderContainer* container = &ref.container();
  SetOnline setOnline = [container, alive = container->lifetimeToken()](bool online) {
    if (!alive) throw StateError("the provider container is gone");
    container->read(onlineProvider.notifier())->set(online);
  };
  std::weak_ptr<AuthController> auth = ref.read(authProvider.notifier());
  return loadMe(std::move(storage), std::move(api), std::move(cache), std::move(auth), std::move(setOnline),
                ref.cancellable());
});

void invalidateMeCache(fw::Ref& ref) { ref.read(meCacheProvider)->clear(); }

}  // namespace app
