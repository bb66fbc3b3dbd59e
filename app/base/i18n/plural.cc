#include "base/i18n/plural.h"

#include "base/i18n/number_format.h"
#include "base/i18n/tr.h"
#include "base/i18n/translations.h"

namespace app {
namespace {

// The form a count takes in `language`: English one/other, French one for 0 and 1,
// Arabic with its two and few (3 to 10) forms besides one and other.
std::string_view pluralForm(std::int64_t count, std::string_view language) {
  if (language == "fr") return (count == 0 || count == 1) ? "One" : "Other";
  if (language == "ar") {
    if (count == 1) return "One";
    if (count == 2) return "Two";
    if (count >= 3 && count <= 10) return "Few";
    return "Other";
  }
  return count == 1 ? "One" : "Other";
}

}  // namespace

std::string pluralText(std::string_view stem, std::int64_t count, std::string_view language) {
  std::string key = std::string(stem) + std::string(pluralForm(count, language));
  const Translations dictionary = Translations::compiled();
  const TranslationEntry* entry = dictionary.find(key);
  if (entry == nullptr || entry->text(language).empty()) key = std::string(stem) + "Other";
  std::string text = tr(key, language);
  const std::string number = formatNumber(count, language);
  if (const auto at = text.find("{n}"); at != std::string::npos) text.replace(at, 3, number);
  return text;
}

}  // namespace app
