#pragma once

#include <state/provider.h>

#include <stdexcept>

namespace engine {
class Messenger;
}

namespace app {

// The engine's messenger, through which every plugin channel is reached. The entry gives
// it at the root; tests give their own.
inline const fw::Provider<engine::Messenger*> messengerProvider([](fw::Ref&) -> engine::Messenger* {
  throw std::logic_error("no messenger was given to the provider container");
});

}  // namespace app
