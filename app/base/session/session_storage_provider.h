#pragma once

#include <state/provider.h>

#include <memory>

#include "base/platform/messenger_provider.h"
#include "base/session/session_storage.h"

namespace app {

// One SessionStorage per container, over the secret-storage channel.
inline const fw::Provider<std::shared_ptr<SessionStorage>> sessionStorageProvider([](fw::Ref& ref) {
  return std::make_shared<SessionStorage>(fw::SecretStorageClient(*ref.watch(messengerProvider)));
});

}  // namespace app
