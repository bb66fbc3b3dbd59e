// The supply client against the scripted supply backend: one row per operation (method,
// path, query in order, body as text), ids as single segments, the online flag, the
// mapping of failures, and the loads beside the client.
#include <async/run_sync.h>
#include <gtest/gtest.h>
#include <http/http_exception.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <stdexcept>

#include "app/support/supply_backend.h"
#include "base/api/api_provider.h"
#include "data/online/online_provider.h"
#include "data/provider_future.h"
#include "data/supply/supply_error.h"
#include "data/supply/supply_providers.h"

namespace {

using app::supply::SupplyApi;
using app::supply::SupplyError;
using app::supply::SupplyErrorKind;
using testsupport::LoopbackReply;
using testsupport::RecordedRequest;

// Calls the client and compares what reached the server, what came back and what the online flag
// and the providers made of it. Sent holds the compared parts of a recorded request; lastSent
// fills it from the newest one and runToEnd drives an operation whose result does not matter. The
// error tests feed hand-built exceptions, and one from a refused connection, to mapSupplyError.
// The provider tests count requests to tell a shared load from a repeated one. Overrides and
// replies are set up before the calls that depend on them.
struct Sent {
  std::string method;
  std::string path;
  std::string query;
  std::string body;
};

// The last request the server saw, in the form of the table below.
Sent lastSent(const apptest::SupplyBackend& backend) {
  // At least one request must have been recorded, as back() is undefined on an empty list. The
  // query is taken raw, so parameter order and percent-encoding are compared too.
  const RecordedRequest& r = backend.server.requests().back();
  return {r.method, r.path, r.rawQuery, r.body};
}

// Drops the result, so operations with different result types fit one std::function returning
// void. An exception thrown by the task still reaches the test.
template <class T>
void runToEnd(fw::Task<T> task) {
  if constexpr (std::is_void_v<T>)
    fw::runSync(std::move(task));
  else
    (void)fw::runSync(std::move(task));
}

}  // namespace

