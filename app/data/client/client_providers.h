#pragma once

#include <state/family.h>
#include <state/future_provider.h>
#include <state/provider.h>

#include <memory>
#include <string>
#include <vector>

#include "data/client/client_api.h"

namespace app {

// The portal's client, kept for the container's life; the complaint screens read it too.
extern const fw::Provider<std::shared_ptr<ClientApi>> clientApiProvider;

// The readers of the portal, each disposed when nobody watches it; a family's members are
// equal by key.
extern const fw::FutureProvider<ClientProfile> clientProfileProvider;
extern const fw::FutureProvider<std::vector<ClientSite>> clientSitesProvider;
// Keyed by the history flag: false for the orders in progress, true for the past ones.
extern const fw::FutureProviderFamily<std::vector<ClientOrder>, bool> clientOrdersProvider;
// Keyed by the order id.
extern const fw::FutureProviderFamily<ClientOrder, std::string> clientOrderProvider;
extern const fw::FutureProvider<std::vector<ClientMix>> clientMixesProvider;
// Keyed by the trip id.
extern const fw::FutureProviderFamily<ClientTrack, std::string> clientTrackProvider;

}  // namespace app
