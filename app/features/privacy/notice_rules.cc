/*
 * Side-effect-free checks for the consent flow; both give false without a notice, or when its
 * isDriver() is false.
 */
#include "features/privacy/notice_rules.h"

namespace app {

bool noticeRequiredBeforeEnable(const std::optional<TrackingNotice>& notice) {
  return notice && notice->isDriver() && !notice->accepted();
}

bool shouldAutoPromptNotice(const std::optional<TrackingNotice>& notice, bool prompted) {
  return !prompted && notice && notice->isDriver() && notice->needsAnswer;
}

}  // namespace app
