#pragma once

#include <optional>
#include <string>
#include <string_view>

// Small text helpers shared by the update sources.
namespace app::updatetext {

std::string lowered(std::string_view text);
// Standard or URL-safe base64, padded or not; none when the text is not base64.
std::optional<std::string> decodeBase64(std::string_view text);
// A decimal integer with an optional sign and nothing else; none otherwise.
std::optional<long long> parseInteger(std::string_view text);

}  // namespace app::updatetext
