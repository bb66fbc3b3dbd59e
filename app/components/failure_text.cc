/*
 * Turns a caught exception into a text for the user. The failure is classified first, then the
 * most specific text wins, and the caller's fallback key covers the rest.
 */
#include "components/failure_text.h"

#include <state/ref.h>

#include "base/api/failure_kind.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"

namespace app {

std::string_view notFoundKey(LoadedSubject subject) {
  return subject == LoadedSubject::record ? "errRecordNotFound" : "errListNotServed";
}

std::string failureText(fw::Ref& ref, const std::exception_ptr& error, std::string_view fallbackKey) {
  return failureText(ref.watch(localeProvider), error, fallbackKey);
}

std::string failureText(std::string_view language, const std::exception_ptr& error, std::string_view fallbackKey) {
  const ClassifiedFailure failure = classifyFailure(error);
  if (failure.source == FailureSource::apiFailure) {
    // Tested before the message, so a refusal for lack of permission reads the same whatever the
    // API wrote.
    if (failure.is(FailureKind::forbidden)) return tr("roleLockNoPermission", language);
    if (failure.message) return *failure.message;
  }
  // Also reached by an API failure that brought no message.
  if (failure.is(FailureKind::notFound)) return tr("errNotOnServer", language);
  return tr(fallbackKey, language);
}

std::string refusalOrFailureText(std::string_view language, const std::exception_ptr& error,
                                 std::string_view fallbackKey) {
  const ClassifiedFailure failure = classifyFailure(error);
  // A refusal without a message takes the fallback directly and skips the cases of failureText.
  if (failure.source == FailureSource::featureRefusal) return failure.message.value_or(tr(fallbackKey, language));
  return failureText(language, error, fallbackKey);
}

}  // namespace app
