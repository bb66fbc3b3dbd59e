// The desktop print agent with a scripted backend and a test printer on the printing
// channel: claims, the printer choice, reports and their texts, passes that never
// overlap, and a report of a finished print that is sent again instead of failing the job.
#include <async/run_sync.h>
#include <async/spawn.h>
#include <engine/messenger.h>
#include <engine/plugin_channels.h>
#include <gtest/gtest.h>
#include <http/http_client.h>
#include <support/loopback_server.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "features/printing/desktop_print_agent.h"

using fw::Json;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;
using namespace std::chrono_literals;

namespace {

const std::string kPdf = "%PDF-1.4 test document";
const std::string kClaim = "/api/v1/print-jobs/claim";

// One printPdf request as the agent made it, copied so that it can be checked after the pass.
struct PrintCall {
  std::string printer;
  std::string name;
  std::string document;
};

// The printing channel as a plugin would serve it, from a script.
struct TestPrinters {
  // The handler captures this, so the object must stay where it is while the channel is in use.
  // Making another one on the same messenger takes the channel over, which the test of failed jobs
  // relies on.
  explicit TestPrinters(engine::Messenger& messenger) {
    messenger.setMethodHandler(engine::channels::kPrinting,
                               [this](const std::string& method, const nlohmann::json& args, engine::MethodReply reply) {
                                 answer(method, args, reply);
                               });
  }
  void answer(const std::string& method, const nlohmann::json& args, const engine::MethodReply& reply) {
    if (method == "listPrinters") {
      if (listError) return reply.error("printing-unavailable", *listError);
      return reply.success(printers);
    }
    if (method == "printPdf") {
      const auto& bytes = args["document"].get_binary();
      // Recorded before the scripted outcome is looked at, so a refused or failed print counts as
      // a call too. Listing the printers leaves no record.
      calls.push_back({args["printer"].get<std::string>(), args["name"].get<std::string>(),
                       std::string(bytes.begin(), bytes.end())});
      if (printError) return reply.error("printing-unavailable", *printError);
      // A print can go wrong in two ways: an error reply with a text, or a successful reply that
      // carries false because the printer did not take the document.
      return reply.success(takes);
    }
    reply.notImplemented();
  }
  static nlohmann::json printer(const std::string& name, bool isDefault) {
    return {{"name", name}, {"url", "ipp://localhost/printers/" + name}, {"isDefault", isDefault}};
  }

  nlohmann::json printers = nlohmann::json::array({printer("Office", true)});
  bool takes = true;
  std::optional<std::string> listError;
  std::optional<std::string> printError;
  std::vector<PrintCall> calls;
};

class PrintAgentTest : public ::testing::Test {
 protected:
  PrintAgentTest() {
    fw::BaseOptions options;
    options.baseUrl = server.url("/api/v1");
    client = std::make_shared<fw::HttpClient>(options);
  }
  // Every call makes a new agent. Tests that need something remembered between passes keep one in
  // a variable. The interval matters only after start(); tick() runs a single pass by hand.
  std::shared_ptr<app::DesktopPrintAgent> agent(std::chrono::milliseconds interval = 4000ms) {
    return std::make_shared<app::DesktopPrintAgent>(client, "org-7", std::make_shared<fw::PrintingClient>(messenger),
                                                    "Zuzozi · station-3", interval);
  }
  // The job is raw JSON text put into the reply, so its id has to agree with the id given for the
  // download route. The first claim gets the job and the next one an empty 204.
  void queueJob(const std::string& job, const std::string& id = "job-1") {
    server.on("POST", kClaim,
              testsupport::LoopbackServer::sequence(
                  {LoopbackReply::json(200, R"({"job":)" + job + "}"), LoopbackReply::json(204, "")}));
    server.on("GET", "/api/v1/print-jobs/" + id + "/pdf", LoopbackReply::text(200, kPdf));
  }
  void acceptReports(const std::string& id = "job-1") {
    server.on("POST", "/api/v1/print-jobs/" + id + "/done", LoopbackReply::json(200, "{}"));
  }
  // In the order of arrival, so repeated reports can be compared one after the other.
  std::vector<Json> reports() const {
    std::vector<Json> out;
    for (const auto& r : server.requests())
      if (r.method == "POST" && r.path.ends_with("/done")) out.push_back(Json::parse(r.body));
    return out;
  }

