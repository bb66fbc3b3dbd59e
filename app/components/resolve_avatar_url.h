#pragma once

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace fw {
class Ref;
}

namespace app {

// The absolute address of a photo reference that the server sent: none for a value that
// is not a text or is blank; a trimmed text starting with "http" as it is; otherwise the
// path on the API server (scheme, host and any port of the API base address, without its
// base path), with a "/" put in front when it has none.
std::optional<std::string> resolveAvatarUrl(fw::Ref& ref, const nlohmann::json& value);

// The same against the API server's origin ("https://host:port").
std::optional<std::string> resolveAvatarUrlOnOrigin(const std::string& origin, const nlohmann::json& value);

// The same against a given API base address.
std::optional<std::string> resolveAvatarUrlAgainst(const std::string& apiBaseUrl, const nlohmann::json& value);

}  // namespace app
