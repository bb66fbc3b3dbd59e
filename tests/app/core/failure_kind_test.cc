/*
 * Builds one exception of each failure type the application meets and checks how the classifier
 * reads it: kind, source, status, message and code. The same table then drives the yes-or-no
 * questions about connectivity and cancellation, so these cannot drift away from the classifier.
 * The last test runs steps and tasks through the best-effort wrapper and counts the log lines they
 * leave. It swaps the process-wide log sink while it runs and must put it back.
 */
#include <async/cancelled_error.h>
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <http/http_exception.h>
#include <json/format_error.h>
#include <log/debug_log.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/api/api_failure.h"
#include "base/api/best_effort.h"
#include "base/api/failure_kind.h"
#include "data/concrete/domain/delivery_failure.h"
#include "data/missions/mission_failure.h"
#include "data/sites/site_failure.h"

namespace {

using app::FailureKind;
using app::FailureSource;

// A failure with an answer from the server: the status and the raw body travel inside the
// exception, where the classifier can read them. The path plays no part in the expectations.
fw::HttpException answered(int status, std::string body) {
  fw::HttpResponse response;
  response.status = status;
  response.body = std::move(body);
  return fw::HttpException(fw::HttpErrorKind::badResponse, "refused", fw::HttpRequest::get("/x"), std::move(response));
}

// A failure without an answer, so there is no status, code or body to find and the kind alone
// decides.
fw::HttpException transport(fw::HttpErrorKind kind) {
  return fw::HttpException(kind, "transport", fw::HttpRequest::get("/x"));
}

// Takes the error by value with its own type. make_exception_ptr stores the static type it is
// given, so passing a SiteFailure through a base class reference would slice it and test the wrong
// type.
template <class E>
std::exception_ptr thrown(E error) {
  return std::make_exception_ptr(std::move(error));
}

// An input and the whole reading expected of it. A null error stands for "no failure", and an
// empty optional means that the classifier must report nothing there, not even an empty string.
struct Case {
  const char* name;
  std::exception_ptr error;
  FailureKind kind;
  FailureSource source;
  std::optional<int> status;
  std::optional<std::string> message;
  std::optional<std::string> code;
};

// Every failure type that reaches a screen, read once: its kind, where it came from, and
// what the server said.
std::vector<Case> cases() {
  // Built ahead of the list because its code is set as a field after construction, which an
  // initializer list has no room for.
  app::DeliveryFailure overCapacity(std::string("Too much"));
  overCapacity.error = "over_capacity";
  // Neighbouring rows differ in one respect to show what decides. A 403 gives the code "forbidden"
  // from its JSON body, while a 409 whose "error" is the number 7 gives no code, as only a string
  // counts. An ApiFailure with an empty message reads as having none. The int 42 is no
  // std::exception and still gets a kind, local.
  return {
      {"no failure", nullptr, FailureKind::none, FailureSource::none, std::nullopt, std::nullopt, std::nullopt},
      {"cancelled request", thrown(transport(fw::HttpErrorKind::cancelled)), FailureKind::cancelled,
       FailureSource::httpClient, std::nullopt, std::nullopt, std::nullopt},
      {"cancelled task", thrown(fw::CancelledError()), FailureKind::cancelled, FailureSource::other, std::nullopt,
       std::nullopt, std::nullopt},
      {"time-out", thrown(transport(fw::HttpErrorKind::receiveTimeout)), FailureKind::offline,
       FailureSource::httpClient, std::nullopt, std::nullopt, std::nullopt},
      {"no connection", thrown(transport(fw::HttpErrorKind::connectionError)), FailureKind::offline,
       FailureSource::httpClient, std::nullopt, std::nullopt, std::nullopt},
      {"bad certificate", thrown(transport(fw::HttpErrorKind::badCertificate)), FailureKind::refused,
       FailureSource::httpClient, std::nullopt, std::nullopt, std::nullopt},
      {"401", thrown(answered(401, "")), FailureKind::unauthorized, FailureSource::httpClient, 401, std::nullopt,
       std::nullopt},
      // The raw body's message is no readable message: only the data layer vets one.
      {"403 with a body", thrown(answered(403, R"({"message":"No","error":"forbidden"})")), FailureKind::forbidden,
       FailureSource::httpClient, 403, std::nullopt, "forbidden"},
      {"404", thrown(answered(404, "not json")), FailureKind::notFound, FailureSource::httpClient, 404, std::nullopt,
       std::nullopt},
      {"409", thrown(answered(409, R"({"error":7})")), FailureKind::conflict, FailureSource::httpClient, 409,
       std::nullopt, std::nullopt},
      {"429", thrown(answered(429, "")), FailureKind::rateLimited, FailureSource::httpClient, 429, std::nullopt,
       std::nullopt},
      {"500", thrown(answered(500, "")), FailureKind::refused, FailureSource::httpClient, 500, std::nullopt,
       std::nullopt},
      {"ApiFailure 403", thrown(app::ApiFailure(403, std::string("Nope"))), FailureKind::forbidden,
       FailureSource::apiFailure, 403, "Nope", std::nullopt},
      {"ApiFailure without a status", thrown(app::ApiFailure::withMessage("Refused", "code_x")), FailureKind::refused,
       FailureSource::apiFailure, std::nullopt, "Refused", "code_x"},
      {"ApiFailure with an empty message", thrown(app::ApiFailure(422, std::string())), FailureKind::refused,
       FailureSource::apiFailure, 422, std::nullopt, std::nullopt},
      {"a site refusal is an ApiFailure",
       thrown(app::SiteFailure(409, std::string("Locked"), std::string("site_has_deliveries"))), FailureKind::conflict,
       FailureSource::apiFailure, 409, "Locked", "site_has_deliveries"},
      {"delivery refusal", thrown(overCapacity), FailureKind::refused, FailureSource::featureRefusal, std::nullopt,
       "Too much", "over_capacity"},
      {"mission refusal without a message", thrown(app::MissionFailure()), FailureKind::refused,
       FailureSource::featureRefusal, std::nullopt, std::nullopt, std::nullopt},
      {"answer of the wrong shape", thrown(fw::FormatError("Unexpected server response")), FailureKind::invalidAnswer,
       FailureSource::other, std::nullopt, std::nullopt, std::nullopt},
      {"state error", thrown(app::StateError("no refresh token")), FailureKind::local, FailureSource::other,
       std::nullopt, std::nullopt, std::nullopt},
      {"not an exception", std::make_exception_ptr(42), FailureKind::local, FailureSource::other, std::nullopt,
       std::nullopt, std::nullopt},
  };
}

// Compares the whole reading of each row, so a new failure type needs only a row in cases().
TEST(ClassifyFailure, EveryFailureTypeReadsAsItsKindSourceAndServerTexts) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const app::ClassifiedFailure read = app::classifyFailure(c.error);
    EXPECT_EQ(read.kind, c.kind);
    // The short form must agree with the full classification, since callers may use either.
    EXPECT_EQ(app::failureKindOf(c.error), c.kind);
    EXPECT_EQ(read.source, c.source);
    EXPECT_EQ(read.status, c.status);
    EXPECT_EQ(read.message, c.message);
    EXPECT_EQ(read.code, c.code);
    // The text is empty for the null error alone; each real failure leaves something to log, even
    // one that carries no message.
    EXPECT_EQ(read.text.empty(), c.error == nullptr);
  }
}

