/*
 * Turns a sign-in outcome into one text to show. The first case that applies wins: a wait in
 * seconds, then an access request, then a translatable key, then the plain error text, which may
 * be empty.
 */
#include "auth/login_error_text.h"

#include "core/auth/session_failure.h"
#include "core/i18n/placeholder.h"
#include "core/i18n/tr.h"
#include "core/time/medium_date.h"

namespace app {

std::string loginErrorText(const LoginOutcome& outcome, std::string_view language) {
  if (outcome.retryAfterSec) return fillCount(tr("isoLoginLocked", language), *outcome.retryAfterSec);
  if (outcome.accessRequested) {
    // Any status but "rejected", an absent one included, reads as sent.
    if (outcome.accessStatus != "rejected") return tr("accessReqSent", language);
    if (!outcome.retryAfter) return tr("accessReqDeclined", language);
    return filledPlaceholder(tr("accessReqDeclinedUntil", language), "{date}",
                             mediumDate(outcome.retryAfter->to_local(), language));
  }
  if (outcome.errorKey) return tr(*outcome.errorKey, language);
  return outcome.error.value_or("");
}

}  // namespace app