TEST(SupplyApi, EveryOperationAsItIsSent) {
  apptest::SupplyBackend backend;
  backend.script();
  const auto api = backend.container().read(app::supply::supplyApiProvider);
  using Call = std::function<void(const SupplyApi&)>;
  // The calls do not pass orgId; the client puts it first in the query. Further rules to read from
  // the rows: the comma in a status list is sent as %2C, decide trims its note and leaves out a
  // blank one while cannotBuy sends the note untouched, receipts asks for pending_check by
  // default, and a blank search text or low=false adds no parameter. stockItem requests the list
  // of active items, not a path of its own.
  const std::vector<std::pair<Call, Sent>> table{
      {[](const SupplyApi& a) { runToEnd(a.requests()); }, {"GET", "/api/v1/purchasing/requests", "orgId=org-1", ""}},
      {[](const SupplyApi& a) { runToEnd(a.requests({.mine = true, .awaitingMyApproval = true, .status = "a,b"})); },
       {"GET", "/api/v1/purchasing/requests", "orgId=org-1&mine=1&awaitingMyApproval=1&status=a%2Cb", ""}},
      {[](const SupplyApi& a) { runToEnd(a.request("r1")); },
       {"GET", "/api/v1/purchasing/requests/r1", "orgId=org-1", ""}},
      {[](const SupplyApi& a) {
         // The object goes out as it was built; the organisation travels in the query and is not
         // added to the body.
         runToEnd(a.createRequest(fw::Json{{"department", "office"}}));
       },
       {"POST", "/api/v1/purchasing/requests", "orgId=org-1", R"({"department":"office"})"}},
      {[](const SupplyApi& a) { runToEnd(a.submitRequest("r1")); },
       {"POST", "/api/v1/purchasing/requests/r1/submit", "orgId=org-1", "{}"}},
      {[](const SupplyApi& a) { runToEnd(a.cancelRequest("r1")); },
       {"POST", "/api/v1/purchasing/requests/r1/cancel", "orgId=org-1", "{}"}},
      {[](const SupplyApi& a) { runToEnd(a.decide("r1", "approve", " ok ")); },
       {"POST", "/api/v1/purchasing/requests/r1/approve", "orgId=org-1", R"({"note":"ok"})"}},
      {[](const SupplyApi& a) { runToEnd(a.decide("r1", "reject", "   ")); },
       {"POST", "/api/v1/purchasing/requests/r1/reject", "orgId=org-1", "{}"}},
      {[](const SupplyApi& a) { runToEnd(a.cannotBuy("r1", " rupture ")); },
       {"POST", "/api/v1/purchasing/requests/r1/cannot-buy", "orgId=org-1", R"({"note":" rupture "})"}},
      {[](const SupplyApi& a) {
         runToEnd(a.bought("r1", fw::Json{{"supplierName", "S"}}));
       },
       {"POST", "/api/v1/purchasing/requests/r1/bought", "orgId=org-1", R"({"supplierName":"S"})"}},
      {[](const SupplyApi& a) {
         // The client wraps this bare array under the key lines, unlike bought or createReceipt,
         // which send the caller's object as it is.
         runToEnd(a.inStock("r1", fw::Json::array({fw::Json{{"lineId", "l1"}, {"stockItemId", "i1"}}})));
       },
       {"POST", "/api/v1/purchasing/requests/r1/in-stock", "orgId=org-1",
        R"({"lines":[{"lineId":"l1","stockItemId":"i1"}]})"}},
      {[](const SupplyApi& a) { runToEnd(a.askToBuy("r1")); },
       {"POST", "/api/v1/purchasing/requests/r1/ask-to-buy", "orgId=org-1", "{}"}},
      {[](const SupplyApi& a) { runToEnd(a.handover("r1")); },
       {"POST", "/api/v1/purchasing/requests/r1/handover", "orgId=org-1", "{}"}},
      {[](const SupplyApi& a) { runToEnd(a.shopVisits("r1")); },
       {"GET", "/api/v1/purchasing/requests/r1/shop-visits", "orgId=org-1", ""}},
      {[](const SupplyApi& a) {
         // Bodies are compared as text and shopName precedes offeredPrice, so the JSON type has to
         // keep insertion order; sorted keys would fail this row.
         runToEnd(a.addShopVisit("r1", fw::Json{{"shopName", "Q"}, {"offeredPrice", 5}}));
       },
       {"POST", "/api/v1/purchasing/requests/r1/shop-visits", "orgId=org-1", R"({"shopName":"Q","offeredPrice":5})"}},
      {[](const SupplyApi& a) { runToEnd(a.removeShopVisit("r1", "v 1")); },
       {"DELETE", "/api/v1/purchasing/requests/r1/shop-visits/v%201", "orgId=org-1", ""}},
      {[](const SupplyApi& a) { runToEnd(a.summary()); }, {"GET", "/api/v1/purchasing/summary", "orgId=org-1", ""}},
      {[](const SupplyApi& a) { runToEnd(a.expected()); }, {"GET", "/api/v1/purchasing/expected", "orgId=org-1", ""}},
      {[](const SupplyApi& a) { runToEnd(a.order("o1")); }, {"GET", "/api/v1/purchasing/orders/o1", "orgId=org-1", ""}},
      {[](const SupplyApi& a) {
         runToEnd(a.createReceipt("o1", fw::Json{{"lines", fw::Json::array()}}));
       },
       {"POST", "/api/v1/purchasing/orders/o1/receipts", "orgId=org-1", R"({"lines":[]})"}},
      {[](const SupplyApi& a) { runToEnd(a.receipts()); },
       {"GET", "/api/v1/purchasing/receipts", "orgId=org-1&status=pending_check", ""}},
      {[](const SupplyApi& a) { runToEnd(a.receipt("g1")); },
       {"GET", "/api/v1/purchasing/receipts/g1", "orgId=org-1", ""}},
      {[](const SupplyApi& a) {
         runToEnd(a.checkReceipt("g1", fw::Json{{"lines", fw::Json::array()}}));
       },
       {"POST", "/api/v1/purchasing/receipts/g1/check", "orgId=org-1", R"({"lines":[]})"}},
      {[](const SupplyApi& a) { runToEnd(a.stockItems()); },
       {"GET", "/api/v1/stock/items", "orgId=org-1&active=true", ""}},
      {[](const SupplyApi& a) { runToEnd(a.stockItems("  ", false)); },
       {"GET", "/api/v1/stock/items", "orgId=org-1&active=true", ""}},
      {[](const SupplyApi& a) { runToEnd(a.stockItems(" filtre ", true)); },
       {"GET", "/api/v1/stock/items", "orgId=org-1&q=filtre&low=true&active=true", ""}},
      {[](const SupplyApi& a) { runToEnd(a.stockItem("i1")); },
       {"GET", "/api/v1/stock/items", "orgId=org-1&active=true", ""}},
      {[](const SupplyApi& a) { runToEnd(a.movements("i1")); },
       {"GET", "/api/v1/stock/items/i1/movements", "orgId=org-1&take=30", ""}},
      {[](const SupplyApi& a) { runToEnd(a.alerts()); }, {"GET", "/api/v1/stock/alerts", "orgId=org-1", ""}},
      {[](const SupplyApi& a) { runToEnd(a.counts()); }, {"GET", "/api/v1/stock/counts", "orgId=org-1", ""}},
      {[](const SupplyApi& a) { runToEnd(a.startCount("plant")); },
       {"POST", "/api/v1/stock/counts", "orgId=org-1", R"({"scope":"plant"})"}},
      {[](const SupplyApi& a) { runToEnd(a.count("c1")); }, {"GET", "/api/v1/stock/counts/c1", "orgId=org-1", ""}},
      {[](const SupplyApi& a) { runToEnd(a.countLine("c1", "l1", 2.5)); },
       {"PATCH", "/api/v1/stock/counts/c1/lines/l1", "orgId=org-1", R"({"counted":2.5})"}},
      {[](const SupplyApi& a) { runToEnd(a.closeCount("c1")); },
       {"POST", "/api/v1/stock/counts/c1/close", "orgId=org-1", "{}"}},
  };
  for (const auto& [call, expected] : table) {
    // Names the failing row, since the expectations below are shared by the whole table.
    SCOPED_TRACE(expected.method + " " + expected.path + "?" + expected.query);
    const std::size_t before = backend.server.requests().size();
    call(*api);
    // With no new request, lastSent would return the previous row's, and with two it would hide
    // the first; both would make the comparison below misleading.
    ASSERT_EQ(backend.server.requests().size(), before + 1);
    const Sent sent = lastSent(backend);
    EXPECT_EQ(sent.method, expected.method);
    EXPECT_EQ(sent.path, expected.path);
    EXPECT_EQ(sent.query, expected.query);
    EXPECT_EQ(sent.body, expected.body);
  }
}

