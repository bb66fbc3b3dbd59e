/*
 * Fills the window with the notice screen and closes with whatever that screen answers.
 */
#include "features/privacy/tracking_notice_layer.h"

namespace app {

TrackingNoticeLayer::TrackingNoticeLayer(const TrackingNotice& notice, const std::string& language)
    : ModalLayer("tracking-notice-page", Gtk::ALIGN_FILL, Gtk::ALIGN_FILL), screen_(notice, language) {
  set_name("tracking-notice-layer");
  setDismissible(false);
  body().pack_start(screen_, Gtk::PACK_EXPAND_WIDGET);
  screen_.show();
  screen_.signalAnswer().connect([this](std::optional<bool> answer) {
    // Tests for presence, so a refusal closes with false and only none closes empty.
    if (answer)
      close(*answer);
    else
      close();
  });
}

}  // namespace app
