#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

// The day and message texts of the quality screens.
namespace app {

// The language's day of an ISO time in the organisation's zone, or of a bare day
// ("02/03/2026", see formatIsoDay); none for none or an empty text. A text that is no
// time comes back as its first word.
std::optional<std::string> qmDay(const std::optional<std::string>& text, std::string_view zone,
                                 std::string_view language);

// The translated key with every "{name}" replaced by its value.
std::string qmFill(std::string_view key, const std::map<std::string, std::string>& values, std::string_view language);

}  // namespace app
