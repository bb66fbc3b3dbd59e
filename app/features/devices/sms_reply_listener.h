#pragma once

#include <async/task.h>
#include <channels/method_channel.h>

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Messenger;
}

namespace app {

// One answer of a tracker as the platform passes it on: the text and who sent it.
struct SmsReply {
  std::string body;
  std::string from;

  bool operator==(const SmsReply&) const = default;
};

// The trackers' SMS answers over the application's channel "biz.kavribiz.ruruzidi/sms",
// where the platform side provides one (the desktop has none: listening answers false and
// replies are pasted by hand). Creating a listener makes it the application's one handler
// of the channel's incoming calls, replacing any earlier listener's:
// - "reply" {"body", "from"}: the trimmed body with its sender to the reply callback; a
//   blank body to the end callback instead; a reply without a sender is dropped (nothing
//   says it came from the tracker); arguments that are neither a map nor nothing fail
//   back to the platform side;
// - "ended": the end callback;
// - any other method is ignored.
// Every incoming call is answered with nothing.
class SmsReplyListener {
 public:
  static constexpr const char* kChannel = "biz.kavribiz.ruruzidi/sms";

  // The messenger must outlive the listener and its tasks.
  SmsReplyListener(engine::Messenger& messenger, std::function<void(SmsReply)> onReply, std::function<void()> onEnd);
  ~SmsReplyListener();
  SmsReplyListener(const SmsReplyListener&) = delete;
  SmsReplyListener& operator=(const SmsReplyListener&) = delete;

  // Asks the platform to pass answers on: its answer, false for nothing, for a platform
  // error and for a channel nobody serves. Other failures reach the caller.
  fw::Task<bool> listen() const;
  // Asks the platform to stop; a platform error or a missing handler is ignored.
  fw::Task<void> stop() const;
  // Removes the handler, then asks the platform to stop without waiting. Runs once; the
  // destructor runs it too.
  void dispose();

 private:
  struct Callbacks;

  engine::Messenger* messenger_;
  fw::MethodChannel channel_;
  std::shared_ptr<Callbacks> callbacks_;
};

}  // namespace app
