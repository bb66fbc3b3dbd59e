#pragma once

#include <state/state.h>

#include <memory>
#include <string>
#include <vector>

#include "components/share_links.h"

namespace app {

// The share-link client of the container, over the API client; rebuilt when it changes.
extern const fw::Provider<std::shared_ptr<const ShareLinks>> shareLinksProvider;

// The active share links of a vehicle, by vehicle id; gone when nobody watches them.
extern const fw::FutureProviderFamily<std::vector<ShareLinkRow>, std::string> vehicleShareLinksProvider;

}  // namespace app
