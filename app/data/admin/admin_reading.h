#pragma once

#include <string>
#include <string_view>

// The label rules shared by the administration models.
namespace app::admin_reading {

// A catalogue label in `language`: the Arabic text for "ar"; for "fr" the French text,
// or the English one when the French is blank; the English text otherwise. A blank
// choice gives `fallback`.
std::string pickLabel(std::string_view language, const std::string& ar, const std::string& fr, const std::string& en,
                      const std::string& fallback);

// Whether the text holds something besides white space.
bool hasContent(std::string_view text);

}  // namespace app::admin_reading