TEST(SupplyApi, AnswersIdsAndTheOrganisation) {
  apptest::SupplyBackend backend;
  backend.script();
  const auto api = backend.container().read(app::supply::supplyApiProvider);
  EXPECT_EQ(fw::runSync(api->createRequest(fw::Json::object())), "r9");
  // The id is looked up among the listed items and is not part of a path, so its slash plays no
  // role here.
  EXPECT_EQ(fw::runSync(api->stockItem("a/b"))->name, "Courroie");
  // An id that is not in the list gives an empty optional, not an exception.
  EXPECT_EQ(fw::runSync(api->stockItem("nothing")), std::nullopt);
  EXPECT_EQ(fw::runSync(api->shopVisits("r1")).at(0).offeredPrice, 1200);

  // In a path the same id has to stay one segment, so its slash is sent as %2F.
  fw::runSync(api->request("a/b"));
  EXPECT_EQ(lastSent(backend).path, "/api/v1/purchasing/requests/a%2Fb");
  // Taken before the refused calls, so the comparison after them proves that nothing was sent.
  const std::size_t sent = backend.server.requests().size();
  // URL resolution folds "." and ".." away, and an empty id would leave the path of the
  // collection, so such a request could hit another resource. The client throws before sending,
  // also when the bad id is the second one in the path.
  for (const char* refused : {"..", ".", ""}) {
    EXPECT_THROW(fw::runSync(api->request(refused)), std::invalid_argument) << refused;
    EXPECT_THROW(fw::runSync(api->submitRequest(refused)), std::invalid_argument) << refused;
    EXPECT_THROW(fw::runSync(api->removeShopVisit("r1", refused)), std::invalid_argument) << refused;
  }
  // The decision becomes a path segment as well, so a value that would lead to another operation
  // is refused like a bad id.
  EXPECT_THROW(fw::runSync(api->decide("r1", "../cancel", "")), std::invalid_argument);
  EXPECT_EQ(backend.server.requests().size(), sent);

  // Without an organisation the parameter is left out altogether, not sent empty.
  backend.setOrg(std::nullopt);
  fw::runSync(api->summary());
  EXPECT_EQ(lastSent(backend).query, "");
  EXPECT_EQ(api->query({{"orgId", "other"}, {"x", "1"}}), (fw::QueryParameters{{"orgId", "other"}, {"x", "1"}}));
  backend.setOrg("org-2");
  // An orgId given by the caller wins over the current organisation and is not doubled.
  EXPECT_EQ(api->query({{"orgId", "other"}}), (fw::QueryParameters{{"orgId", "other"}}));
  // The client was read before the organisation changed and still sends the new one, so it looks
  // the organisation up when it builds a query.
  fw::runSync(api->removeShopVisit("r1", "v1"));
  EXPECT_EQ(lastSent(backend).query, "orgId=org-2");
}

