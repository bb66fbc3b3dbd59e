/*
 * Reads a three-language text from JSON, with an empty string for a missing language, and picks
 * one by language code, French being the fallback.
 */
#include "data/alerts/localized_text.h"

#include <json/json_members.h>
#include <text/trimmed_text.h>

#include <algorithm>
#include <nlohmann/json.hpp>

namespace app {

LocalizedText LocalizedText::fromJson(const fw::Json& value) {
  LocalizedText text;
  text.en = fw::json::optionalString(value, "en").value_or("");
  text.fr = fw::json::optionalString(value, "fr").value_or("");
  text.ar = fw::json::optionalString(value, "ar").value_or("");
  return text;
}

const std::string& LocalizedText::resolve(std::string_view languageCode) const {
  std::string code = fw::trimmedText(languageCode);
  // Without a separator the position is npos and substr keeps the whole code; " AR_eg " becomes
  // "AR" here and "ar" below.
  code = code.substr(0, code.find_first_of("-_"));
  std::transform(code.begin(), code.end(), code.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  if (code == "en") return en;
  if (code == "ar") return ar;
  return fr;
}

}  // namespace app
