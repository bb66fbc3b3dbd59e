#pragma once

#include <channels/printing_client.h>
#include <state/provider.h>

#include <memory>

#include "base/platform/messenger_provider.h"

namespace app {

// The desktop's printing service over the printing plugin's channel.
inline const fw::Provider<std::shared_ptr<const fw::PrintingClient>> printingClientProvider(
    [](fw::Ref& ref) { return std::make_shared<const fw::PrintingClient>(*ref.read(messengerProvider)); });

}  // namespace app
