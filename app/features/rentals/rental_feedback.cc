/*
 * Turns a failed rental action into text for the user, preferring the server's own words, and
 * shows such text as a snack bar while its widget still lives.
 */
#include "features/rentals/rental_feedback.h"

#include <http/http_exception.h>
#include <json/json_members.h>
#include <ui/window_host.h>

#include <nlohmann/json.hpp>

#include "base/api/failure_kind.h"
#include "base/i18n/tr.h"
#include "components/failure_text.h"
#include "data/auth/session_failure.h"

namespace app {

std::optional<std::string> rentalRefusalMessage(const std::exception_ptr& failure) {
  const ClassifiedFailure refusal = classifyFailure(failure);
  // A body that is no JSON object counts as having no message.
  if (refusal.source != FailureSource::httpClient || !refusal.body.is_object()) return std::nullopt;
  return fw::json::optionalString(refusal.body, "message");
}

bool isHttpFailure(const std::exception_ptr& failure) {
  return classifyFailure(failure).source == FailureSource::httpClient;
}

void showRentalSnack(Gtk::Widget* context, const fw::LifetimeToken& alive, const std::string& text) {
  // Tested before context is dereferenced, since the widget may be gone.
  if (!alive) return;
  if (auto* host = fw::ui::WindowHost::of(*context)) host->snackBars().showMessage(text);
}

std::string rentalActionFailureText(std::string_view language, const std::exception_ptr& failure,
                                    std::string_view fallbackKey) {
  if (const auto message = rentalRefusalMessage(failure)) return *message;
  // An HTTP refusal without a message takes the caller's key; other failures go to failureText().
  if (isHttpFailure(failure)) return tr(fallbackKey, language);
  return failureText(language, failure, fallbackKey);
}

}  // namespace app
