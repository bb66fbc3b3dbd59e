#include "base/i18n/translator.h"

#include <stdexcept>
#include <utility>

namespace app {

Translator::Translator(Translations translations, LanguageSource currentLanguage)
    : translations_(translations), currentLanguage_(std::move(currentLanguage)) {
  if (!currentLanguage_) throw std::invalid_argument("Translator needs a source of the current language");
}

Translator::Translator(LanguageSource currentLanguage)
    : Translator(Translations::compiled(), std::move(currentLanguage)) {}

std::string Translator::operator()(std::string_view key) const { return translations_.lookup(key, currentLanguage_()); }

}  // namespace app
