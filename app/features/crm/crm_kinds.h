#pragma once

#include <cstdint>
#include <string_view>

namespace app {

// The words of a logged activity in the order the log sheet offers them ("stage_change"
// only comes from the server and is not offered).
inline constexpr std::string_view kCrmKinds[] = {"whatsapp", "call", "visit", "note", "email", "meeting", "task"};
inline constexpr std::string_view kCrmDirections[] = {"outbound", "inbound"};
inline constexpr std::string_view kCrmOutcomes[] = {"order",   "interested",   "callback", "no_answer",
                                                     "refused", "wrong_number", "other"};

// The colour (0xAARRGGBB) and icon glyph of an activity kind; any kind not listed wears
// those of "note".
std::uint32_t crmKindColor(std::string_view kind);
char32_t crmKindIcon(std::string_view kind);

// The CSS colour of a 0xAARRGGBB value ("#RRGGBB").
std::string_view crmCssColor(std::uint32_t color, char (&buffer)[8]);

}  // namespace app
