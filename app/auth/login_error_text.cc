#include "auth/login_error_text.h"

#include "core/auth/session_failure.h"
#include "core/i18n/tr.h"
#include "core/time/medium_date.h"

namespace app {

namespace {

std::string replaced(std::string text, std::string_view placeholder, const std::string& value) {
  for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
  return text;
}

}  // namespace

std::string loginErrorText(const LoginOutcome& outcome, std::string_view language) {
  if (outcome.retryAfterSec) return fillCount(tr("isoLoginLocked", language), *outcome.retryAfterSec);
  if (outcome.accessRequested) {
    if (outcome.accessStatus != "rejected") return tr("accessReqSent", language);
    if (!outcome.retryAfter) return tr("accessReqDeclined", language);
    return replaced(tr("accessReqDeclinedUntil", language), "{date}",
                    mediumDate(outcome.retryAfter->to_local(), language));
  }
  if (outcome.errorKey) return tr(*outcome.errorKey, language);
  return outcome.error.value_or("");
}

}  // namespace app
