#include "privacy/tracking_notice.h"

#include "data/text_form.h"

namespace app {

std::optional<TrackingNotice> TrackingNotice::fromJson(const fw::Json& json) {
  if (!json.is_object()) return std::nullopt;
  TrackingNotice notice;
  notice.noticeVersion = textFormOr(json, "noticeVersion");
  if (notice.noticeVersion.empty()) return std::nullopt;
  notice.orgId = textFormOr(json, "orgId");
  auto text = stringMember(json, "text");
  if (text && !trimmedText(*text).empty()) notice.text = std::move(text);
  auto driverId = stringMember(json, "driverId");
  if (driverId && !driverId->empty()) notice.driverId = std::move(driverId);
  notice.state = stringMember(json, "state");
  auto needsAnswer = json.find("needsAnswer");
  notice.needsAnswer = needsAnswer != json.end() && needsAnswer->is_boolean() && needsAnswer->get<bool>();
  return notice;
}

}  // namespace app
