/*
 * Extracts a displayable address from a reverse-geocoding answer.
 */
#include "data/places/reverse_address.h"

#include <nlohmann/json.hpp>

#include "json/json_members.h"
#include "text/trimmed_text.h"

namespace app {

std::optional<std::string> parseReverseAddress(const fw::Json& body) {
  auto address = fw::json::optionalString(body, "address");
  if (!address) return std::nullopt;
  std::string trimmed = fw::trimmedText(*address);
  // Tested after trimming, so an address of spaces alone counts as none.
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

}  // namespace app
