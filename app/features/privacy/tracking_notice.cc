/*
 * Turns the server's JSON into a notice, dropping blank values so that later code can test for
 * presence alone.
 */
#include "features/privacy/tracking_notice.h"

#include "json/json_members.h"
#include "text/trimmed_text.h"

namespace app {

std::optional<TrackingNotice> TrackingNotice::fromJson(const fw::Json& json) {
  if (!json.is_object()) return std::nullopt;
  TrackingNotice notice;
  notice.noticeVersion = fw::json::text(json, "noticeVersion");
  if (notice.noticeVersion.empty()) return std::nullopt;
  notice.orgId = fw::json::text(json, "orgId");
  auto text = fw::json::optionalString(json, "text");
  // Text of nothing but spaces counts as absent, and the screen then shows its default text. Other
  // text is kept untrimmed.
  if (text && !fw::trimmedText(*text).empty()) notice.text = std::move(text);
  auto driverId = fw::json::optionalString(json, "driverId");
  if (driverId && !driverId->empty()) notice.driverId = std::move(driverId);
  notice.state = fw::json::optionalString(json, "state");
  notice.needsAnswer = fw::json::flag(json, "needsAnswer");
  return notice;
}

}  // namespace app