  testsupport::LoopbackServer server;
  std::shared_ptr<fw::HttpClient> client;
  engine::Messenger messenger;
  // Declared after the messenger because its constructor registers the handler there.
  TestPrinters printers{messenger};
};

TEST_F(PrintAgentTest, AClaimedJobPrintsUnderItsTitleAndIsReported) {
  queueJob(R"({"id":"job-1","title":"BL 2024-118"})");
  acceptReports();
  fw::runSync(agent()->tick());

  const auto& claim = server.requests().front();
  EXPECT_EQ(claim.path, kClaim);
  // Compared as text, so the order of the fields counts as well. The printer field carries the
  // station's label and not the name of the printer that is used, which is chosen only later.
  EXPECT_EQ(claim.body, R"({"orgId":"org-7","printer":"Zuzozi · station-3"})");
  ASSERT_EQ(printers.calls.size(), 1u);
  EXPECT_EQ(printers.calls[0].printer, "Office");
  EXPECT_EQ(printers.calls[0].name, "BL 2024-118");
  EXPECT_EQ(printers.calls[0].document, kPdf);
  ASSERT_EQ(reports().size(), 1u);
  // A success carries no error field at all, not even a null one.
  EXPECT_EQ(reports()[0].dump(), R"({"ok":true})");
}

// Besides the plain 204 there are a null job, a list instead of an object, a job that is only a
// string, a server error and a body that is no JSON. None of them may lead to a download, a print
// or a report.
TEST_F(PrintAgentTest, NothingToPrintEndsThePassQuietly) {
  const std::vector<LoopbackReply> answers = {
      LoopbackReply::json(204, ""), LoopbackReply::json(200, R"({"job":null})"), LoopbackReply::json(200, "[]"),
      LoopbackReply::json(200, R"({"job":"job-1"})"), LoopbackReply::json(500, R"({"error":"boom"})"),
      LoopbackReply::text(200, "not json")};
  for (const auto& answer : answers) {
    // A backend for each answer starts the count at zero, so the single request expected below is
    // the claim itself.
    testsupport::LoopbackServer backend;
    fw::BaseOptions options;
    options.baseUrl = backend.url("/api/v1");
    auto quiet = std::make_shared<app::DesktopPrintAgent>(std::make_shared<fw::HttpClient>(options), "org-7",
                                                          std::make_shared<fw::PrintingClient>(messenger), "d");
    backend.on("POST", kClaim, answer);
    fw::runSync(quiet->tick());
    EXPECT_EQ(backend.requests().size(), 1u) << answer.status << " " << answer.body;
  }
  EXPECT_TRUE(printers.calls.empty());
}

TEST_F(PrintAgentTest, TheDefaultPrinterIsChosenElseTheFirst) {
  struct Case {
    const char* name;
    nlohmann::json list;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"second of three is the default",
       {TestPrinters::printer("A", false), TestPrinters::printer("B", true), TestPrinters::printer("C", false)},
       "B"},
      {"no default", {TestPrinters::printer("A", false), TestPrinters::printer("B", false)}, "A"},
      {"a single default", {TestPrinters::printer("Only", true)}, "Only"},
  };
  for (const auto& c : cases) {
    printers.calls.clear();
    printers.printers = c.list;
    server.clearRequests();
    testsupport::LoopbackServer backend;
    fw::BaseOptions options;
    options.baseUrl = backend.url("/api/v1");
    // This route hands out the job on every claim, but each agent is ticked once, so one print per
    // case is right.
    backend.on("POST", kClaim, LoopbackReply::json(200, R"({"job":{"id":"j","title":"t"}})"));
    backend.on("GET", "/api/v1/print-jobs/j/pdf", LoopbackReply::text(200, kPdf));
    backend.on("POST", "/api/v1/print-jobs/j/done", LoopbackReply::json(200, "{}"));
    auto one = std::make_shared<app::DesktopPrintAgent>(std::make_shared<fw::HttpClient>(options), "org-7",
                                                        std::make_shared<fw::PrintingClient>(messenger), "d");
    fw::runSync(one->tick());
    ASSERT_EQ(printers.calls.size(), 1u) << c.name;
    EXPECT_EQ(printers.calls[0].printer, c.expected) << c.name;
  }
}

