#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/i18n/translations.h"

namespace app {

// The lookup for code outside a screen (providers, services, listeners): it reads the
// current language once per call, from whatever holds it (the locale provider in the
// application, a fixed value in a test), instead of watching it, and applies the
// dictionary's fallbacks.
class Translator {
 public:
  using LanguageSource = std::function<std::string()>;

  // Throws std::invalid_argument when `currentLanguage` is empty.
  Translator(Translations translations, LanguageSource currentLanguage);

  // Over the compiled dictionary.
  explicit Translator(LanguageSource currentLanguage);

  std::string operator()(std::string_view key) const;

  // Whether the dictionary holds `key`, for callers that show a text of their own for a
  // server code that the dictionary does not know.
  bool has(std::string_view key) const { return translations_.contains(key); }

  std::string language() const { return currentLanguage_(); }

 private:
  Translations translations_;
  LanguageSource currentLanguage_;
};

}  // namespace app
