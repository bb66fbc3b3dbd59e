#include <engine/messenger.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <ostream>
#include <string>
#include <vector>

#include "main_loop_spin.h"

using engine::ChannelError;
using engine::EventCallbacks;
using engine::EventSink;
using engine::EventSubscription;
using engine::Messenger;
using engine::MethodReply;
using engine::MethodResult;
using engine::StreamHandler;
using engine_tests::drainPending;
using engine_tests::spinUntil;
using json = nlohmann::json;
using namespace std::chrono_literals;

namespace {

// Table cases print as their names in failure messages.
template <typename Case>
auto operator<<(std::ostream& os, const Case& c) -> decltype(c.name, os) {
  return os << c.name;
}

constexpr const char* kChannel = "tests/messenger";

// Every answer that reached one caller, in arrival order.
struct Answers {
  std::vector<MethodResult> received;
  engine::ResultCallback callback() {
    return [this](MethodResult r) { received.push_back(std::move(r)); };
  }
  bool waitForOne() { return spinUntil([this] { return !received.empty(); }, 2s); }
  const json& value(size_t i = 0) const { return std::get<json>(received.at(i)); }
  const ChannelError& error(size_t i = 0) const { return std::get<ChannelError>(received.at(i)); }
  bool isError(size_t i = 0) const { return std::holds_alternative<ChannelError>(received.at(i)); }
};

// What one subscriber saw, as readable lines in arrival order.
struct EventLog {
  std::vector<std::string> lines;
  EventCallbacks callbacks() {
    return {[this](const json& e) { lines.push_back("event " + e.dump()); },
            [this](const ChannelError& e) { lines.push_back("error " + e.code() + " " + e.message()); },
            [this] { lines.push_back("done"); }};
  }
};

void echoHandler(const std::string& method, const json& arguments, MethodReply reply) {
  reply.success(json{{"method", method}, {"arguments", arguments}});
}

// ---------------------------------------------------------------------------------------
class MethodRoundTrip : public ::testing::TestWithParam<json> {};

TEST_P(MethodRoundTrip, HandlerSeesAndAnswersTheValueUnchanged) {
  Messenger messenger;
  messenger.setMethodHandler(kChannel, echoHandler);
  Answers answers;
  messenger.invokeMethod(kChannel, "echo", GetParam(), answers.callback());
  ASSERT_TRUE(answers.waitForOne());
  drainPending();
  ASSERT_EQ(answers.received.size(), 1u);
  ASSERT_FALSE(answers.isError());
  EXPECT_EQ(answers.value().at("method").get<std::string>(), "echo");
  const json& back = answers.value().at("arguments");
  EXPECT_EQ(back, GetParam());
  EXPECT_EQ(back.type(), GetParam().type());
}

INSTANTIATE_TEST_SUITE_P(
    Values, MethodRoundTrip,
    ::testing::Values(json(nullptr), json(5), json(2019.0), json("5"), json("é ل 🚚"),
                      json{{"a", 1}, {"b", json::array({true, "x", 2.5})}, {"nested", {{"k", nullptr}}}},
                      json::binary({0x00, 0x01, 0xfe, 0xff}), json::binary({0x10, 0x20}, 7),
                      json{{"name", "scan.jpg"}, {"bytes", json::binary(std::vector<std::uint8_t>(4096, 0xab))}}));

TEST(MessengerMethods, BytePayloadKeepsItsBytesAndSubtype) {
  Messenger messenger;
  messenger.setMethodHandler(kChannel, [](const std::string&, const json& arguments, MethodReply reply) {
    auto bytes = arguments.at("bytes").get_binary();
    std::reverse(bytes.begin(), bytes.end());
    reply.success(json::binary(std::move(bytes), 3));
  });
  Answers answers;
  messenger.invokeMethod(kChannel, "reverse", json{{"bytes", json::binary({1, 2, 3, 0})}}, answers.callback());
  ASSERT_TRUE(answers.waitForOne());
  ASSERT_TRUE(answers.value().is_binary());
  const auto& bytes = answers.value().get_binary();
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), (std::vector<std::uint8_t>{0, 3, 2, 1}));
  ASSERT_TRUE(bytes.has_subtype());
  EXPECT_EQ(bytes.subtype(), 3u);
}

