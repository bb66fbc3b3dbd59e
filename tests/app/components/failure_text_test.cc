/*
 * Checks how a failure turns into one line of text and a forbidden flag, first with hand-built
 * exceptions and then with real requests to a loopback server. The table tests wrap their errors
 * with thrown() and compare the chosen line with the translation or message expected for it.
 * GuardApiTest sends requests through markingOnline and guardApi, takes the exception out with
 * failureOf(), and looks at both the converted error and the online flag in the fixture's
 * container. That flag is shared state within one test, so the order of its requests matters
 * there.
 */
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <http/http_client.h>
#include <http/http_exception.h>
#include <state/state.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/api/api_failure.h"
#include "base/api/guard_api.h"
#include "base/i18n/locale_provider.h"
#include "base/i18n/tr.h"
#include "components/failure_text.h"
#include "components/forbidden_error.h"
#include "data/concrete/domain/delivery_failure.h"
#include "data/missions/mission_failure.h"
#include "data/online/online_provider.h"
#include "data/wire/online_mark.h"
#include "support/loopback_server.h"
#include "support/stalling_listener.h"

namespace {

using app::ApiFailure;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;

// Builds the client's own exception for a bad answer, with nothing converted to ApiFailure. The
// cases named "unconverted" use it to show what the text functions do when guardApi was not in
// between.
fw::HttpException httpFailure(int status, std::string body) {
  fw::HttpResponse response;
  response.status = status;
  response.body = std::move(body);
  return fw::HttpException(fw::HttpErrorKind::badResponse, "refused", fw::HttpRequest::get("/vehicles"),
                           std::move(response));
}

fw::BaseOptions optionsFor(std::string baseUrl) {
  fw::BaseOptions options;
  options.baseUrl = std::move(baseUrl);
  return options;
}

// E is deduced from the argument, so the stored exception keeps that exact type and can be caught
// by it. Passing a reference to a base class would copy only the base part.
template <class E>
std::exception_ptr thrown(E error) {
  return std::make_exception_ptr(std::move(error));
}

// What the failure line shows: the role lock, the server's message, or the fallback.
enum class Shows { roleLock, message, fallback, notOnServer };

// The line shown and the forbidden flag are separate expectations because they can differ: an
// unconverted 403 reads as the fallback, yet still counts as forbidden.
struct FailureCase {
  std::string name;
  std::exception_ptr error;
  Shows shows;
  std::string message;  // for Shows::message
  bool forbidden;
};

// For an ApiFailure the status is looked at before the message: 403 gives the role lock even when
// the server sent a text, while 422 lets its text through. An empty message counts like a missing
// one. The JSON bodies of unconverted errors are not shown, so "boom" ends in the fallback and
// "raw" in the not-on-server line. A null exception_ptr is accepted and reads as the fallback.
std::vector<FailureCase> failureCases() {
  return {
      {"forbidden with a server message", thrown(ApiFailure(403, "Drivers may not see this")), Shows::roleLock, "",
       true},
      {"forbidden without a message", thrown(ApiFailure(403)), Shows::roleLock, "", true},
      {"server message", thrown(ApiFailure(422, "Plate already registered")), Shows::message,
       "Plate already registered", false},
      {"message without a status", thrown(ApiFailure::withMessage("Store is locked")), Shows::message,
       "Store is locked", false},
      {"empty server message", thrown(ApiFailure(500, "")), Shows::fallback, "", false},
      {"no message at all", thrown(ApiFailure(500)), Shows::fallback, "", false},
      {"no answer", thrown(ApiFailure(std::nullopt)), Shows::fallback, "", false},
      {"unconverted forbidden", thrown(httpFailure(403, R"({"message":"nope"})")), Shows::fallback, "", true},
      {"unconverted server error", thrown(httpFailure(500, R"({"message":"boom"})")), Shows::fallback, "", false},
      {"other failure", thrown(std::runtime_error("disk full")), Shows::fallback, "", false},
      {"record or list the server does not have", thrown(ApiFailure(404)), Shows::notOnServer, "", false},
      {"unconverted not found", thrown(httpFailure(404, R"({"message":"raw"})")), Shows::notOnServer, "", false},
      {"nothing thrown", nullptr, Shows::fallback, "", false},
  };
}

TEST(FailureText, PicksTheLineForEachFailure) {
  for (const std::string language : {"en", "fr", "ar"}) {
    for (const auto& c : failureCases()) {
      SCOPED_TRACE(c.name + " in " + language);
      // The expected line is looked up in the language of the current round, except a server
      // message, which stays the same in all three. Thirteen cases in three languages make 39
      // rounds.
      const std::string expected = c.shows == Shows::roleLock      ? app::tr("roleLockNoPermission", language)
                                   : c.shows == Shows::message     ? c.message
                                   : c.shows == Shows::notOnServer ? app::tr("errNotOnServer", language)
                                                                   : app::tr("errLoad", language);
      EXPECT_EQ(app::failureText(language, c.error, "errLoad"), expected);
      EXPECT_EQ(app::isForbiddenError(c.error), c.forbidden);
    }
  }
}

// A write that reads its own refusals shows the refusal's message, else its fallback; every
// other failure reads as failureText reads it.
TEST(FailureText, AFeaturesOwnRefusalShowsItsMessageElseTheFallback) {
  app::DeliveryFailure overCapacity(std::string("Truck over capacity"));
  // A refusal with no message and one with an empty message both end in planSaveFailed, so absent
  // and empty are treated alike. The raw 409 body is not shown either.
  const struct {
    const char* name;
    std::exception_ptr error;
    std::string shown;
  } cases[] = {
      {"delivery refusal", thrown(overCapacity), "Truck over capacity"},
      {"delivery refusal without a message", thrown(app::DeliveryFailure()), app::tr("planSaveFailed", "fr")},
      {"mission refusal with an empty message", thrown(app::MissionFailure(std::string())),
       app::tr("planSaveFailed", "fr")},
      {"forbidden", thrown(ApiFailure(403, "No")), app::tr("roleLockNoPermission", "fr")},
      {"server message", thrown(ApiFailure(422, "Plate taken")), "Plate taken"},
      {"unconverted answer", thrown(httpFailure(409, R"({"message":"raw"})")), app::tr("planSaveFailed", "fr")},
      {"other failure", thrown(std::runtime_error("disk full")), app::tr("planSaveFailed", "fr")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::refusalOrFailureText("fr", c.error, "planSaveFailed"), c.shown);
  }
}

// Literal English pins the wording itself; a comparison with tr() would still hold if the
// translation changed. The second check passes an unrelated key to show that the fallback is
// whatever key the caller names.
TEST(FailureText, ForbiddenReadsNotInYourRoleInEnglish) {
  EXPECT_EQ(app::failureText("en", thrown(ApiFailure(403, "Policy says no")), "errLoad"), "Not in your role");
  EXPECT_EQ(app::failureText("en", thrown(ApiFailure(500, "")), "offRetry"), "Retry");
}

// A key with no translation appears as its own text instead of an empty line, so a mistyped key
// can be noticed on screen.
TEST(FailureText, AnUnknownFallbackKeyIsShownAsItself) {
  EXPECT_EQ(app::failureText("fr", thrown(std::runtime_error("x")), "supSt_UNKNOWN"), "supSt_UNKNOWN");
}

// Given a ref instead of a language, failureText watches the locale on the ref's behalf. The
// explicit rebuild is build 1 and the change to "ar" causes build 2.
TEST(FailureText, ThroughARefItFollowsTheLanguage) {
  fw::ProviderContainer container({app::localeProvider.overrideWithValue("fr")});
  std::string shown;
  int builds = 0;
  fw::WidgetRef ref(container, [&] {
    ++builds;
    shown = app::failureText(ref, thrown(ApiFailure(403)), "errLoad");
  });
  ref.rebuild();
  EXPECT_EQ(shown, app::tr("roleLockNoPermission", "fr"));
  container.read(app::localeProvider.notifier())->set("ar");
  // The second build comes through the event loop and not inside set(), so the loop has to run
  // before the text is compared.
  ASSERT_TRUE(fw::runLoopUntil([&] { return builds == 2; }));
  EXPECT_EQ(shown, app::tr("roleLockNoPermission", "ar"));
}

// guardApi over real requests to a loopback backend, with the online flag kept the way
// the loaders keep it.
class GuardApiTest : public ::testing::Test {
 protected:
  // markingOnline sits inside guardApi and so sees the client's own result or exception before it
  // is converted. The client is taken by reference and must outlive the task.
  fw::Task<fw::HttpResponse> guarded(fw::HttpClient& client, std::string path) {
    return app::guardApi(
        app::wire::markingOnline(app::wire::OnlineMark(ref_), client.fetch(fw::HttpRequest::get(path))));
  }

