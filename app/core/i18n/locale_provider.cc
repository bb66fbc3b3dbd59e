/*
 * Seeds the app's language from the initial one, normalised; a change of that watched value
 * computes it again.
 */
#include "core/i18n/locale_provider.h"

#include "core/i18n/language.h"
#include "core/startup/initial_language_provider.h"

namespace app {

const fw::StateProvider<std::string> localeProvider([](fw::Ref& ref) {
  return normalizeLanguage(ref.watch(initialLanguageProvider).value_or(""));
});

}  // namespace app