TEST(SupplyApi, AStalledServerClearsTheFlagAndTheNextAnswerSetsIt) {
  apptest::SupplyBackend backend;
  // Added before the first use of the container. Starting from the default options leaves the
  // timeout as the one difference, and 300 ms keeps the wait for the stalled reply short.
  backend.extraOverrides.push_back(app::apiOptionsProvider.overrideWith([](fw::Ref& ref) {
    fw::BaseOptions options = app::KavriApi::defaultOptions(ref.watch(app::apiAddressesProvider));
    options.receiveTimeout = std::chrono::milliseconds(300);
    return options;
  }));
  // The first call gets no answer and the second gets an empty object, so one route shows the flag
  // going down and coming back.
  backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/summary"),
                    testsupport::LoopbackServer::sequence({LoopbackReply::stalled(), LoopbackReply::json(200, "{}")}));
  const auto api = backend.container().read(app::supply::supplyApiProvider);
  try {
    fw::runSync(api->summary());
    // Reached when nothing was thrown; without it the test would pass silently. A try block is
    // used because the kind of the failure is examined too.
    ADD_FAILURE() << "a stalled answer succeeded";
  } catch (const fw::HttpException& failure) {
    EXPECT_EQ(failure.kind(), fw::HttpErrorKind::receiveTimeout);
  }
  // The timeout alone cleared the flag; the test has not touched it up to here.
  EXPECT_FALSE(backend.container().read(app::onlineProvider));
  fw::runSync(api->summary());
  EXPECT_TRUE(backend.container().read(app::onlineProvider));
  // A refusal is an answer: the server is there.
  backend.server.on("GET", apptest::SupplyBackend::api("/stock/alerts"), LoopbackReply::json(500, "<html>x</html>"));
  backend.container().read(app::onlineProvider.notifier())->set(false);
  EXPECT_THROW(fw::runSync(api->alerts()), fw::HttpException);
  EXPECT_FALSE(backend.container().read(app::onlineProvider));
}

