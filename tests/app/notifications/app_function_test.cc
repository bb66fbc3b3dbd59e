/*
 * Sends tool calls over the app function channel to the real handler, with a fake secret store for
 * the tokens and a loopback server as the backend. A call passes the argument check, then the
 * token lookup, then the HTTP request, and the tests pin the error code for a failure at each of
 * these steps. An answer comes back as JSON with a text, and it may also leave a route in the
 * store for the app to open later. The last test works without the fixture and looks up the
 * exported entry that installs the same handler.
 */
#include <async/run_sync.h>
#include <channels/method_channel.h>
#include <dlfcn.h>
#include <engine/app_host.h>
#include <engine/messenger.h>
#include <gtest/gtest.h>
#include <support/fake_secret_store.h>
#include <support/loopback_server.h>

#include "base/api/kavri_api.h"
#include "base/session/session_storage.h"
#include "features/notifications/app_function_handler.h"
#include "navigation/bubble/notification_channels.h"

using testsupport::LoopbackReply;
using testsupport::LoopbackServer;
using testsupport::RecordedRequest;

namespace {

// Holds either a value with an empty code, or no value with the code and message of the channel
// error.
struct Outcome {
  std::optional<nlohmann::json> value;
  std::string code;
  std::string message;
};

class AppFunctionTest : public ::testing::Test {
 public:
  // The body runs after the handler member has been built, so the handler can find these tokens
  // only by reading the store when a call comes in.
  AppFunctionTest() {
    store.values[app::SessionStorage::kAccessToken] = "access-1";
    store.values[app::SessionStorage::kRefreshToken] = "refresh-1";
  }

  Outcome call(const std::string& method, nlohmann::json arguments) {
    fw::MethodChannel channel(messenger, app::channels::kAppFunctions);
    // Only a ChannelError becomes an Outcome. Any other exception leaves this method and fails the
    // test.
    try {
      return Outcome{fw::runSync(channel.invoke(method, std::move(arguments))), "", ""};
    } catch (const engine::ChannelError& e) {
      return Outcome{std::nullopt, e.code(), e.message()};
    }
  }
  Outcome run(const std::string& tool, const nlohmann::json& args) {
    nlohmann::json arguments = nlohmann::json::object();
    arguments["tool"] = tool;
    arguments["args"] = args;
    return call("run", arguments);
  }

