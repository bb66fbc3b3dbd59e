#include "data/places/reverse_address.h"

#include <nlohmann/json.hpp>

#include "data/text_form.h"
#include "data/wire/wire_values.h"

namespace app {

std::optional<std::string> parseReverseAddress(const fw::Json& body) {
  auto address = wire::stringOrNone(body, "address");
  if (!address) return std::nullopt;
  std::string trimmed = trimmedText(*address);
  if (trimmed.empty()) return std::nullopt;
  return trimmed;
}

}  // namespace app