// Each case breaks one step of a pass: listing, choosing, printing or downloading. The job has
// been claimed by then, so the backend must hear of the failure exactly once.
TEST_F(PrintAgentTest, FailedJobsAreReportedWithTheirReason) {
  struct Case {
    const char* name;
    std::function<void(TestPrinters&)> setUp;
    bool pdfAnswered;
    std::string error;
    // The number of printPdf calls expected: 1 when the printer itself refuses, 0 when the pass
    // fails before it gets to print.
    std::size_t prints;
  };
  const std::string longText = std::string(600, 'e') + std::string(400, 'x');
  const std::vector<Case> cases = {
      {"no printer", [](TestPrinters& p) { p.printers = nlohmann::json::array(); }, true,
       app::DesktopPrintAgent::kNoPrinter, 0},
      {"printer refuses", [](TestPrinters& p) { p.takes = false; }, true, app::DesktopPrintAgent::kRefused, 1},
      {"printer list fails", [](TestPrinters& p) { p.listError = "the CUPS server cannot be reached"; }, true,
       "the CUPS server cannot be reached", 0},
      {"document missing", [](TestPrinters&) {}, false, "no_route", 0},
  };
  for (const auto& c : cases) {
    // A fresh script for each case, so settings such as takes or listError do not carry over to
    // the next.
    TestPrinters fresh(messenger);
    c.setUp(fresh);
    testsupport::LoopbackServer backend;
    fw::BaseOptions options;
    options.baseUrl = backend.url("/api/v1");
    backend.on("POST", kClaim, LoopbackReply::json(200, R"({"job":{"id":"j","title":"t"}})"));
    // Without this route the download fails, and the server's own text for an unscripted path,
    // no_route, has to turn up in the report.
    if (c.pdfAnswered) backend.on("GET", "/api/v1/print-jobs/j/pdf", LoopbackReply::text(200, kPdf));
    backend.on("POST", "/api/v1/print-jobs/j/done", LoopbackReply::json(200, "{}"));
    auto one = std::make_shared<app::DesktopPrintAgent>(std::make_shared<fw::HttpClient>(options), "org-7",
                                                        std::make_shared<fw::PrintingClient>(messenger), "d");
    fw::runSync(one->tick());
    EXPECT_EQ(fresh.calls.size(), c.prints) << c.name;
    ASSERT_EQ(backend.countOf("POST", "/api/v1/print-jobs/j/done"), 1u) << c.name;
    // The report is the last request of a pass, so it is found at the back.
    const Json report = Json::parse(backend.requests().back().body);
    EXPECT_EQ(report["ok"], false) << c.name;
    ASSERT_TRUE(report["error"].is_string()) << c.name;
    // Only a part of the text has to match, because some errors arrive with other words around
    // them.
    EXPECT_NE(report["error"].get<std::string>().find(c.error), std::string::npos)
        << c.name << ": " << report["error"].dump();
  }
}

TEST_F(PrintAgentTest, ALongFailureIsCutToItsFirst280Characters) {
  // Two-byte characters: a cut by bytes would give 140 of them, or split one in half.
  std::string text;
  // The text is 280 two-byte characters and then 720 of one byte, 1280 bytes in all. An x in the
  // report would mean a cut too late, and fewer than 280 of the first kind a cut too early.
  for (int i = 0; i < 1000; ++i) text += (i < 280 ? "é" : "x");
  printers.printError = text;
  queueJob(R"({"id":"job-1","title":"t"})");
  acceptReports();
  fw::runSync(agent()->tick());
  ASSERT_EQ(reports().size(), 1u);
  std::string expected;
  for (int i = 0; i < 280; ++i) expected += "é";
  EXPECT_EQ(reports()[0]["error"].get<std::string>(), expected);
}

TEST_F(PrintAgentTest, AMissingTitleAndANumericIdKeepTheirTextForms) {
  queueJob(R"({"id":17})", "17");
  acceptReports("17");
  fw::runSync(agent()->tick());
  ASSERT_EQ(printers.calls.size(), 1u);
  // A job without a title is printed under the text of a JSON null, and the numeric id 17 goes
  // into both paths as plain digits.
  EXPECT_EQ(printers.calls[0].name, "null");
  EXPECT_EQ(server.countOf("GET", "/api/v1/print-jobs/17/pdf"), 1u);
  EXPECT_EQ(server.countOf("POST", "/api/v1/print-jobs/17/done"), 1u);
}

