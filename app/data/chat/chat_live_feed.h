#pragma once

#include <async/broadcast.h>
#include <sigc++/connection.h>

#include <functional>
#include <memory>
#include <string>

#include "base/platform/app_lifecycle.h"
#include "data/sync/broadcast_controller.h"
#include "data/sync/comms_frame.h"

namespace app {

// Keeps one organisation's conversation list fresh while chat events arrive. The events
// of one turn of the main loop cause one reload (a flag and one idle callback of high
// priority); events that arrive while the application is off screen only mark the feed
// stale, and the next resume reloads once. Events of other organisations are ignored.
// Owned by its provider, which disposes of it when it is rebuilt or goes.
class ChatLiveFeed {
 public:
  using Reload = std::function<void()>;

  ChatLiveFeed(std::string orgId, std::shared_ptr<AppLifecycle> lifecycle, Reload reload);
  ~ChatLiveFeed();
  ChatLiveFeed(const ChatLiveFeed&) = delete;
  ChatLiveFeed& operator=(const ChatLiveFeed&) = delete;

  // Follows `events` until disposed.
  void follow(BroadcastController<CommsFrame>& events);
  void dispose();

  const std::string& orgId() const { return orgId_; }
  bool stale() const { return stale_; }
  bool scheduled() const { return scheduled_; }

 private:
  void onEvent(const CommsFrame& frame);
  void refresh();

  std::string orgId_;
  std::shared_ptr<AppLifecycle> lifecycle_;
  Reload reload_;
  bool scheduled_ = false;
  bool stale_ = false;
  sigc::connection idle_;
  fw::Subscription events_;
  fw::Subscription lifecycleEvents_;
};

}  // namespace app
