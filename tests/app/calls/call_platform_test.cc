// The bridge to a native call interface: silent without a native side, each method and
// its arguments with one that the test registers, the inbound "endCall", failures and
// the retried binding.
#include <async/run_sync.h>
#include <engine/messenger.h>
#include <gtest/gtest.h>

#include "data/calls/call_platform.h"
#include "support/log_capture.h"
#include "support/loopback_server.h"

using nlohmann::json;
using testsupport::LoopbackServer;

namespace {

// Sends an inbound endCall on the platform's channel with the given arguments and drops the reply,
// for the cases where only the effect on subscribers matters.
void sendEndCall(engine::Messenger& messenger, json arguments) {
  messenger.invokeInboundMethod(app::CallPlatform::kChannel, "endCall", std::move(arguments),
                                [](engine::MethodResult) {});
}

}  // namespace

// No handler is registered on the messenger here, so each call goes out with nobody to answer.
// Methods with an optional result then give nullopt, the two yes-or-no questions give false, and
// the remaining calls simply finish.
TEST(CallPlatformTest, WithoutANativeSideEverythingAnswersNothingSilently) {
  testsupport::LogCapture logs;
  engine::Messenger messenger;
  // The platform gets a function that returns the messenger, not the messenger itself, so the
  // binding can happen later than construction. The last test uses this to make the first attempt
  // fail.
  app::CallPlatform platform([&] { return &messenger; });
  fw::runSync(platform.configure("http://127.0.0.1/api/v1"));
  EXPECT_EQ(fw::runSync(platform.showIncoming(json{{"callId", "c1"}})), std::nullopt);
  fw::runSync(platform.dismissIncoming("c1"));
  fw::runSync(platform.setForeground(true));
  EXPECT_EQ(fw::runSync(platform.startOngoing("c1", true, "Lina", false)), std::nullopt);
  fw::runSync(platform.stopOngoing());
  EXPECT_EQ(fw::runSync(platform.takePendingEndCall()), std::nullopt);
  EXPECT_FALSE(fw::runSync(platform.shouldAskFullScreenIntent()));
  EXPECT_FALSE(fw::runSync(platform.openFullScreenSettings()));
  // A missing native side is an expected situation and must stay out of the log, in contrast to a
  // side that answers with an error, which is logged once per call.
  EXPECT_TRUE(logs.startingWith("").empty());
  // Binding needs only the messenger. It counts as done even though no call got an answer.
  EXPECT_TRUE(platform.bound());
}

// Records what arrives at the native side and compares it as one list, so method names, argument
// names, values and the order of the calls are all checked together.
TEST(CallPlatformTest, EachMethodWithItsArguments) {
  engine::Messenger messenger;
  std::vector<std::pair<std::string, json>> calls;
  // The handler is registered before the platform makes its first call, so that the configure call
  // is recorded as well.
  messenger.setMethodHandler(app::CallPlatform::kChannel,
                             [&](const std::string& method, const json& arguments, engine::MethodReply reply) {
                               // Recording comes before the choice of reply, so a method that
                               // falls through to the null reply at the end is still in the list.
                               calls.emplace_back(method, arguments);
                               if (method == "showIncoming" || method == "startOngoing") return reply.success(true);
                               if (method == "takePendingEndCall") return reply.success("c7");
                               // Null is a successful answer here, not an error. The platform must
                               // turn it into false for this yes-or-no question.
                               if (method == "shouldAskFullScreenIntent") return reply.success(nullptr);
                               if (method == "openFullScreenSettings") return reply.success(true);
                               reply.success(nullptr);
                             });
  app::CallPlatform platform([&] { return &messenger; });
  fw::runSync(platform.configure("http://h/api/v1"));
  EXPECT_EQ(fw::runSync(platform.showIncoming(json{{"callId", "c1"}, {"kind", "staff"}, {"record", "false"}})), true);
  fw::runSync(platform.dismissIncoming("c1"));
  fw::runSync(platform.setForeground(false));
  // The order of the parameters differs from that of the arguments sent: the second one, false,
  // travels as connected, and the fourth, true, as recorded. Swapping the two would show in the
  // expected list below.
  EXPECT_EQ(fw::runSync(platform.startOngoing("c1", false, "Lina", true)), true);
  fw::runSync(platform.stopOngoing());
  EXPECT_EQ(fw::runSync(platform.takePendingEndCall()), "c7");
  EXPECT_FALSE(fw::runSync(platform.shouldAskFullScreenIntent())) << "none reads as false";
  EXPECT_TRUE(fw::runSync(platform.openFullScreenSettings()));

  // An inner list of key and value pairs becomes a JSON object, while the methods without
  // arguments must send JSON null, not an empty object.
  const std::vector<std::pair<std::string, json>> expected = {
      {"configure", {{"baseUrl", "http://h/api/v1"}}},
      {"showIncoming", {{"callId", "c1"}, {"kind", "staff"}, {"record", "false"}}},
      {"dismissIncoming", {{"callId", "c1"}}},
      {"setForeground", {{"foreground", false}}},
      {"startOngoing", {{"callId", "c1"}, {"name", "Lina"}, {"recorded", true}, {"connected", false}}},
      {"stopOngoing", nullptr},
      {"takePendingEndCall", nullptr},
      {"shouldAskFullScreenIntent", nullptr},
      {"openFullScreenSettings", nullptr},
  };
  EXPECT_EQ(calls, expected);
}

