#include "base/i18n/locale_provider.h"

#include "base/i18n/initial_language_provider.h"
#include "base/i18n/language.h"

namespace app {

const fw::StateProvider<std::string> localeProvider([](fw::Ref& ref) {
  return normalizeLanguage(ref.watch(initialLanguageProvider).value_or(""));
});

}  // namespace app
