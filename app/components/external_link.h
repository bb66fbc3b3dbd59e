#pragma once

#include <async/task.h>

#include <functional>
#include <string>

namespace fw {
class ProviderContainer;
}

namespace app {

// Builds a link and opens it with the desktop's handler through the container's URL
// opener. True only when the handler took it: a link that cannot be built, an opener that
// fails and one that takes nothing all give false, never an exception.
fw::Task<bool> openExternalLink(fw::ProviderContainer& container, std::function<std::string()> buildLink);

}  // namespace app
