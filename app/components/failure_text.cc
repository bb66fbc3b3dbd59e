#include "components/failure_text.h"

#include <state/ref.h>

#include <optional>

#include "base/api/api_failure.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"

namespace app {

namespace {

constexpr int kForbidden = 403;

// The ApiFailure inside `error`, copied out, or none.
std::optional<ApiFailure> apiFailureOf(const std::exception_ptr& error) {
  if (!error) return std::nullopt;
  try {
    std::rethrow_exception(error);
  } catch (const ApiFailure& failure) {
    return failure;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

std::string failureText(fw::Ref& ref, const std::exception_ptr& error, std::string_view fallbackKey) {
  return failureText(ref.watch(localeProvider), error, fallbackKey);
}

std::string failureText(std::string_view language, const std::exception_ptr& error, std::string_view fallbackKey) {
  if (auto failure = apiFailureOf(error)) {
    if (failure->statusCode() == kForbidden) return tr("roleLockNoPermission", language);
    if (failure->message() && !failure->message()->empty()) return *failure->message();
  }
  return tr(fallbackKey, language);
}

}  // namespace app