// The older questions now ask the classifier, and still answer as before.
TEST(ClassifyFailure, ConnectivityAndCancellationFollowTheKind) {
  // Runs over the whole table to show that the answers are false elsewhere too. A bad certificate
  // comes from the transport but reads as refused, so it is not a connectivity error, and a null
  // error is neither.
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(app::isConnectivityError(c.error), c.kind == FailureKind::offline);
    EXPECT_EQ(app::isCancellation(c.error), c.kind == FailureKind::cancelled);
  }
}

TEST(ClassifyFailure, TheAnswersBodyIsKeptForTheScreensThatReadIt) {
  const auto read = app::classifyFailure(thrown(answered(409, R"({"error":"duplicate","matches":[{"id":"c1"}]})")));
  // Asserted first, because at() on a body that is not an object would throw.
  ASSERT_TRUE(read.body.is_object());
  EXPECT_EQ(read.body.at("matches").size(), 1u);
  // A body that does not parse and a failure without an answer both leave a null body, so a screen
  // can test for an object and needs no other check.
  EXPECT_TRUE(app::classifyFailure(thrown(answered(500, "<html>"))).body.is_null());
  EXPECT_TRUE(app::classifyFailure(thrown(transport(fw::HttpErrorKind::connectionError))).body.is_null());
}

}  // namespace

// A best-effort step: a failure leaves one line and the caller goes on; a cancellation,
// which is no failure, leaves none; a step that works leaves nothing either. The same for
// a task, whose failure never reaches whoever awaits the step.
TEST(BestEffort, AFailureLeavesOneLineAndTheCallerGoesOn) {
  // Hides the Case of the classifier tests inside this function. Here lines is the count for one
  // call; each step is run twice, once plainly and once as a task.
  struct Case {
    const char* name;
    std::function<void()> step;
    std::size_t lines;
  };
  const std::vector<Case> cases = {
      {"works", [] {}, 0},
      {"fails", [] { throw std::runtime_error("disk full"); }, 1},
      {"refused", [] { throw answered(500, "{}"); }, 1},
      {"cancelled", [] { throw fw::CancelledError(); }, 0},
      {"not a std::exception", [] { throw 7; }, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    // The sink writes into a vector that lives for one round of the loop, so it has to be removed
    // before the round ends.
    fw::setLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_NO_THROW(app::bestEffort("test: ", "the step", c.step)) << c.name;
    // The step is a parameter, not a capture, so it is kept in the coroutine's own frame and does
    // not depend on the lambda object. It runs inside the coroutine body, which makes its
    // exception the task's failure and not one thrown while the argument is built.
    const auto failingTask = [](std::function<void()> step) -> fw::Task<int> {
      step();
      co_return 1;
    };
    EXPECT_NO_THROW(fw::runSync(app::bestEffort("test: ", "the task", failingTask(c.step)))) << c.name;
    // Put back before the assertion below, which leaves the function when it fails and would
    // otherwise leave a sink that refers to a dead vector.
    fw::setLogSink({});
    // Both forms must behave alike: "refused" logs one line for the step and one for the task, so
    // two; "cancelled" logs none in either form. The check also guards the two indexes below.
    ASSERT_EQ(lines.size(), 2 * c.lines) << c.name;
    if (c.lines) {
      // rfind with position 0 matches at the start only, so this asks whether the line begins with
      // the prefix and the step's name.
      EXPECT_EQ(lines[0].rfind("test: the step", 0), 0u) << lines[0];
      EXPECT_EQ(lines[1].rfind("test: the task", 0), 0u) << lines[1];
    }
  }
}
