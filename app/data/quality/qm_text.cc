/*
 * Prepares two kinds of text for display: a day from a server time, and a translated message with
 * its placeholders filled in.
 */
#include "data/quality/qm_text.h"

#include "base/i18n/tr.h"
#include "base/time/date_format.h"

namespace app {

std::optional<std::string> qmDay(const std::optional<std::string>& text, std::string_view zone,
                                 std::string_view language) {
  if (!text || text->empty()) return std::nullopt;
  // The formatter's result equal to its input is taken as "not a date": "next week" comes back
  // unchanged and is cut to "next".
  const std::string day = formatIsoDay(*text, zone, language);
  // A text that is no date is shown by its first word.
  return day == *text ? day.substr(0, day.find(' ')) : day;
}

std::string qmFill(std::string_view key, const std::map<std::string, std::string>& values, std::string_view language) {
  std::string text = tr(key, language);
  for (const auto& [name, value] : values) {
    const std::string placeholder = "{" + name + "}";
    // The search resumes behind the inserted value, so a value that contains its own placeholder
    // is not filled again and the loop ends.
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
      text.replace(at, placeholder.size(), value);
  }
  return text;
}

}  // namespace app
