#include "base/i18n/tr.h"

#include "base/i18n/translations.h"

namespace app {

std::string tr(std::string_view key, std::string_view language) {
  return Translations::compiled().lookup(key, language);
}

}  // namespace app
