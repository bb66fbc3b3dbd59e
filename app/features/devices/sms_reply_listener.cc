/*
 * Joins the two directions of one channel: listen and stop are outgoing calls run as coroutines on
 * a copy of the channel, while a handler on the messenger sorts incoming calls to the two
 * callbacks. The handler holds the callbacks weakly and checks their disposed flag, so a
 * well-formed call that still arrives after dispose is answered but goes no further.
 */
#include "features/devices/sms_reply_listener.h"

#include <async/spawn.h>
#include <engine/messenger.h>
#include <json/json_members.h>
#include <log/debug_log.h>
#include <text/trimmed_text.h>

#include <stdexcept>

namespace app {

namespace {

constexpr const char* kLogPrefix = "sms: ";

// The text form of a member of the arguments, empty when absent or null.
std::string textIn(const nlohmann::json& arguments, const char* key) {
  if (!arguments.is_object()) return {};
  const auto found = arguments.find(key);
  if (found == arguments.end() || found->is_null()) return {};
  // A value that is not a string is given as its JSON text: the number 905 becomes "905".
  return found->is_string() ? found->get<std::string>() : found->dump();
}

fw::Task<bool> listening(fw::MethodChannel channel) {
  nlohmann::json answer;
  try {
    fw::Task<nlohmann::json> asking = channel.invoke("listen", nullptr);
    answer = co_await std::move(asking);
  } catch (const engine::ChannelError&) {
    co_return false;  // a platform error, or nobody serves the channel
  }
  // Only a JSON true counts; null, 1 or the string "true" give false.
  co_return answer.is_boolean() && answer.get<bool>();
}

fw::Task<void> stopping(fw::MethodChannel channel) {
  try {
    fw::Task<nlohmann::json> asking = channel.invoke("stop", nullptr);
    co_await std::move(asking);
  } catch (const engine::ChannelError&) {
    fw::logFailure("sms replies: ", "the listener could not be stopped", std::current_exception());
  }
}

}  // namespace

struct SmsReplyListener::Callbacks {
  std::function<void(SmsReply)> onReply;
  std::function<void()> onEnd;
  bool disposed = false;
};

SmsReplyListener::SmsReplyListener(engine::Messenger& messenger, std::function<void(SmsReply)> onReply,
                                   std::function<void()> onEnd)
    : messenger_(&messenger),
      channel_(messenger, kChannel),
      callbacks_(std::make_shared<Callbacks>(Callbacks{std::move(onReply), std::move(onEnd)})) {
  std::weak_ptr<Callbacks> weak = callbacks_;
  messenger.setInboundMethodHandler(
      kChannel, [weak](const std::string& method, const nlohmann::json& arguments, engine::MethodReply reply) {
        // The lock keeps the callbacks alive for this call, even if one of them destroys the
        // listener.
        const auto callbacks = weak.lock();
        if (method == "reply") {
          // Thrown before the call is answered. Null passes and gives two empty texts, so the
          // reply is then dropped for want of a sender.
          if (!arguments.is_null() && !arguments.is_object())
            throw std::invalid_argument("reply arguments are not a map");
          const SmsReply answer{fw::trimmedText(textIn(arguments, "body")), fw::trimmedText(textIn(arguments, "from"))};
          reply.success();
          // Both texts are already trimmed: a sender of blanks counts as missing, and a blank body
          // with a sender signals the end.
          if (!callbacks || callbacks->disposed || answer.from.empty()) return;
          if (answer.body.empty()) {
            if (callbacks->onEnd) callbacks->onEnd();
          } else if (callbacks->onReply) {
            callbacks->onReply(answer);
          }
          return;
        }
        reply.success();
        if (method == "ended" && callbacks && !callbacks->disposed && callbacks->onEnd) callbacks->onEnd();
      });
}

SmsReplyListener::~SmsReplyListener() { dispose(); }

fw::Task<bool> SmsReplyListener::listen() const { return listening(channel_); }

fw::Task<void> SmsReplyListener::stop() const { return stopping(channel_); }

void SmsReplyListener::dispose() {
  // Makes the destructor harmless after an explicit dispose: the handler is not removed again and
  // no second stop is sent.
  if (callbacks_->disposed) return;
  callbacks_->disposed = true;
  messenger_->setInboundMethodHandler(kChannel, nullptr);
  // The task has its own copy of the channel, so it may finish after the listener is gone.
  fw::spawn(stopping(channel_), kLogPrefix);
}

}  // namespace app
