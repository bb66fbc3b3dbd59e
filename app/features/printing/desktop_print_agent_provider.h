#pragma once

#include <state/provider.h>

#include <memory>

#include "features/printing/desktop_print_agent.h"

namespace app {

// The print agent of the signed-in user's effective organisation, started when it is
// made and stopped when it is disposed; none (a null pointer) while nobody is signed in
// or there is no organisation. A change of either, or of the API client, makes a new one.
extern const fw::Provider<std::shared_ptr<DesktopPrintAgent>> desktopPrintAgentProvider;

}  // namespace app
