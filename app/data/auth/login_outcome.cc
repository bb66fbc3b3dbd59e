/*
 * Builds a failed outcome that carries both the English text and its translation key.
 */
#include "data/auth/login_outcome.h"

#include "base/i18n/tr.h"

namespace app {

LoginOutcome LoginOutcome::failed(std::string_view key) {
  LoginOutcome outcome;
  outcome.error = tr(key, "en");
  outcome.errorKey = std::string(key);
  return outcome;
}

}  // namespace app
