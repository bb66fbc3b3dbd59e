/*
 * Turns a failed sign-in's outcome into one line of text by testing its fields in a fixed order,
 * where the first match wins.
 */
#include "features/auth/login_error_text.h"

#include <text/filled_text.h>
#include "data/auth/session_failure.h"
#include "base/i18n/tr.h"
#include "base/time/medium_date.h"

namespace app {

namespace {}  // namespace

std::string loginErrorText(const LoginOutcome& outcome, std::string_view language) {
  if (outcome.retryAfterSec) return fillCount(tr("isoLoginLocked", language), *outcome.retryAfterSec);
  if (outcome.accessRequested) {
    // A status other than "rejected", an empty one included, reads as a request sent.
    if (outcome.accessStatus != "rejected") return tr("accessReqSent", language);
    if (!outcome.retryAfter) return tr("accessReqDeclined", language);
    return fw::filled(tr("accessReqDeclinedUntil", language), "{date}",
                      mediumDate(outcome.retryAfter->to_local(), language));
  }
  if (outcome.errorKey) return tr(*outcome.errorKey, language);
  return outcome.error.value_or("");
}

}  // namespace app
