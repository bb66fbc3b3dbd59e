/*
 * Builds sockets whose token reader goes back to the session storage at each open, so a reopen
 * picks up a token stored since the socket was made.
 */
#include "data/calls/call_socket_factory.h"

#include <utility>

#include "base/session/session_storage_provider.h"

namespace app {

namespace {

// The coroutine takes the storage by value, so its frame keeps the storage alive until the read
// ends, even if the reader that started it is destroyed meanwhile.
fw::Task<std::optional<std::string>> readAccessOf(std::shared_ptr<SessionStorage> storage) {
  auto reading = storage->readAccess();
  co_return co_await std::move(reading);
}

}  // namespace

TokenReader storedAccessReader(std::shared_ptr<SessionStorage> storage) {
  return [storage = std::move(storage)] { return readAccessOf(storage); };
}

CallSocketFactory callSocketFactory(std::shared_ptr<SessionStorage> storage, OneShotTimers timers) {
  return
      [storage = std::move(storage), timers = std::move(timers)](const std::string& baseUrl, const std::string& token) {
        CallSignaling::Options options;
        options.baseUrl = baseUrl;
        options.token = token;
        options.tokenReader = storedAccessReader(storage);
        options.timers = timers;
        return std::shared_ptr<CallSignalingHandle>(std::make_shared<CallSignaling>(std::move(options)));
      };
}

const fw::Provider<CallSocketFactory> callSocketFactoryProvider([](fw::Ref& ref) {
  return callSocketFactory(ref.read(sessionStorageProvider));
});

}  // namespace app
