#pragma once

#include <ui/modal_layer.h>

#include <string>

#include "features/privacy/tracking_notice_screen.h"

namespace app {

// The notice page over the whole window. A click beside it cannot dismiss it (there is
// nothing beside it); it closes with the answer as a bool, or empty for no answer.
class TrackingNoticeLayer : public fw::ui::ModalLayer {
 public:
  TrackingNoticeLayer(const TrackingNotice& notice, const std::string& language);
  TrackingNoticeScreen& screen() { return screen_; }

 private:
  TrackingNoticeScreen screen_;
};

}  // namespace app
