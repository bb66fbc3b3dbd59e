#pragma once

#include <state/provider.h>

#include <memory>

#include "data/client/client_api.h"

namespace app {

// The portal's client, kept for the container's life; the complaint screens read it too.
extern const fw::Provider<std::shared_ptr<ClientApi>> clientApiProvider;

}  // namespace app
