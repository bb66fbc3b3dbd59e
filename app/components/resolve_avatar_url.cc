/*
 * Turns a photo reference from JSON into an absolute address; the three entry points differ only
 * in where the origin comes from and share one set of rules.
 */
#include "components/resolve_avatar_url.h"

#include <state/state.h>
#include <nlohmann/json.hpp>

#include "base/api/api_provider.h"
#include "text/trimmed_text.h"

namespace app {

std::optional<std::string> resolveAvatarUrlOnOrigin(const std::string& origin, const nlohmann::json& value) {
  if (!value.is_string()) return std::nullopt;
  const std::string reference = fw::trimmedText(value.get<std::string>());
  // Also guards front() below, which must not be called on an empty text.
  if (reference.empty()) return std::nullopt;
  if (reference.rfind("http", 0) == 0) return reference;
  // "img/7.png" gets a slash in front, "/img/7.png" does not.
  return origin + (reference.front() == '/' ? "" : "/") + reference;
}

std::optional<std::string> resolveAvatarUrlAgainst(const std::string& apiBaseUrl, const nlohmann::json& value) {
  return resolveAvatarUrlOnOrigin(ApiAddresses::originOf(apiBaseUrl), value);
}

std::optional<std::string> resolveAvatarUrl(fw::Ref& ref, const nlohmann::json& value) {
  return resolveAvatarUrlOnOrigin(ref.watch(apiAddressesProvider).origin(), value);
}

}  // namespace app
