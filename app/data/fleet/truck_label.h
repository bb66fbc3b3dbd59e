#pragma once

#include <optional>
#include <string>

namespace app {

// The one label of a truck on every screen: name and plate as "name · plate" when both
// are there and differ, else whichever is there, else the first 8 characters of
// `fallback` (callers pass the record id). Name and plate are trimmed first.
std::string truckLabel(const std::optional<std::string>& name, const std::optional<std::string>& plate,
                       const std::string& fallback = {});

}  // namespace app