TEST(SupplyErrors, MappedByCodeThenStatus) {
  // A failure with a response attached, which gives the mapping a status and a body to look at.
  const auto answered = [](int status, std::string body) {
    fw::HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    return std::make_exception_ptr(
        fw::HttpException(fw::HttpErrorKind::badResponse, "refused", fw::HttpRequest::get("/x"), response));
  };
  // A failure without any response, so its kind is all the mapping can go by.
  const auto unanswered = [](fw::HttpErrorKind kind) {
    return std::make_exception_ptr(fw::HttpException(kind, "no answer", fw::HttpRequest::get("/x")));
  };
  // The expected fields are kind, limit, available amount and message. A known code beats the
  // status: 409 with insufficient_stock is not a plain conflict, and 403 with over_limit is not
  // plain forbidden. A null error gives way to code, and the text "3.5" is read as the number 3.5.
  // An unknown code such as bad_lines leaves the kind to the status and serves as the message,
  // while a blank message or an HTML page gives none. Without a response, a failed connection and
  // a timeout are offline, but a cancelled call and a bad certificate are other.
  const std::vector<std::pair<std::exception_ptr, SupplyError>> cases{
      {answered(409, R"({"error": "insufficient_stock", "available": "3.5", "message": " only 3.5 "})"),
       {SupplyErrorKind::insufficientStock, std::nullopt, 3.5, "only 3.5"}},
      {answered(403, R"({"code": "over_limit", "limit": 150000})"), {SupplyErrorKind::overLimit, 150000, {}, {}}},
      {answered(400, R"({"error": null, "code": "self_approval"})"), {SupplyErrorKind::selfApproval, {}, {}, {}}},
      {answered(422, R"({"error": "bad_lines"})"), {SupplyErrorKind::invalid, {}, {}, "bad_lines"}},
      {answered(422, "{}"), {SupplyErrorKind::invalid, {}, {}, {}}},
      {answered(403, R"({"message": "no"})"), {SupplyErrorKind::forbidden, {}, {}, "no"}},
      {answered(404, ""), {SupplyErrorKind::notFound, {}, {}, {}}},
      {answered(409, R"({"message": "  "})"), {SupplyErrorKind::conflict, {}, {}, {}}},
      {answered(500, "<html><body>Oops</body></html>"), {SupplyErrorKind::other, {}, {}, {}}},
      {unanswered(fw::HttpErrorKind::cancelled), {SupplyErrorKind::other, {}, {}, {}}},
      {unanswered(fw::HttpErrorKind::connectionError), {SupplyErrorKind::offline, {}, {}, {}}},
      {unanswered(fw::HttpErrorKind::receiveTimeout), {SupplyErrorKind::offline, {}, {}, {}}},
      {unanswered(fw::HttpErrorKind::badCertificate), {SupplyErrorKind::other, {}, {}, {}}},
      {std::make_exception_ptr(std::runtime_error("boom")), {SupplyErrorKind::other, {}, {}, {}}},
  };
  // An exception_ptr has no readable form in a failure message, so the index identifies the case.
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(app::supply::mapSupplyError(cases[i].first), cases[i].second) << "case " << i;
}

TEST(SupplyErrors, ARefusedConnectionIsOffline) {
  apptest::SupplyBackend backend;
  // Done before the client is read, so its first call already finds no server.
  backend.goOffline();
  const auto api = backend.container().read(app::supply::supplyApiProvider);
  std::exception_ptr failure;
  try {
    fw::runSync(api->counts());
  } catch (...) {
    // Holding the exception in a pointer keeps it alive after the catch block, in the form
    // mapSupplyError takes.
    failure = std::current_exception();
  }
  // The cases above use hand-made exceptions; this one shows that a real refused connection
  // arrives as a kind which maps to offline.
  EXPECT_EQ(app::supply::mapSupplyError(failure).kind, SupplyErrorKind::offline);
  EXPECT_FALSE(backend.container().read(app::onlineProvider));
}