// ---------------------------------------------------------------------------------------
struct MissingCase {
  const char* name;
  void (*setUp)(Messenger&);
};

class MissingHandler : public ::testing::TestWithParam<MissingCase> {};

TEST_P(MissingHandler, CallFailsWithMissingPlugin) {
  Messenger messenger;
  GetParam().setUp(messenger);
  Answers answers;
  messenger.invokeMethod(kChannel, "pick", json::object(), answers.callback());
  ASSERT_TRUE(answers.waitForOne());
  drainPending();
  ASSERT_EQ(answers.received.size(), 1u);
  ASSERT_TRUE(answers.isError());
  EXPECT_EQ(answers.error().code(), engine::kMissingPluginCode);
  EXPECT_TRUE(answers.error().isMissingPlugin());
  EXPECT_NE(answers.error().message().find("pick"), std::string::npos) << answers.error().message();
  EXPECT_NE(answers.error().message().find(kChannel), std::string::npos) << answers.error().message();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MissingHandler,
    ::testing::Values(MissingCase{"NeverRegistered", [](Messenger&) {}},
                      MissingCase{"RemovedAgain",
                                  [](Messenger& m) {
                                    m.setMethodHandler(kChannel, echoHandler);
                                    m.setMethodHandler(kChannel, {});
                                  }},
                      MissingCase{"OtherChannelOnly", [](Messenger& m) { m.setMethodHandler("tests/other", echoHandler); }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(MessengerMethods, HasMethodHandlerFollowsRegistration) {
  Messenger messenger;
  EXPECT_FALSE(messenger.hasMethodHandler(kChannel));
  messenger.setMethodHandler(kChannel, echoHandler);
  EXPECT_TRUE(messenger.hasMethodHandler(kChannel));
  messenger.setMethodHandler(kChannel, {});
  EXPECT_FALSE(messenger.hasMethodHandler(kChannel));
}

TEST(MessengerMethods, MessengerGoneBeforeDispatchAnswersMissingPlugin) {
  auto messenger = std::make_unique<Messenger>();
  messenger->setMethodHandler(kChannel, echoHandler);
  Answers answers;
  messenger->invokeMethod(kChannel, "echo", 1, answers.callback());
  messenger.reset();
  ASSERT_TRUE(answers.waitForOne());
  ASSERT_TRUE(answers.isError());
  EXPECT_EQ(answers.error().code(), engine::kMissingPluginCode);
}

TEST(MessengerMethods, HandlerIsLookedUpWhenTheCallIsDispatched) {
  Messenger messenger;
  Answers answers;
  messenger.invokeMethod(kChannel, "echo", 1, answers.callback());
  messenger.setMethodHandler(kChannel, echoHandler);
  ASSERT_TRUE(answers.waitForOne());
  ASSERT_FALSE(answers.isError()) << answers.error().what();
  EXPECT_EQ(answers.value().at("arguments"), json(1));
}

// ---------------------------------------------------------------------------------------
struct FailureCase {
  const char* name;
  engine::MethodHandler handler;
  const char* code;
  const char* message;  // nullptr: any
  json details;
};

class HandlerFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(HandlerFailure, AnswersWithItsCode) {
  Messenger messenger;
  messenger.setMethodHandler(kChannel, GetParam().handler);
  Answers answers;
  messenger.invokeMethod(kChannel, "go", json{{"x", 1}}, answers.callback());
  ASSERT_TRUE(answers.waitForOne());
  drainPending();
  ASSERT_EQ(answers.received.size(), 1u);
  ASSERT_TRUE(answers.isError()) << answers.value().dump();
  EXPECT_EQ(answers.error().code(), GetParam().code);
  if (GetParam().message) {
    EXPECT_EQ(answers.error().message(), GetParam().message);
  }
  EXPECT_EQ(answers.error().details(), GetParam().details);
  EXPECT_FALSE(answers.error().isMissingPlugin());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HandlerFailure,
    ::testing::Values(
        FailureCase{"DropsTheReply", [](const std::string&, const json&, MethodReply) {}, engine::kNoReplyCode,
                    nullptr, nullptr},
        FailureCase{"ThrowsStdException",
                    [](const std::string&, const json&, MethodReply) { throw std::runtime_error("disk on fire"); },
                    engine::kHandlerFailedCode, "disk on fire", nullptr},
        FailureCase{"ThrowsSomethingElse", [](const std::string&, const json&, MethodReply) { throw 42; },
                    engine::kHandlerFailedCode, nullptr, nullptr},
        FailureCase{"NotImplemented", [](const std::string&, const json&, MethodReply r) { r.notImplemented(); },
                    engine::kNotImplementedCode, nullptr, nullptr},
        FailureCase{"AnswersAnError",
                    [](const std::string&, const json&, MethodReply r) {
                      r.error("bad-arguments", "field x is wrong", json{{"field", "x"}});
                    },
                    "bad-arguments", "field x is wrong", json{{"field", "x"}}},
        FailureCase{"AnswersAChannelError",
                    [](const std::string&, const json&, MethodReply r) {
                      r.error(ChannelError("denied", "not allowed", json::array({1, 2})));
                    },
                    "denied", "not allowed", json::array({1, 2})}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(MessengerMethods, FirstAnswerWinsEvenWhenTheHandlerThrowsAfterwards) {
  Messenger messenger;
  messenger.setMethodHandler(kChannel, [](const std::string&, const json&, MethodReply reply) {
    reply.success(7);
    reply.error("late", "second answer");
    throw std::runtime_error("after answering");
  });
  Answers answers;
  messenger.invokeMethod(kChannel, "go", nullptr, answers.callback());
  ASSERT_TRUE(answers.waitForOne());
  drainPending();
  ASSERT_EQ(answers.received.size(), 1u);
  ASSERT_FALSE(answers.isError()) << answers.error().what();
  EXPECT_EQ(answers.value(), json(7));
}

TEST(MessengerMethods, KeptReplyAnswersLaterAndOnlyOnce) {
  Messenger messenger;
  std::optional<MethodReply> kept;
  messenger.setMethodHandler(kChannel, [&](const std::string&, const json&, MethodReply reply) { kept = reply; });
  Answers answers;
  messenger.invokeMethod(kChannel, "later", nullptr, answers.callback());
  ASSERT_TRUE(spinUntil([&] { return kept.has_value(); }, 2s));
  drainPending();
  EXPECT_TRUE(answers.received.empty()) << "a kept reply must not answer by itself";

  MethodReply copy = *kept;
  copy.success("late answer");
  kept->success("again");
  kept.reset();
  ASSERT_TRUE(answers.waitForOne());
  drainPending();
  ASSERT_EQ(answers.received.size(), 1u);
  EXPECT_EQ(answers.value(), json("late answer"));
}

TEST(MessengerMethods, AnswersArriveInTheOrderTheyWereGiven) {
  Messenger messenger;
  messenger.setMethodHandler(kChannel, echoHandler);
  std::vector<int> order;
  for (int i = 0; i < 20; ++i)
    messenger.invokeMethod(kChannel, "n", i, [&order](MethodResult r) {
      order.push_back(std::get<json>(r).at("arguments").get<int>());
    });
  ASSERT_TRUE(spinUntil([&] { return order.size() == 20; }, 2s));
  for (int i = 0; i < 20; ++i) EXPECT_EQ(order[i], i);
}

// ---------------------------------------------------------------------------------------
struct AsyncCase {
  const char* name;
  engine::MethodHandler handler;  // empty: no handler on the channel
};

class AnswerIsAsynchronous : public ::testing::TestWithParam<AsyncCase> {};

TEST_P(AnswerIsAsynchronous, NeitherHandlerNorAnswerRunInsideTheCall) {
  Messenger messenger;
  bool handlerRan = false;
  if (GetParam().handler)
    messenger.setMethodHandler(kChannel, [&](const std::string& m, const json& a, MethodReply r) {
      handlerRan = true;
      GetParam().handler(m, a, std::move(r));
    });
  Answers answers;
  messenger.invokeMethod(kChannel, "go", nullptr, answers.callback());
  EXPECT_FALSE(handlerRan);
  EXPECT_TRUE(answers.received.empty());
  ASSERT_TRUE(answers.waitForOne());
  EXPECT_EQ(handlerRan, static_cast<bool>(GetParam().handler));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerIsAsynchronous,
    ::testing::Values(AsyncCase{"AnswersAtOnce", echoHandler}, AsyncCase{"NoHandler", {}},
                      AsyncCase{"Throws", [](const std::string&, const json&, MethodReply) { throw std::logic_error("x"); }},
                      AsyncCase{"DropsReply", [](const std::string&, const json&, MethodReply) {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PostToMainLoop, RunsLaterInPostingOrder) {
  std::vector<int> ran;
  for (int i = 0; i < 5; ++i) engine::postToMainLoop([&ran, i] { ran.push_back(i); });
  EXPECT_TRUE(ran.empty());
  ASSERT_TRUE(spinUntil([&] { return ran.size() == 5; }, 2s));
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(PostToMainLoop, FailingTaskIsContainedAndTheLoopGoesOn) {
  std::vector<int> ran;
  engine::postToMainLoop([] { throw std::runtime_error("callback failed"); });
  engine::postToMainLoop([] { throw 7; });
  engine::postToMainLoop([&ran] { ran.push_back(1); });
  ASSERT_TRUE(spinUntil([&] { return !ran.empty(); }, 2s));
}

TEST(MessengerMethods, ThrowingResultCallbackDoesNotStopLaterAnswers) {
  Messenger messenger;
  messenger.setMethodHandler(kChannel, echoHandler);
  Answers answers;
  messenger.invokeMethod(kChannel, "first", 1, [](MethodResult) { throw std::runtime_error("caller failed"); });
  messenger.invokeMethod(kChannel, "second", 2, answers.callback());
  ASSERT_TRUE(answers.waitForOne());
  EXPECT_EQ(answers.value().at("arguments"), json(2));
}

// ---------------------------------------------------------------------------------------
// A stream handler that keeps the sink of its latest listener and counts what it was told.
struct RecordingStream {
  std::optional<EventSink> sink;
  std::vector<json> listenedWith;
  std::vector<json> cancelledWith;
  std::optional<ChannelError> refuse;

  StreamHandler handler() {
    return {[this](const json& arguments, EventSink s) -> std::optional<ChannelError> {
              listenedWith.push_back(arguments);
              if (refuse) return refuse;
              sink = s;
              return std::nullopt;
            },
            [this](const json& arguments) { cancelledWith.push_back(arguments); }};
  }
};

TEST(MessengerEvents, DeliversEventsErrorsAndEndInOrderThenNothingMore) {
  Messenger messenger;
  RecordingStream stream;
  messenger.setStreamHandler(kChannel, stream.handler());
  EventLog log;
  EventSubscription sub = messenger.listen(kChannel, json{{"id", 3}}, log.callbacks());
  ASSERT_TRUE(spinUntil([&] { return stream.sink.has_value(); }, 2s));
  EXPECT_EQ(stream.listenedWith, (std::vector<json>{json{{"id", 3}}}));

  stream.sink->success(1);
  stream.sink->error("glitch", "first error", json{{"n", 1}});
  stream.sink->success("two");
  stream.sink->success(json::binary({9, 8}));
  EXPECT_TRUE(log.lines.empty()) << "events must not arrive inside the sender's frame";
  EXPECT_TRUE(stream.sink->active());
  stream.sink->endOfStream();
  EXPECT_FALSE(stream.sink->active());
  stream.sink->success(99);
  stream.sink->error("late", "after the end");
  stream.sink->endOfStream();

  ASSERT_TRUE(spinUntil([&] { return !log.lines.empty() && log.lines.back() == "done"; }, 2s));
  drainPending();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"event 1", "error glitch first error", "event \"two\"",
                                                 "event " + json::binary({9, 8}).dump(), "done"}));
  sub.cancel();
  EXPECT_TRUE(stream.cancelledWith.empty()) << "a stream that ended is not cancelled afterwards";
}

TEST(MessengerEvents, ManyEventsKeepTheirOrder) {
  Messenger messenger;
  RecordingStream stream;
  messenger.setStreamHandler(kChannel, stream.handler());
  std::vector<int> seen;
  EventSubscription sub = messenger.listen(kChannel, nullptr, {[&](const json& e) { seen.push_back(e.get<int>()); }, {}, {}});
  ASSERT_TRUE(spinUntil([&] { return stream.sink.has_value(); }, 2s));
  for (int i = 0; i < 100; ++i) stream.sink->success(i);
  ASSERT_TRUE(spinUntil([&] { return seen.size() == 100; }, 2s));
  for (int i = 0; i < 100; ++i) ASSERT_EQ(seen[i], i);
}

struct CancelCase {
  const char* name;
  void (*cancel)(std::optional<EventSubscription>&);
};

class EventCancel : public ::testing::TestWithParam<CancelCase> {};

TEST_P(EventCancel, StopsEveryDeliveryAndTellsTheHandlerOnce) {
  Messenger messenger;
  RecordingStream stream;
  messenger.setStreamHandler(kChannel, stream.handler());
  EventLog log;
  std::optional<EventSubscription> sub = messenger.listen(kChannel, json{{"call", "c1"}}, log.callbacks());
  ASSERT_TRUE(spinUntil([&] { return stream.sink.has_value(); }, 2s));
  stream.sink->success(1);
  ASSERT_TRUE(spinUntil([&] { return log.lines.size() == 1; }, 2s));

  stream.sink->success(2);  // already on its way when the subscriber leaves
  GetParam().cancel(sub);
  EXPECT_EQ(stream.cancelledWith, (std::vector<json>{json{{"call", "c1"}}}));
  EXPECT_FALSE(stream.sink->active());

  stream.sink->success(3);
  stream.sink->error("late", "after cancel");
  stream.sink->endOfStream();
  drainPending();
  EXPECT_EQ(log.lines, (std::vector<std::string>{"event 1"}));
  if (sub) sub->cancel();
  EXPECT_EQ(stream.cancelledWith.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EventCancel,
    ::testing::Values(CancelCase{"Cancel", [](std::optional<EventSubscription>& s) { s->cancel(); }},
                      CancelCase{"Destroy", [](std::optional<EventSubscription>& s) { s.reset(); }},
                      CancelCase{"MoveAssignOver", [](std::optional<EventSubscription>& s) { *s = EventSubscription(); }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(MessengerEvents, ThrowingOnCancelIsContained) {
  Messenger messenger;
  int cancels = 0;
  messenger.setStreamHandler(kChannel, {[](const json&, EventSink) { return std::optional<ChannelError>(); },
                                        [&](const json&) {
                                          ++cancels;
                                          throw std::runtime_error("cancel failed");
                                        }});
  {
    EventSubscription sub = messenger.listen(kChannel, nullptr, {});
    drainPending();
  }  // the destructor cancels; what the handler throws must not end the process
  EXPECT_EQ(cancels, 1);
}

TEST(MessengerEvents, MovedSubscriptionKeepsListening) {
  Messenger messenger;
  RecordingStream stream;
  messenger.setStreamHandler(kChannel, stream.handler());
  EventLog log;
  std::optional<EventSubscription> moved;
  {
    EventSubscription first = messenger.listen(kChannel, nullptr, log.callbacks());
    moved.emplace(std::move(first));
  }
  ASSERT_TRUE(spinUntil([&] { return stream.sink.has_value(); }, 2s));
  stream.sink->success("still here");
  ASSERT_TRUE(spinUntil([&] { return !log.lines.empty(); }, 2s));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"event \"still here\""}));
  EXPECT_TRUE(stream.cancelledWith.empty());
  moved.reset();
  EXPECT_EQ(stream.cancelledWith.size(), 1u);
}

TEST(MessengerEvents, CancelBeforeDispatchNeverReachesTheHandler) {
  Messenger messenger;
  RecordingStream stream;
  messenger.setStreamHandler(kChannel, stream.handler());
  EventLog log;
  messenger.listen(kChannel, nullptr, log.callbacks()).cancel();
  drainPending();
  EXPECT_TRUE(stream.listenedWith.empty());
  EXPECT_TRUE(stream.cancelledWith.empty());
  EXPECT_TRUE(log.lines.empty());
}

TEST(MessengerEvents, ListenersAreIndependent) {
  Messenger messenger;
  std::vector<EventSink> sinks;
  messenger.setStreamHandler(kChannel, {[&](const json&, EventSink s) -> std::optional<ChannelError> {
                                           sinks.push_back(s);
                                           return std::nullopt;
                                         },
                                         {}});
  EventLog a;
  EventLog b;
  std::optional<EventSubscription> subA = messenger.listen(kChannel, "a", a.callbacks());
  EventSubscription subB = messenger.listen(kChannel, "b", b.callbacks());
  ASSERT_TRUE(spinUntil([&] { return sinks.size() == 2; }, 2s));
  subA.reset();
  sinks[0].success("to a");
  sinks[1].success("to b");
  drainPending();
  EXPECT_TRUE(a.lines.empty());
  EXPECT_EQ(b.lines, (std::vector<std::string>{"event \"to b\""}));
}

struct NoStreamCase {
  const char* name;
  void (*setUp)(Messenger&);
};

class NoStreamHandler : public ::testing::TestWithParam<NoStreamCase> {};

TEST_P(NoStreamHandler, ListenGivesMissingPluginError) {
  Messenger messenger;
  GetParam().setUp(messenger);
  std::vector<ChannelError> errors;
  int events = 0;
  EventSubscription sub = messenger.listen(kChannel, nullptr,
                                           {[&](const json&) { ++events; },
                                            [&](const ChannelError& e) { errors.push_back(e); }, {}});
  ASSERT_TRUE(spinUntil([&] { return !errors.empty(); }, 2s));
  drainPending();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].code(), engine::kMissingPluginCode);
  EXPECT_TRUE(errors[0].isMissingPlugin());
  EXPECT_NE(errors[0].message().find(kChannel), std::string::npos) << errors[0].message();
  EXPECT_EQ(events, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoStreamHandler,
    ::testing::Values(NoStreamCase{"NeverRegistered", [](Messenger&) {}},
                      NoStreamCase{"MethodHandlerOnly", [](Messenger& m) { m.setMethodHandler(kChannel, echoHandler); }},
                      NoStreamCase{"RemovedAgain",
                                   [](Messenger& m) {
                                     m.setStreamHandler(kChannel, {[](const json&, EventSink) {
                                                                     return std::optional<ChannelError>();
                                                                   },
                                                                   {}});
                                     m.setStreamHandler(kChannel, {});
                                   }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(MessengerEvents, RefusedListenReportsTheHandlersErrorAndIsNotCancelledLater) {
  Messenger messenger;
  RecordingStream stream;
  stream.refuse = ChannelError("permission-denied", "microphone blocked", json{{"device", "mic0"}});
  messenger.setStreamHandler(kChannel, stream.handler());
  std::vector<ChannelError> errors;
  std::optional<EventSubscription> sub =
      messenger.listen(kChannel, nullptr, {{}, [&](const ChannelError& e) { errors.push_back(e); }, {}});
  ASSERT_TRUE(spinUntil([&] { return !errors.empty(); }, 2s));
  EXPECT_EQ(errors[0].code(), "permission-denied");
  EXPECT_EQ(errors[0].message(), "microphone blocked");
  EXPECT_EQ(errors[0].details(), (json{{"device", "mic0"}}));
  sub.reset();
  EXPECT_TRUE(stream.cancelledWith.empty());
}

struct ThrowingListenCase {
  const char* name;
  std::optional<ChannelError> (*onListen)(const json&, EventSink);
  const char* message;
};

class ThrowingListen : public ::testing::TestWithParam<ThrowingListenCase> {};

TEST_P(ThrowingListen, AnswersHandlerFailed) {
  Messenger messenger;
  messenger.setStreamHandler(kChannel, {GetParam().onListen, {}});
  std::vector<ChannelError> errors;
  EventSubscription sub = messenger.listen(kChannel, nullptr, {{}, [&](const ChannelError& e) { errors.push_back(e); }, {}});
  ASSERT_TRUE(spinUntil([&] { return !errors.empty(); }, 2s));
  EXPECT_EQ(errors[0].code(), engine::kHandlerFailedCode);
  EXPECT_EQ(errors[0].message(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThrowingListen,
    ::testing::Values(ThrowingListenCase{"StdException",
                                         [](const json&, EventSink) -> std::optional<ChannelError> {
                                           throw std::runtime_error("no device");
                                         },
                                         "no device"},
                      ThrowingListenCase{"SomethingElse",
                                         [](const json&, EventSink) -> std::optional<ChannelError> { throw 42; },
                                         "unknown failure"}),
    [](const auto& p) { return std::string(p.param.name); });

// One channel name carries calls both ways: the application's calls reach the platform
// side's handler and the platform side's calls reach the application's, each handler
// alone, and removing one leaves the other.
TEST(Messenger, OneNameCarriesCallsBothWays) {
  Messenger messenger;
  std::vector<std::string> seen;
  messenger.setMethodHandler(kChannel, [&](const std::string& method, const json&, MethodReply reply) {
    seen.push_back("platform " + method);
    reply.success(true);
  });
  messenger.setInboundMethodHandler(kChannel, [&](const std::string& method, const json& args, MethodReply reply) {
    seen.push_back("application " + method + " " + args.dump());
    reply.success();
  });
  Answers outward, inward;
  messenger.invokeMethod(kChannel, "listen", nullptr, outward.callback());
  messenger.invokeInboundMethod(kChannel, "reply", json{{"body", "ok"}}, inward.callback());
  ASSERT_TRUE(outward.waitForOne());
  ASSERT_TRUE(inward.waitForOne());
  EXPECT_EQ(seen, (std::vector<std::string>{"platform listen", R"(application reply {"body":"ok"})"}));
  EXPECT_EQ(outward.value(), json(true));
  EXPECT_TRUE(inward.value().is_null());

  messenger.setInboundMethodHandler(kChannel, nullptr);
  EXPECT_TRUE(messenger.hasMethodHandler(kChannel));
  Answers orphan, still;
  messenger.invokeInboundMethod(kChannel, "reply", nullptr, orphan.callback());
  messenger.invokeMethod(kChannel, "stop", nullptr, still.callback());
  ASSERT_TRUE(orphan.waitForOne());
  ASSERT_TRUE(still.waitForOne());
  ASSERT_TRUE(orphan.isError());
  EXPECT_EQ(orphan.error().code(), engine::kMissingPluginCode);
  EXPECT_FALSE(still.isError());

  // A failing application handler answers the platform side with the failure.
  messenger.setInboundMethodHandler(kChannel, [](const std::string&, const json&, MethodReply) {
    throw std::runtime_error("not a map");
  });
  Answers failed;
  messenger.invokeInboundMethod(kChannel, "reply", json::array(), failed.callback());
  ASSERT_TRUE(failed.waitForOne());
  ASSERT_TRUE(failed.isError());
  EXPECT_EQ(failed.error().code(), engine::kHandlerFailedCode);
  EXPECT_EQ(failed.error().message(), "not a map");
}

}  // namespace