  // The order of these members matters. They are built from top to bottom and destroyed in
  // reverse, so the server's address and the messenger exist before the handler needs them and
  // outlive it.
  LoopbackServer server;
  engine::Messenger messenger;
  testsupport::FakeSecretStore store{messenger};
  app::AppFunctionHandler handler{messenger, app::KavriApi::defaultOptions(server.baseUrl())};
};

TEST_F(AppFunctionTest, MalformedCallsAreRefusedWithoutAsking) {
  // An unknown method has a code of its own, separate from the one for a "run" call with bad
  // arguments.
  EXPECT_EQ(call("list", nlohmann::json::object()).code, "not_implemented");
  // The arguments must be an object with a non-empty text as tool and an object as args, and
  // leaving args out is refused too. The tool name becomes part of the URL path, so a name such as
  // "a/b" or "a?x=1" would change which address is asked.
  const std::vector<nlohmann::json> invalid = {
      nlohmann::json::parse(R"([1])"),
      nlohmann::json::parse(R"({"args":{}})"),
      nlohmann::json::parse(R"({"tool":"","args":{}})"),
      nlohmann::json::parse(R"({"tool":5,"args":{}})"),
      nlohmann::json::parse(R"({"tool":"fleet.status","args":[1]})"),
      nlohmann::json::parse(R"({"tool":"fleet.status"})"),
      nlohmann::json::parse(R"({"tool":"../admin","args":{}})"),
      nlohmann::json::parse(R"({"tool":"a/b","args":{}})"),
      nlohmann::json::parse(R"({"tool":"..","args":{}})"),
      nlohmann::json::parse(R"({"tool":"a b","args":{}})"),
      nlohmann::json::parse(R"({"tool":"a?x=1","args":{}})"),
  };
  for (const auto& arguments : invalid) {
    const auto outcome = call("run", arguments);
    EXPECT_EQ(outcome.code, "invalid_request") << arguments.dump();
    EXPECT_EQ(outcome.message, "Invalid AppFunction request.");
  }
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(AppFunctionTest, WithoutATokenTheUserMustSignIn) {
  // An empty token and a missing one must give the same result. "<absent>" is only a marker that
  // makes the loop erase the entry instead of storing a text.
  for (const char* token : {"", "<absent>"}) {
    if (std::string(token) == "<absent>")
      store.values.erase(app::SessionStorage::kAccessToken);
    else
      store.values[app::SessionStorage::kAccessToken] = token;
    const auto outcome = run("fleet.status", nlohmann::json::object());
    EXPECT_EQ(outcome.code, "sign_in_required");
    EXPECT_EQ(outcome.message, "Open TOLBRENN Zuzozi and sign in before using this function.");
  }
  EXPECT_TRUE(server.requests().empty());
}

// Dots, dashes and underscores are allowed in a tool name and reach the path unchanged. A null
// argument is dropped, so "skip" does not appear in the forwarded args.
TEST_F(AppFunctionTest, ToolCallIsForwardedWithTheUsersToken) {
  server.on("POST", "/api/v1/assistant/tools/fleet_status.v2-x",
            LoopbackReply::json(200, R"({"text":"3 trucks are on the road."})"));
  const auto outcome = run("fleet_status.v2-x", nlohmann::json::parse(R"({"zone":"north","limit":5,"skip":null})"));
  ASSERT_TRUE(outcome.value) << outcome.code << " " << outcome.message;
  EXPECT_EQ(*outcome.value, nlohmann::json::parse(R"({"text":"3 trucks are on the road."})"));
  ASSERT_EQ(server.requests().size(), 1u);
  const RecordedRequest& r = server.requests()[0];
  EXPECT_EQ(r.header("Authorization"), "Bearer access-1");
  // The channel's arguments reach the handler as an unordered JSON object, so only the
  // members are compared, not their order.
  EXPECT_EQ(nlohmann::json::parse(r.body),
            nlohmann::json::parse(R"({"args":{"zone":"north","limit":5},"door":"gemini-app"})"));
  EXPECT_EQ(r.path, "/api/v1/assistant/tools/fleet_status.v2-x");
  // An answer without an action leaves no route in the store.
  EXPECT_FALSE(store.values.contains(app::SessionStorage::kAssistantRoute));
}

// The route is stored only for an "open_screen" action with an absolute route. An empty, missing
// or non-text "text" is replaced by a fixed sentence, and even an empty body counts as a
// successful call.
TEST_F(AppFunctionTest, OpenScreenActionsLeaveTheirRoute) {
  struct Case {
    const char* answer;
    std::string text;
    std::optional<std::string> stored;
  };
  const std::vector<Case> cases = {
      {R"({"text":"Opening alerts.","action":{"type":"open_screen","route":"/more/alerts"}})", "Opening alerts.",
       "/more/alerts"},
      {R"({"text":"","action":{"type":"open_screen","route":"more/alerts"}})", "No answer was returned.", std::nullopt},
      {R"({"text":7,"action":{"type":"navigate","route":"/map"}})", "No answer was returned.", std::nullopt},
      {R"({"action":"open_screen"})", "No answer was returned.", std::nullopt},
      {"", "No answer was returned.", std::nullopt},
  };
  for (const auto& c : cases) {
    // Removes the route left by the case before, which would otherwise make a case without a route
    // fail.
    store.values.erase(app::SessionStorage::kAssistantRoute);
    LoopbackServer backend;
    backend.on("POST", "/api/v1/assistant/tools/alerts", LoopbackReply::json(200, c.answer));
    // This handler is registered later on the same messenger and is the one that answers. The
    // fixture's server has no reply for this tool, so the expected texts can only come from this
    // backend.
    app::AppFunctionHandler served(messenger, app::KavriApi::defaultOptions(backend.baseUrl()));
    const auto outcome = run("alerts", nlohmann::json::object());
    ASSERT_TRUE(outcome.value) << c.answer;
    EXPECT_EQ((*outcome.value)["text"].get<std::string>(), c.text) << c.answer;
    // The subscript is used only where an entry is expected. In the other branch it would insert
    // an empty entry, so contains is asked instead.
    if (c.stored)
      EXPECT_EQ(store.values[app::SessionStorage::kAssistantRoute], *c.stored);
    else
      EXPECT_FALSE(store.values.contains(app::SessionStorage::kAssistantRoute)) << c.answer;
  }
}

// A server error and a session that cannot be renewed look the same to the caller, who gets one
// code and one message for both.
TEST_F(AppFunctionTest, BackendFailuresSayTheAssistantIsUnavailable) {
  server.on("POST", "/api/v1/assistant/tools/broken", LoopbackReply::json(500, R"({"error":"boom"})"));
  server.on("POST", "/api/v1/assistant/tools/expired", LoopbackReply::json(401, R"({"error":"expired"})"));
  server.on("POST", "/api/v1/auth/refresh", LoopbackReply::json(401, R"({"error":"refresh refused"})"));
  for (const char* tool : {"broken", "expired"}) {
    const auto outcome = run(tool, nlohmann::json::object());
    EXPECT_EQ(outcome.code, "assistant_unavailable") << tool;
    EXPECT_EQ(outcome.message, "TOLBRENN Zuzozi could not answer this request right now.");
  }
  // The single refresh belongs to the 401. The 500 must not lead to one.
  EXPECT_EQ(server.countOf("POST", "/api/v1/auth/refresh"), 1u);
}

TEST_F(AppFunctionTest, ExpiredSessionIsRefreshedOnce) {
  // The reply depends on the token: "access-1" gets a 401 and "access-2" gets the answer. The text
  // "ok" therefore proves that the call was repeated with the new token.
  server.on("POST", "/api/v1/assistant/tools/alerts", [](const RecordedRequest& r) {
    return r.header("Authorization") == "Bearer access-2" ? LoopbackReply::json(200, R"({"text":"ok"})")
                                                          : LoopbackReply::json(401, R"({"error":"expired"})");
  });
  server.on("POST", "/api/v1/auth/refresh",
            LoopbackReply::json(200, R"({"accessToken":"access-2","refreshToken":"refresh-2"})"));
  const auto outcome = run("alerts", nlohmann::json::object());
  ASSERT_TRUE(outcome.value) << outcome.code;
  EXPECT_EQ((*outcome.value)["text"].get<std::string>(), "ok");
  EXPECT_EQ(server.countOf("POST", "/api/v1/auth/refresh"), 1u);
}

TEST_F(AppFunctionTest, AStoreThatCannotBeReadFailsTheCall) {
  store.refuseAll = true;
  const auto outcome = run("alerts", nlohmann::json::object());
  // The store's own error code passes through unchanged, so an unreadable store is not mistaken
  // for a user who is signed out.
  EXPECT_EQ(outcome.code, "secret-store-unavailable");
  EXPECT_TRUE(server.requests().empty());
}

}  // namespace

// A platform finds the second entry by name in the application library and starts it
// without any window: before it runs nobody answers the tool channel, after it the handler
// does.
TEST(AppFunctionEntry, TheLibrarysSecondEntryInstallsTheToolHandler) {
  // RTLD_DEFAULT searches the symbols of the objects already loaded, so the test fails here if the
  // entry is not exported under this name.
  auto entry = reinterpret_cast<EngineAppFunctionEntry>(dlsym(RTLD_DEFAULT, ENGINE_APP_FUNCTION_ENTRY_SYMBOL));
  ASSERT_NE(entry, nullptr) << "the library does not export " << ENGINE_APP_FUNCTION_ENTRY_SYMBOL;
  // The handler serves for the rest of the process, so its messenger does too.
  static engine::Messenger& messenger = *new engine::Messenger;
  // "list" suits this probe because an installed handler refuses it without needing a token or a
  // server. The code alone then tells whether a handler is there.
  const auto codeOfAList = [] {
    fw::MethodChannel channel(messenger, app::channels::kAppFunctions);
    try {
      fw::runSync(channel.invoke("list", nlohmann::json::object()));
      return std::string("answered");
    } catch (const engine::ChannelError& e) {
      return e.code();
    }
  };
  EXPECT_EQ(codeOfAList(), engine::kMissingPluginCode);
  entry(&messenger);
  EXPECT_EQ(codeOfAList(), "not_implemented");
}