TEST(SupplyProviders, SharedLoadsOrganisationsAndFallBacks) {
  apptest::SupplyBackend backend;
  // o2 is listed without lines and o3 with one, which are the two cases told apart at the end of
  // the test.
  backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/expected"),
                    LoopbackReply::json(200, R"({"expected": [{"id": "o2"}, {"id": "o3", "lines": [{"id": "x"}]}]})"));
  backend.script();
  auto& container = backend.container();
  // The query is the provider's argument, so both listeners below ask for the same entry.
  const app::supply::StockQuery query{"filtre", false};
  {
    // Both subscriptions are held to the end of the block, so the entry stays in use while the
    // organisation changes.
    auto first = container.listen(app::supply::stockItemsProvider(query), [](const auto&, const auto&) {});
    auto second = container.listen(app::supply::stockItemsProvider(query), [](const auto&, const auto&) {});
    EXPECT_EQ(fw::runSync(app::awaitSettled(container, app::supply::stockItemsProvider(query))).size(), 2u);
    // Two listeners and one wait cost a single request.
    EXPECT_EQ(backend.server.countOf("GET", "/api/v1/stock/items"), 1u);
    // The change alone triggers a new load; nothing here asks for a refresh. The count rises from
    // 1 to 2, so the two listeners share the second load as well.
    backend.setOrg("org-2");
    fw::runSync(app::awaitSettled(container, app::supply::stockItemsProvider(query)));
    EXPECT_EQ(backend.server.countOf("GET", "/api/v1/stock/items"), 2u);
    EXPECT_EQ(backend.server.requests().back().queryValue("orgId"), "org-2");
  }
  // An unknown item is a settled value without content, not a failed load.
  EXPECT_EQ(fw::runSync(app::awaitSettled(container, app::supply::stockItemProvider(std::string("zz")))), std::nullopt);

  // Listed with lines: no second request; listed without lines, or not listed: the order.
  EXPECT_EQ(fw::runSync(app::awaitSettled(container, app::supply::expectedOrderProvider(std::string("o3")))).id, "o3");
  EXPECT_EQ(backend.server.countOf("GET", "/api/v1/purchasing/orders/o3"), 0u);
  // The list gave nothing but an id for o2, so the number BC-1 can come only from the order
  // request, which is counted next.
  EXPECT_EQ(fw::runSync(app::awaitSettled(container, app::supply::expectedOrderProvider(std::string("o2")))).number,
            "BC-1");
  EXPECT_EQ(backend.server.countOf("GET", "/api/v1/purchasing/orders/o2"), 1u);
}

TEST(SupplyProviders, TheSummaryNeverFailsAndA404ExpectedListFallsBack) {
  apptest::SupplyBackend backend;
  // Three different failures, one for each way of handling them: hidden, replaced by another
  // request, and passed on.
  backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/summary"), LoopbackReply::json(500, "{}"));
  backend.server.on("GET", apptest::SupplyBackend::api("/purchasing/expected"), LoopbackReply::json(404, "{}"));
  backend.server.on("GET", apptest::SupplyBackend::api("/stock/alerts"), LoopbackReply::json(403, "{}"));
  backend.script();
  auto& container = backend.container();
  // The 500 becomes an empty value, so a reader of the summary has no error to handle.
  EXPECT_EQ(fw::runSync(app::awaitSettled(container, app::supply::supplySummaryProvider)), std::nullopt);
  // With the list answering 404 the order is still found, by asking for it directly.
  EXPECT_EQ(fw::runSync(app::awaitSettled(container, app::supply::expectedOrderProvider(std::string("o1")))).id, "o1");
  // The alerts do not hide their failure; the 403 reaches whoever waits for them.
  EXPECT_THROW(fw::runSync(app::awaitSettled(container, app::supply::stockAlertsProvider)), fw::HttpException);
}
