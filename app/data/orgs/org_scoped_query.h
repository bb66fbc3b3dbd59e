#pragma once

#include <http/url_encoding.h>

#include <optional>
#include <string>

namespace fw {
class ProviderContainer;
}

namespace app {

// The query of a request that names the organisation it is about: "orgId" first when an
// organisation is given (an empty id names none), then `extra` in its order, where a
// name already present has its value replaced in place rather than being sent twice.
fw::QueryParameters orgScopedQuery(const std::optional<std::string>& orgId, const fw::QueryParameters& extra);
// The same for the effective organisation in force in `container`, read at the call.
fw::QueryParameters orgScopedQuery(fw::ProviderContainer& container, const fw::QueryParameters& extra);

}  // namespace app
