#pragma once

#include <async/cancelled_error.h>
#include <async/task.h>
#include <state/family.h>
#include <state/future_provider.h>

#include <optional>
#include <string>
#include <vector>

#include "data/places/address_params.h"
#include "data/places/place_match.h"
#include "data/places/poi.h"

namespace fw {
class Ref;
}

namespace app {

// The organisation's points of interest: local first (sorted by name) when the offline
// store is open for it, else the server's in its order. An absent or empty id gives an
// empty list without a request. Kept for the life of the container.
extern const fw::FutureProviderFamily<std::vector<Poi>, std::optional<std::string>> poisProvider;

// The address of a point, best effort: none when the server has none, or when the
// request fails or times out; no error reaches the screen and the online flag is left
// alone. Released when no screen watches it.
extern const fw::FutureProviderFamily<std::optional<std::string>, AddressParams> addressProvider;

// Places matching a text; failures reach the caller unchanged. The API client is read
// through `ref` before the task is returned; the request ends in flight when
// `cancellable` is cancelled, without one when the reader's owner goes.
fw::Task<std::vector<PlaceMatch>> searchPlaces(fw::Ref& ref, const std::string& query,
                                               fw::Cancellable cancellable = {});

}  // namespace app
