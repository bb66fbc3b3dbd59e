/*
 * Turns a failure of the paper import into text for the user. A failure comes either as a
 * PaperImportFailure, which carries its translation key, or from the server, whose error code is
 * looked up in kErrorKeys. paperImportFailureText tries these in that order and leaves the rest to
 * the general API message.
 */
#include "data/documents/paper_import_failure.h"

#include <array>
#include <utility>

#include "base/api/failure_kind.h"
#include "base/i18n/tr.h"
#include "data/fleet/fleet_writes.h"

namespace app {

namespace {

// Several codes may share a key, but each code stands here once. The size is written out: a row
// more than 40 does not compile, and a row fewer leaves an empty pair at the end, so change the
// number with the rows.
constexpr std::array<std::pair<std::string_view, std::string_view>, 40> kErrorKeys{{
    {"import_expired", "piClosed"},
    {"import_not_found", "piClosed"},
    {"import_state_conflict", "piClosed"},
    {"permission_revoked", "piScopeChanged"},
    {"session_revoked", "piScopeChanged"},
    {"forbidden", "piScopeChanged"},
    {"selected_group_not_ready", "piReviewRequired"},
    {"no_ready_groups_selected", "piReviewRequired"},
    {"invalid_document_fields", "piReviewRequired"},
    {"invalid_group_edits", "piReviewRequired"},
    {"version_conflict", "piStale"},
    {"vehicle_changed", "piStale"},
    {"invalid_confirmation_token", "piStale"},
    {"invalid_import_state", "piStale"},
    {"already_executed", "piAlreadyFiled"},
    {"idempotency_conflict", "piStale"},
    {"import_busy", "piBusy"},
    {"import_rate_limited", "piBusy"},
    {"import_file_changed", "piStale"},
    {"import_file_not_found", "piClosed"},
    {"import_scope_too_large", "piFileLimit"},
    {"import_unavailable", "piStorageError"},
    {"invalid_import_object", "piReviewRequired"},
    {"invalid_import_payload", "piReviewRequired"},
    {"preview_changed", "piStale"},
    {"duplicate_file", "piDuplicatePhoto"},
    {"unsafe_image_metadata", "piUnsafeImage"},
    {"image_required", "piImageType"},
    {"one_image_required", "piImageType"},
    {"unsupported_media_type", "piImageType"},
    {"invalid_upload", "piImageType"},
    {"file_too_large", "piFileSize"},
    {"batch_too_large", "piBatchSize"},
    {"import_storage_unavailable", "piStorageError"},
    {"vision_not_configured", "piVisionError"},
    {"vision_unavailable", "piVisionError"},
    {"vision_timeout", "piVisionError"},
    {"vision_busy", "piVisionError"},
    {"vision_rate_limited", "piVisionError"},
    {"ai_budget_exceeded", "piVisionError"},
}};

}  // namespace

// The base class is initialised before the member, so the what() text is built before `messageKey`
// is moved from.
PaperImportFailure::PaperImportFailure(std::string messageKey)
    : std::runtime_error("paper import: " + messageKey), messageKey_(std::move(messageKey)) {}

std::optional<std::string> paperImportErrorKey(std::string_view error) {
  // A plain search from the top; the key is copied into a string of its own for the caller.
  for (const auto& [code, key] : kErrorKeys)
    if (code == error) return std::string(key);
  return std::nullopt;
}

std::string paperImportFailureText(const std::exception_ptr& failure, const std::string& language) {
  if (const auto own = failureAs<PaperImportFailure>(failure)) return tr(own->messageKey(), language);
  const ClassifiedFailure read = classifyFailure(failure);
  // "vision_timeout" ends here with the text of "piVisionError". A code outside the table falls
  // through to the general message below, as does a failure without a code.
  if (read.code)
    if (const std::optional<std::string> key = paperImportErrorKey(*read.code)) return tr(*key, language);
  return apiErrorMessage(failure, tr("ffSaveFailed", language));
}

}  // namespace app
