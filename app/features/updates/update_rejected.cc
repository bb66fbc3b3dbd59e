/*
 * Gives each reject reason a stable text name and builds the exception's what() text from that
 * name and an optional detail. A sizeMismatch with the detail "5 != 7" reads
 * "UpdateRejected(sizeMismatch: 5 != 7)".
 */
#include "features/updates/update_rejected.h"

namespace app {

namespace {

std::string textFor(UpdateRejectReason reason, const std::string& detail) {
  std::string text = "UpdateRejected(" + std::string(updateRejectReasonName(reason));
  if (!detail.empty()) text += ": " + detail;
  return text + ")";
}

}  // namespace

std::string_view updateRejectReasonName(UpdateRejectReason reason) {
  switch (reason) {
    case UpdateRejectReason::badSignature: return "badSignature";
    case UpdateRejectReason::malformed: return "malformed";
    case UpdateRejectReason::payloadMismatch: return "payloadMismatch";
    case UpdateRejectReason::wrongApp: return "wrongApp";
    case UpdateRejectReason::wrongPlatform: return "wrongPlatform";
    case UpdateRejectReason::badUrl: return "badUrl";
    case UpdateRejectReason::sizeMismatch: return "sizeMismatch";
    case UpdateRejectReason::hashMismatch: return "hashMismatch";
  }
  // Reached only by a value outside the listed enumerators, because each case above returns.
  return "unknown";
}

// The text is built from detail before detail is moved into its member.
UpdateRejected::UpdateRejected(UpdateRejectReason reason, std::string detail)
    : std::runtime_error(textFor(reason, detail)), reason_(reason), detail_(std::move(detail)) {}

}  // namespace app