// Plays the native side by invoking inbound methods on the messenger, and checks both what the
// subscribers receive and what the native side gets back.
TEST(CallPlatformTest, EndCallRequestsReachEverySubscriber) {
  engine::Messenger messenger;
  app::CallPlatform platform([&] { return &messenger; });
  std::vector<std::string> first, second;
  // Both subscriptions come from separate calls of endCallRequests(), so the requests have to be
  // shared between listeners and not used up by the first.
  auto a = platform.endCallRequests().listen([&](const std::string& id) { first.push_back(id); });
  auto b = platform.endCallRequests().listen([&](const std::string& id) { second.push_back(id); });
  EXPECT_TRUE(platform.bound()) << "asking for the stream binds";

  std::optional<engine::MethodResult> answered;
  // The id is sent as a number on purpose: 42 must reach the listeners as the text "42".
  messenger.invokeInboundMethod(app::CallPlatform::kChannel, "endCall", json{{"callId", 42}},
                                [&](engine::MethodResult r) { answered = std::move(r); });
  // Arguments of the wrong shape, here an array and then an object without callId, must not
  // swallow the request. Subscribers are still told.
  sendEndCall(messenger, json::array({"c1"}));
  sendEndCall(messenger, json{{"other", "c1"}});
  std::optional<engine::MethodResult> other;
  messenger.invokeInboundMethod(app::CallPlatform::kChannel, "ring", json::object(),
                                [&](engine::MethodResult r) { other = std::move(r); });
  // The unknown method is sent last, and its reply is awaited before the lists are compared.
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return other.has_value(); }));
  // Three endCall messages give three entries in the order sent, and "ring" adds none.
  EXPECT_EQ(first, (std::vector<std::string>{"42", "", ""}));
  EXPECT_EQ(second, first);
  // The variant must hold a JSON value, which means that endCall was answered with a success and
  // not with an error.
  ASSERT_TRUE(answered && std::holds_alternative<json>(*answered));
  EXPECT_TRUE(std::get<json>(*other).is_null()) << "another method is answered with no result";
}

// Combines two kinds of failure: the function that supplies the messenger throws on its first
// call, and afterwards the native side answers every method with an error. Neither may escape to
// the caller as an exception.
TEST(CallPlatformTest, AFailingNativeSideLogsOneLineAndAFailedBindIsRetried) {
  testsupport::LogCapture logs;
  engine::Messenger messenger;
  messenger.setMethodHandler(
      app::CallPlatform::kChannel,
      [](const std::string&, const json&, engine::MethodReply reply) { reply.error("boom", "the native side broke"); });
  int asked = 0;
  app::CallPlatform platform([&]() -> engine::Messenger* {
    // Only the first request for the messenger throws. The counter also shows later whether the
    // platform asks again once it is bound.
    if (++asked == 1) throw std::runtime_error("not yet");
    return &messenger;
  });
  EXPECT_FALSE(fw::runSync(platform.shouldAskFullScreenIntent()));
  EXPECT_FALSE(platform.bound()) << "the first binding failed";
  // This call binds successfully and then meets the native error, so it still gives nullopt, but
  // for a different reason than the call before.
  EXPECT_EQ(fw::runSync(platform.startOngoing("c1", true, "x", false)), std::nullopt);
  EXPECT_TRUE(platform.bound()) << "bound by the next call";
  // The count is taken after the successful bind and compared after one more call, so the test
  // does not depend on how often binding itself asks.
  const int afterBind = asked;
  fw::runSync(platform.stopOngoing());
  EXPECT_EQ(asked, afterBind) << "never bound twice";

  const auto lines = logs.startingWith("calls: ");
  ASSERT_EQ(lines.size(), 3u) << "one line for each failed call";
  // The failed binding is logged under the name of the method that triggered it, so the line tells
  // which call was lost.
  EXPECT_EQ(lines[0].rfind("calls: shouldAskFullScreenIntent failed: ", 0), 0u) << lines[0];
  EXPECT_NE(lines[1].find("startOngoing failed: "), std::string::npos);
  EXPECT_NE(lines[1].find("the native side broke"), std::string::npos);
  EXPECT_EQ(lines[2].rfind("calls: stopOngoing failed: ", 0), 0u) << lines[2];
}
