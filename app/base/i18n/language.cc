#include "base/i18n/language.h"

#include <algorithm>

namespace app {

std::string normalizeLanguage(std::string_view code) {
  const bool known = std::find(supportedLanguages.begin(), supportedLanguages.end(), code) != supportedLanguages.end();
  return std::string(known ? code : defaultLanguage);
}

}  // namespace app
