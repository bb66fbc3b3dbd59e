#pragma once

#include <string>
#include <string_view>

#include "json/json.h"

namespace app {

// A text of the server in the three languages of the interface; each may be empty.
struct LocalizedText {
  std::string en;
  std::string fr;
  std::string ar;

  // Not an object: all three empty; each language the JSON string when it is one.
  static LocalizedText fromJson(const fw::Json& value);

  // The code trimmed, lower-cased and cut at its first "-" or "_": "en" gives the English
  // text, "ar" the Arabic one, every other code (an empty one too) the French one. An empty
  // text in the chosen language stays empty.
  const std::string& resolve(std::string_view languageCode) const;

  bool operator==(const LocalizedText&) const = default;
};

}  // namespace app