  bool online() { return container_.read(app::onlineProvider); }

  // Runs the task to its end and hands back the exception as a pointer, so that a test can rethrow
  // it to inspect its type and also pass the same error to failureText. A request that succeeds is
  // itself recorded as a test failure.
  std::exception_ptr failureOf(fw::Task<fw::HttpResponse> task) {
    try {
      fw::runSync(std::move(task));
    } catch (...) {
      return std::current_exception();
    }
    ADD_FAILURE() << "the request did not fail";
    return nullptr;
  }

  // Declaration order counts: client_ takes its base URL from server_, and ref_ is bound to
  // container_. The ref has an empty build callback because it only serves to reach the providers.
  LoopbackServer server_;
  fw::HttpClient client_{optionsFor(server_.url("/api/v1"))};
  fw::ProviderContainer container_;
  fw::WidgetRef ref_{container_, [] {}};
};

TEST_F(GuardApiTest, ARefusalBecomesAnApiFailureWithStatusAndMessage) {
  server_.on("GET", "/api/v1/vehicles",
             LoopbackReply::json(403, R"({"message":"Drivers may not list vehicles","error":"forbidden"})"));
  const auto error = failureOf(guarded(client_, "/vehicles"));
  // Rethrowing is the way to reach the typed content of an exception_ptr. The catch-all turns an
  // exception of another type into a readable failure.
  try {
    std::rethrow_exception(error);
  } catch (const ApiFailure& failure) {
    EXPECT_EQ(failure.statusCode(), 403);
    EXPECT_EQ(failure.message(), "Drivers may not list vehicles");
    EXPECT_EQ(failure.error(), "forbidden");
  } catch (...) {
    FAIL() << "not an ApiFailure";
  }
  EXPECT_TRUE(app::isForbiddenError(error));
  EXPECT_EQ(app::failureText("en", error, "errLoad"), "Not in your role");
  EXPECT_TRUE(online());  // the server answered
}

TEST_F(GuardApiTest, AServerMessageReachesTheFailureLine) {
  server_.on("GET", "/api/v1/vehicles", LoopbackReply::json(422, R"({"message":"Plate already registered"})"));
  const auto error = failureOf(guarded(client_, "/vehicles"));
  EXPECT_FALSE(app::isForbiddenError(error));
  // The server's text is shown word for word, in English here although French was asked for.
  EXPECT_EQ(app::failureText("fr", error, "errLoad"), "Plate already registered");
}

// Both clients go through ref_, so they set the same flag. The first finds nobody listening on its
// port and clears it; the second gets an answer from the loopback server and sets it again.
TEST_F(GuardApiTest, LostConnectionClearsTheOnlineFlagAndAnAnswerSetsItAgain) {
  fw::HttpClient unreachable(
      optionsFor("http://127.0.0.1:" + std::to_string(testsupport::StallingListener::closedPort())));
  const auto error = failureOf(guarded(unreachable, "/vehicles"));
  try {
    std::rethrow_exception(error);
  } catch (const ApiFailure& failure) {
    // An empty status is how "no answer" differs from an answer with an error code.
    EXPECT_FALSE(failure.statusCode().has_value());
  } catch (...) {
    FAIL() << "not an ApiFailure";
  }
  EXPECT_FALSE(online());
  EXPECT_EQ(app::failureText("en", error, "errLoad"), app::tr("errLoad", "en"));

  server_.on("GET", "/api/v1/vehicles", LoopbackReply::json(200, R"([])"));
  const fw::HttpResponse answer = fw::runSync(guarded(client_, "/vehicles"));
  EXPECT_EQ(answer.status, 200);
  EXPECT_TRUE(online());
}

TEST_F(GuardApiTest, OtherFailuresAndResultsPassUnchanged) {
  // The unreachable co_return makes this lambda a coroutine, so the exception is kept in the task.
  // Without it the throw would leave the call itself, before guardApi had a task to guard.
  auto failing = []() -> fw::Task<int> {
    throw std::out_of_range("no such page");
    co_return 0;
  };
  EXPECT_THROW(fw::runSync(app::guardApi(failing())), std::out_of_range);
  auto value = []() -> fw::Task<int> { co_return 42; };
  EXPECT_EQ(fw::runSync(app::guardApi(value())), 42);
  // The client comes in as a parameter because parameters are copied into the coroutine's frame. A
  // capture would be read through the lambda object, which would then have to outlive the task.
  auto nothing = [](fw::HttpClient* client) -> fw::Task<void> {
    co_await client->fetch(fw::HttpRequest::get("/missing"));
  };
  EXPECT_THROW(fw::runSync(app::guardApi(nothing(&client_))), ApiFailure);  // 404: no route
}

}  // namespace