TEST_F(PrintAgentTest, TicksWhileAPassRunsDoNothing) {
  server.on("POST", kClaim, LoopbackReply::json(200, R"({"job":{"id":"job-1","title":"slow"}})"));
  // The delay keeps the first pass waiting in its download while the other ticks are made.
  server.on("GET", "/api/v1/print-jobs/job-1/pdf", LoopbackReply::text(200, kPdf).after(600ms));
  acceptReports();
  auto busy = agent();
  bool firstDone = false;
  // The agent is passed by value into the coroutine's frame, so it stays alive for as long as the
  // pass is suspended.
  fw::spawn(
      [](std::shared_ptr<app::DesktopPrintAgent> a, bool* done) -> fw::Task<void> {
        co_await a->tick();
        *done = true;
      }(busy, &firstDone),
      "test: ");
  ASSERT_TRUE(server.waitForRequests(2));  // the claim and the slow download
  fw::runSync(busy->tick());
  fw::runSync(busy->tick());
  // Both ticks have returned while the first pass is still in its download, so they neither joined
  // it nor waited for it.
  EXPECT_FALSE(firstDone);
  EXPECT_EQ(server.countOf("POST", kClaim), 1u);
  ASSERT_TRUE(testsupport::LoopbackServer::waitUntil([&] { return firstDone; }));
  EXPECT_EQ(printers.calls.size(), 1u);
  // Once the pass is over, the next tick claims again.
  fw::runSync(busy->tick());
  EXPECT_EQ(server.countOf("POST", kClaim), 2u);
}

// The first tick claims, prints and gets a 503 for its report. The second only repeats the report
// and gets another 503. The third gets a 200 and then claims again. That makes three reports, two
// claims and a single print.
TEST_F(PrintAgentTest, AFailedReportOfAPrintIsSentAgainAndNeverTurnedIntoAFailure) {
  queueJob(R"({"id":"job-1","title":"t"})");
  server.on("POST", "/api/v1/print-jobs/job-1/done",
            testsupport::LoopbackServer::sequence(
                {LoopbackReply::json(503, "{}"), LoopbackReply::json(503, "{}"), LoopbackReply::json(200, "{}")}));
  // One agent has to serve all three ticks, since it is the agent that remembers the report it
  // still owes.
  auto station = agent();
  fw::runSync(station->tick());
  EXPECT_EQ(printers.calls.size(), 1u);
  EXPECT_EQ(server.countOf("POST", kClaim), 1u);
  // The next tick sends the same report before anything else; it fails again and no job
  // is claimed meanwhile.
  fw::runSync(station->tick());
  EXPECT_EQ(server.countOf("POST", kClaim), 1u);
  fw::runSync(station->tick());
  EXPECT_EQ(server.countOf("POST", kClaim), 2u);
  EXPECT_EQ(printers.calls.size(), 1u);
  const auto sent = reports();
  ASSERT_EQ(sent.size(), 3u);
  for (const auto& report : sent) EXPECT_EQ(report.dump(), R"({"ok":true})");
}

// The opposite of a finished print: with no printer the job fails, and the 503 to that report is
// not followed up. The second tick goes straight to a new claim, so there are two claims and one
// report.
TEST_F(PrintAgentTest, AFailedReportOfAFailureIsDropped) {
  printers.printers = nlohmann::json::array();
  queueJob(R"({"id":"job-1","title":"t"})");
  server.on("POST", "/api/v1/print-jobs/job-1/done", LoopbackReply::json(503, "{}"));
  auto station = agent();
  fw::runSync(station->tick());
  fw::runSync(station->tick());
  EXPECT_EQ(reports().size(), 1u);
  EXPECT_EQ(server.countOf("POST", kClaim), 2u);
}

TEST_F(PrintAgentTest, StartRunsPassesOnTheIntervalUntilStopped) {
  server.on("POST", kClaim, LoopbackReply::json(204, ""));
  auto station = agent(30ms);
  station->start();
  station->start();  // a second start keeps the one timer
  EXPECT_TRUE(station->running());
  // Three claims can come only from the timer, since this test never calls tick() itself.
  ASSERT_TRUE(server.waitForRequests(3));
  station->stop();
  EXPECT_FALSE(station->running());
  // A pass that started before the stop may still be on its way to the server.
  testsupport::LoopbackServer::waitUntil([] { return false; }, 100ms);
  const auto count = server.requests().size();
  // Bounded: more than enough intervals for another pass to have come.
  testsupport::LoopbackServer::waitUntil([] { return false; }, 200ms);
  // The 200 ms cover more than six intervals of 30 ms, so a timer still running would have raised
  // the count.
  EXPECT_EQ(server.requests().size(), count);
}

}  // namespace
