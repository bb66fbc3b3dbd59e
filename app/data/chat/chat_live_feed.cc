/*
 * Turns chat frames into calls of one reload callback. A frame either sets a flag for the next
 * resume or queues an idle callback, and both routes end in refresh, which clears both flags and
 * the queued callback first. After dispose nothing reloads.
 */
#include "data/chat/chat_live_feed.h"

#include <glibmm/main.h>

#include <utility>

namespace app {

ChatLiveFeed::ChatLiveFeed(std::string orgId, std::shared_ptr<AppLifecycle> lifecycle, Reload reload)
    : orgId_(std::move(orgId)), lifecycle_(std::move(lifecycle)), reload_(std::move(reload)) {
  if (lifecycle_)
    lifecycleEvents_ = lifecycle_->listen([this](LifecycleEvent event) {
      if (event == LifecycleEvent::resumed && stale_) refresh();
    });
}

ChatLiveFeed::~ChatLiveFeed() { dispose(); }

void ChatLiveFeed::follow(BroadcastController<CommsFrame>& events) {
  events_ = events.listen([this](const CommsFrame& frame) { onEvent(frame); });
}

void ChatLiveFeed::dispose() {
  idle_.disconnect();
  events_.cancel();
  lifecycleEvents_.cancel();
  reload_ = nullptr;
}

void ChatLiveFeed::onEvent(const CommsFrame& frame) {
  if (frame.orgId != orgId_ || !reload_) return;
  if (lifecycle_ && !lifecycle_->onScreen()) {
    stale_ = true;
    return;
  }
  if (scheduled_) return;
  scheduled_ = true;
  idle_ = Glib::signal_idle().connect(
      [this] {
        refresh();
        return false;
      },
      Glib::PRIORITY_HIGH);
}

void ChatLiveFeed::refresh() {
  scheduled_ = false;
  stale_ = false;
  idle_.disconnect();
  // Called through a copy because the callback may lead to dispose, which empties reload_ while it
  // would still be running.
  if (auto reload = reload_) reload();
}

}  // namespace app
