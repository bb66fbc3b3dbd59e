/*
 * Sends requests through an HttpClient to a scripted loopback server and checks both ends: what
 * the server recorded, and what the caller got back as a response, an exception or progress calls.
 * A test first adds its routes and any interceptors, then runs the request with httptest::answer
 * when it expects a response or httptest::failureOf when it expects an HttpException. Interceptors
 * are coroutines: a request interceptor returns the request to send, and an error interceptor
 * returns a response, returns nothing to pass the failure on, or throws another failure in its
 * place.
 */
#include <gtest/gtest.h>

#include <libsoup/soup.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "async/sleep.h"
#include "async/when_all.h"
#include "http/http_client.h"
#include "http/url_encoding.h"
#include "http_test_helpers.h"
#include "support/loopback_server.h"

namespace {

using fw::HttpBody;
using fw::HttpClient;
using fw::HttpRequest;
using fw::Json;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;
using testsupport::RecordedRequest;

// The base address ends in /api/v1, so a request for "/me" arrives as "/api/v1/me". Routes are
// therefore registered with the full path, while requests name only the part after the base.
fw::BaseOptions optionsFor(const LoopbackServer& server) {
  fw::BaseOptions o;
  o.baseUrl = server.url("/api/v1");
  o.headers = {{"Content-Type", "application/json"}, {"X-Client-App", "operations"}, {"X-Client-Platform", "desktop"}};
  return o;
}

// Positions of the named headers among those the server received, in its order.
std::vector<std::string> namesInOrder(const RecordedRequest& r, const std::vector<std::string>& wanted) {
  // The outer loop walks the received headers, so the result has the server's order and not that
  // of the wanted list. It stores the wanted spelling, which hides differences in case, and a
  // header received twice appears twice.
  std::vector<std::string> seen;
  for (const auto& [name, value] : r.headers)
    for (const auto& w : wanted)
      if (fw::sameHeaderName(name, w)) seen.push_back(w);
  return seen;
}

// Interceptor bodies as plain coroutines; the lambdas that hand them to the client only
// forward, so no coroutine lives in a lambda's captures.
fw::Task<HttpRequest> keepCopy(std::optional<HttpRequest>* copy, HttpRequest r) {
  *copy = r;
  co_return r;
}

// Returns nothing, which leaves the failure to the next interceptor. The label carries the status,
// or 0 for a failure that has no response.
fw::Task<std::optional<fw::HttpResponse>> noteAndPass(std::vector<std::string>* order, std::string label,
                                                      fw::HttpException e) {
  order->push_back(label + ":" + std::to_string(e.statusCode().value_or(0)));
  co_return std::nullopt;
}

// Throws a new failure without a status, which the following interceptor then receives instead of
// the original one.
fw::Task<std::optional<fw::HttpResponse>> noteAndReplace(std::vector<std::string>* order, fw::HttpException e,
                                                         HttpRequest r) {
  order->push_back("second:" + std::to_string(e.statusCode().value_or(0)));
  throw fw::HttpException(fw::HttpErrorKind::unknown, "replaced", std::move(r));
  // Never reached, but the co_return makes this function a coroutine. Without it the throw would
  // happen at the call itself and not inside the task that the client awaits.
  co_return std::nullopt;
}

// Turns the failure into a response. No route answers 299, so a caller who sees that status must
// have got it from here.
fw::Task<std::optional<fw::HttpResponse>> noteAndAnswer(std::vector<std::string>* order, fw::HttpException e) {
  order->push_back("third:" + std::string(fw::httpErrorKindName(e.kind())));
  fw::HttpResponse stand;
  stand.status = 299;
  co_return stand;
}

// As in noteAndReplace, the unreachable co_return is what puts the throw inside the task.
fw::Task<HttpRequest> refuse(HttpRequest) {
  throw std::runtime_error("secret store refused");
  co_return HttpRequest{};
}

class HttpClientTest : public ::testing::Test {
 protected:
  // Must be declared before the client, whose initializer asks the server for its address. Members
  // are destroyed in reverse, so the client also goes before its peer.
  LoopbackServer server;
  HttpClient client{optionsFor(server)};
};

TEST_F(HttpClientTest, DefaultHeadersGoFirstInTheirOrderWithTheirValues) {
  server.on("GET", "/api/v1/me", LoopbackReply::json(200, "{}"));
  HttpRequest request = HttpRequest::get("/me");
  // The second name differs from the default only in case. It has to replace the default's value
  // and keep its third place, while the unknown X-Request-Id goes behind all defaults.
  request.headers = {{"X-Request-Id", "r1"}, {"x-client-platform", "desktop-test"}};
  httptest::answer(client, request);

  ASSERT_EQ(server.requests().size(), 1u);
  const auto& seen = server.requests()[0];
  EXPECT_EQ(namesInOrder(seen, {"Content-Type", "X-Client-App", "X-Client-Platform", "X-Request-Id"}),
            (std::vector<std::string>{"Content-Type", "X-Client-App", "X-Client-Platform", "X-Request-Id"}));
  EXPECT_EQ(seen.header("Content-Type"), "application/json");
  EXPECT_EQ(seen.header("X-Client-App"), "operations");
  EXPECT_EQ(seen.header("X-Client-Platform"), "desktop-test");  // the request's own value, in the default's place
  EXPECT_EQ(seen.header("X-Request-Id"), "r1");
}

TEST_F(HttpClientTest, PathsJoinTheBaseAndQueriesAreFormEncodedInOrder) {
  server.on("GET", "/api/v1/vehicles/*", LoopbackReply::json(200, "[]"));
  // The slash inside the value must not split the path: "a b/c" becomes the single segment
  // "a%20b%2Fc". A space is %20 here, but a plus sign in the query below.
  HttpRequest request = HttpRequest::get("/vehicles/" + fw::pathSegment("a b/c"));
  // Covers the separators of a query, a character of two UTF-8 bytes (%C3%A9), and a repeated
  // name. Both id fields must survive in order, so the query cannot be held as a map.
  request.query = {{"q", "a b"}, {"filter", "x&y=z"}, {"name", "\u00e9"}, {"id", "1"}, {"id", "2"}};
  httptest::answer(client, request);

  ASSERT_EQ(server.requests().size(), 1u);
  const auto& seen = server.requests()[0];
  EXPECT_EQ(seen.path, "/api/v1/vehicles/a%20b%2Fc");
  EXPECT_EQ(seen.rawQuery, "q=a+b&filter=x%26y%3Dz&name=%C3%A9&id=1&id=2");
  EXPECT_EQ(seen.query,
            (testsupport::Fields{{"q", "a b"}, {"filter", "x&y=z"}, {"name", "\u00e9"}, {"id", "1"}, {"id", "2"}}));
  EXPECT_EQ(client.urlFor(request),
            server.url("/api/v1/vehicles/a%20b%2Fc?q=a+b&filter=x%26y%3Dz&name=%C3%A9&id=1&id=2"));
}

// The path is a complete address on a second server, so the fixture's own server must see nothing.
TEST_F(HttpClientTest, AWholeAddressBypassesTheBase) {
  LoopbackServer other;
  other.on("GET", "/file.bin", LoopbackReply::text(200, "bytes"));
  auto r = httptest::answer(client, HttpRequest::get(other.url("/file.bin")));
  EXPECT_EQ(r.body, "bytes");
  EXPECT_EQ(other.requests().size(), 1u);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpClientTest, AJsonBodyArrivesIntactInItsMemberOrder) {
  server.on("POST", "/api/v1/auth/login", LoopbackReply::json(200, R"({"accessToken":"a"})"));
  Json body = Json::object();
  // The password goes in before the email, against alphabetical order, so sorted members would
  // show in the expected text.
  body["password"] = "p w";
  body["email"] = "x@example.org";
  // A double with no fraction must still be written as 2019.0, while the integer 5 below stays
  // without a decimal point.
  body["year"] = 2019.0;
  body["count"] = 5;
  body["tags"] = Json::array({"\u0645", nullptr});
  auto r = httptest::answer(client, HttpRequest::make("POST", "/auth/login", HttpBody::json(body)));

  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].body,
            R"({"password":"p w","email":"x@example.org","year":2019.0,"count":5,"tags":["م",null]})");
  EXPECT_EQ(server.requests()[0].header("Content-Type"), "application/json");
  EXPECT_EQ(r.json(), Json::parse(R"({"accessToken":"a"})"));
}

TEST_F(HttpClientTest, AMultipartBodyArrivesIntact) {
  server.on("POST", "/api/v1/uploads", LoopbackReply::json(201, "{}"));
  // The length is given because the bytes contain a zero, at which a plain C string would end
  // after eight bytes.
  std::string binary("\x89PNG\r\n\x1a\n\0\x01\xff", 11);
  auto body =
      HttpBody::multipart({{"kind", "photo"}, {"note", "\u0645 x"}}, {{"file", "shot 1.png", "image/png", binary}});
  httptest::answer(client, HttpRequest::post("/uploads", body));

  ASSERT_EQ(server.requests().size(), 1u);
  const auto& seen = server.requests()[0];
  std::string type = seen.header("Content-Type").value_or("");
  // The boundary is not known in advance, so only the start of the value is compared.
  EXPECT_TRUE(type.starts_with("multipart/form-data; boundary=")) << type;

  // Read it back with libsoup's own multipart parser.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_MULTIPART);
  // The parser takes the boundary from this header, so it must be the very value that the server
  // received.
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  GBytes* bytes = g_bytes_new(seen.body.data(), seen.body.size());
  SoupMultipart* parts = soup_multipart_new_from_message(headers, bytes);
  ASSERT_NE(parts, nullptr);
  // Two fields and one file make three parts, with the fields first. The loop and the indexes
  // below rely on that order.
  ASSERT_EQ(soup_multipart_get_length(parts), 3);
  std::vector<std::string> dispositions, contents;
  for (int i = 0; i < 3; ++i) {
    SoupMessageHeaders* h = nullptr;
    GBytes* b = nullptr;
    ASSERT_TRUE(soup_multipart_get_part(parts, i, &h, &b));
    // The headers and the bytes of a part belong to the multipart object, so both are copied into
    // strings before it is freed.
    dispositions.emplace_back(soup_message_headers_get_one(h, "Content-Disposition"));
    gsize n = 0;
    const char* d = static_cast<const char*>(g_bytes_get_data(b, &n));
    contents.emplace_back(d, n);
    if (i == 2) {
      EXPECT_STREQ(soup_message_headers_get_one(h, "Content-Type"), "image/png");
    }
  }
  soup_multipart_free(parts);
  g_bytes_unref(bytes);
  soup_message_headers_unref(headers);
  EXPECT_EQ(contents, (std::vector<std::string>{"photo", "\u0645 x", binary}));
  EXPECT_NE(dispositions[0].find("name=\"kind\""), std::string::npos);
  EXPECT_NE(dispositions[2].find("filename=\"shot 1.png\""), std::string::npos);
}

TEST_F(HttpClientTest, ExtrasTravelWithTheRequestButAreNeverSent) {
  server.on("POST", "/api/v1/items", LoopbackReply::json(200, "{}"));
  HttpRequest request = HttpRequest::make("POST", "/items", HttpBody::json(Json::object()));
  request.setFlag("ruruzidi_retried", true);
  request.extra["trace_marker"] = std::string("marker-7f3a");
  // Stays empty until the interceptor has run, so the assertion after the exchange also shows that
  // it was called.
  std::optional<HttpRequest> seenByInterceptor;
  client.addRequestInterceptor(
      [&seenByInterceptor](HttpRequest r) { return keepCopy(&seenByInterceptor, std::move(r)); });
  httptest::answer(client, request);

  ASSERT_TRUE(seenByInterceptor);
  EXPECT_TRUE(seenByInterceptor->flag("ruruzidi_retried"));
  ASSERT_EQ(server.requests().size(), 1u);
  const auto& seen = server.requests()[0];
  // The flag would show up by its name and the marker by its value, so each received header is
  // searched for both.
  for (const auto& [name, value] : seen.headers) {
    EXPECT_EQ(name.find("ruruzidi"), std::string::npos) << name;
    EXPECT_EQ(value.find("marker-7f3a"), std::string::npos) << name;
  }
  EXPECT_EQ(seen.body, "{}");
  EXPECT_TRUE(seen.rawQuery.empty());
}

// A value counts only when it holds a bool. The text "true" and the integer 1 are present but do
// not convert, and a missing name reads as false instead of failing.
TEST(HttpRequestFlag, IsTrueOnlyForTheBoolTrue) {
  HttpRequest r;
  r.extra["yes"] = true;
  r.extra["no"] = false;
  r.extra["text"] = std::string("true");
  r.extra["one"] = 1;
  EXPECT_TRUE(r.flag("yes"));
  EXPECT_FALSE(r.flag("no"));
  EXPECT_FALSE(r.flag("text"));
  EXPECT_FALSE(r.flag("one"));
  EXPECT_FALSE(r.flag("missing"));
}

// The token store of an interceptor: read across an asynchronous step, as a secret store is.
fw::Task<std::string> readToken(std::string token) {
  co_await fw::sleepFor(std::chrono::milliseconds(1));
  co_return token;
}

// The request is held in the coroutine while the token is awaited, and is handed on only once the
// header is set.
fw::Task<HttpRequest> authorize(HttpRequest r) {
  std::string token = co_await readToken("tok-1");
  r.headers.set("Authorization", "Bearer " + token);
  co_return r;
}

TEST_F(HttpClientTest, ARequestInterceptorCanAddAHeaderAfterAnAsynchronousStep) {
  server.on("GET", "/api/v1/me", LoopbackReply::json(200, "{}"));
  client.addRequestInterceptor(&authorize);
  HttpRequest request = HttpRequest::get("/me");
  // Gives the interceptor an old value to replace. If it added a header instead, the count below
  // would be 2.
  request.headers = {{"Authorization", "Bearer stale"}};
  httptest::answer(client, request);

  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].header("Authorization"), "Bearer tok-1");
  int count = 0;
  for (const auto& [name, value] : server.requests()[0].headers) count += fw::sameHeaderName(name, "Authorization");
  EXPECT_EQ(count, 1);
}

// A retrying error interceptor in the shape an API client gives it: on a 401 of a
// request not yet retried, await a refresh request through the same client, then mark
// the request and send it again through that client.
struct RetryOnce {
  // Both pointers are borrowed, so the client and the counter must outlive each call of the
  // interceptor.
  HttpClient* client;
  int* calls;
  fw::Task<std::optional<fw::HttpResponse>> operator()(fw::HttpException error, HttpRequest request) const {
    // Passes the two pointers by value into a static coroutine, so the suspended work does not
    // depend on this object staying where it is.
    return handle(client, calls, std::move(error), std::move(request));
  }
  static fw::Task<std::optional<fw::HttpResponse>> handle(HttpClient* client, int* calls, fw::HttpException error,
                                                          HttpRequest request) {
    // Counted before the check, so calls that only pass the failure on are included.
    ++*calls;
    // Three cases are passed on: a status other than 401, a request that was already retried, and
    // a path under /auth/. The last matters because the refresh goes through the same client: a
    // 401 on it would come back here and start another refresh.
    if (error.statusCode() != 401 || request.flag("ruruzidi_retried") || request.path.starts_with("/auth/"))
      co_return std::nullopt;
    // If the refresh fails, its exception leaves this coroutine and the original request is not
    // sent again.
    fw::HttpResponse refreshed = co_await client->fetch(
        HttpRequest::post("/auth/refresh", HttpBody::json(Json::parse(R"({"refreshToken":"r1"})"))));
    // The mark must be set before the request is sent again. The retry passes through this
    // interceptor too, and the mark is what ends the cycle after one round.
    request.setFlag("ruruzidi_retried", true);
    request.headers.set("Authorization", "Bearer " + refreshed.json()["accessToken"].get<std::string>());
    co_return co_await client->fetch(std::move(request));
  }
};

TEST_F(HttpClientTest, AnErrorInterceptorRefreshesAndRetriesOnceThroughTheSameClient) {
  // The first GET gets the 401 and the second gets the 200, so success depends on exactly one
  // retry.
  server.on("GET", "/api/v1/me",
            LoopbackServer::sequence({LoopbackReply::json(401, R"({"error":"expired"})"),
                                      LoopbackReply::json(200, R"({"user":{"id":7}})")}));
  server.on("POST", "/api/v1/auth/refresh", LoopbackReply::json(200, R"({"accessToken":"fresh"})"));
  int calls = 0;
  client.addErrorInterceptor(RetryOnce{&client, &calls});
  auto r = httptest::answer(client, HttpRequest::get("/me"));

  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.json()["user"]["id"].get<int>(), 7);
  // The refresh and the retry both succeed, so only the first attempt's failure reaches the
  // interceptor.
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(server.requests().size(), 3u);
  EXPECT_EQ(server.requests()[0].path, "/api/v1/me");
  EXPECT_EQ(server.requests()[1].path, "/api/v1/auth/refresh");
  EXPECT_EQ(server.requests()[1].body, R"({"refreshToken":"r1"})");
  EXPECT_EQ(server.requests()[2].path, "/api/v1/me");
  EXPECT_EQ(server.requests()[0].header("Authorization"), std::nullopt);
  EXPECT_EQ(server.requests()[2].header("Authorization"), "Bearer fresh");
}

TEST_F(HttpClientTest, AMarkedRetryThatFailsAgainReachesTheCaller) {
  // This route gives 401 to every attempt, so only the mark on the request can stop the retries.
  server.on("GET", "/api/v1/me", LoopbackReply::json(401, R"({"error":"expired"})"));
  server.on("POST", "/api/v1/auth/refresh", LoopbackReply::json(200, R"({"accessToken":"fresh"})"));
  int calls = 0;
  client.addErrorInterceptor(RetryOnce{&client, &calls});
  auto e = httptest::failureOf(client, HttpRequest::get("/me"));

  EXPECT_EQ(e.kind(), fw::HttpErrorKind::badResponse);
  EXPECT_EQ(e.statusCode(), 401);
  EXPECT_TRUE(e.request().flag("ruruzidi_retried"));  // the retry's failure, passed on
  EXPECT_EQ(calls, 2);                                // once per attempt
  // The original and its one retry, with a single refresh between them. The retry's 401 is passed
  // on by the inner call and then leaves the outer one as an exception.
  EXPECT_EQ(server.countOf("GET", "/api/v1/me"), 2u);
  EXPECT_EQ(server.countOf("POST", "/api/v1/auth/refresh"), 1u);
}

// Takes the path by value, so that the coroutine owns it while it is suspended.
fw::Task<void> fetchInto(HttpClient* client, std::string path, std::vector<int>* statuses) {
  fw::HttpResponse r = co_await client->fetch(HttpRequest::get(std::move(path)));
  statuses->push_back(r.status);
}

TEST_F(HttpClientTest, RequestsInFlightTogetherEachRetryOnTheirOwn) {
  for (const char* p : {"/api/v1/a", "/api/v1/b", "/api/v1/c"})
    server.on("GET", p,
              LoopbackServer::sequence({LoopbackReply::json(401, "{}").after(std::chrono::milliseconds(50)),
                                        LoopbackReply::json(200, "{}")}));
  // This route answers every refresh alike, so it does not matter how many of the three requests
  // ask for one.
  server.on("POST", "/api/v1/auth/refresh", LoopbackReply::json(200, R"({"accessToken":"fresh"})"));
  int calls = 0;
  client.addErrorInterceptor(RetryOnce{&client, &calls});
  // Filled in the order of completion, which may vary. The comparison below still holds because
  // all three values are equal.
  std::vector<int> statuses;
  std::vector<fw::Task<void>> all;
  for (const char* p : {"/a", "/b", "/c"}) all.push_back(fetchInto(&client, p, &statuses));
  fw::runSync(fw::whenAll(std::move(all)), std::chrono::seconds(10));

  EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200}));
  // Two GETs for each path show that the retry mark belongs to one request and does not keep the
  // others from retrying.
  for (const char* p : {"/api/v1/a", "/api/v1/b", "/api/v1/c"}) EXPECT_EQ(server.countOf("GET", p), 2u) << p;
  // All three first attempts reached the server before any answer came back.
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(server.requests()[static_cast<std::size_t>(i)].header("Authorization") == std::nullopt);
}

// The 503 goes to the first interceptor, which passes it on, and then to the second, which throws
// a failure of kind unknown. The third sees that new failure, not the 503, and its 299 is what the
// caller gets.
TEST_F(HttpClientTest, ErrorInterceptorsRunInOrderAndMayReplaceTheFailure) {
  server.on("GET", "/api/v1/x", LoopbackReply::json(503, "{}"));
  std::vector<std::string> order;
  client.addErrorInterceptor(
      [&order](fw::HttpException e, HttpRequest) { return noteAndPass(&order, "first", std::move(e)); });
  client.addErrorInterceptor(
      [&order](fw::HttpException e, HttpRequest r) { return noteAndReplace(&order, std::move(e), std::move(r)); });
  client.addErrorInterceptor(
      [&order](fw::HttpException e, HttpRequest) { return noteAndAnswer(&order, std::move(e)); });
  auto r = httptest::answer(client, HttpRequest::get("/x"));
  EXPECT_EQ(r.status, 299);
  EXPECT_EQ(order, (std::vector<std::string>{"first:503", "second:503", "third:unknown"}));
}

TEST_F(HttpClientTest, AFailingRequestInterceptorReachesTheCallerWithoutSending) {
  client.addRequestInterceptor(&refuse);
  // The inner handler checks the message and throws again, so the outer macro can check the type.
  // Without the rethrow the macro would report that nothing was thrown.
  EXPECT_THROW(
      {
        try {
          httptest::answer(client, HttpRequest::get("/me"));
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "secret store refused");
          throw;
        }
      },
      std::runtime_error);
  EXPECT_TRUE(server.requests().empty());
}

TEST_F(HttpClientTest, DownloadProgressIsReportedUpToTheWholeLength) {
  std::string big(300 * 1024, 'x');
  // The repeating alphabet makes lost or misplaced pieces visible, which a body of one letter
  // would show only by its length.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
  server.on("GET", "/api/v1/big", LoopbackReply::text(200, big));
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  HttpRequest request = HttpRequest::get("/big");
  request.onReceiveProgress = [&progress](std::int64_t done, std::int64_t total) {
    progress.emplace_back(done, total);
  };
  auto r = httptest::answer(client, request);

  EXPECT_EQ(r.body, big);
  // A single report at the end would not count as progress, so at least two are required.
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(progress.back(), (std::pair<std::int64_t, std::int64_t>(big.size(), big.size())));
  // Pairs compare by their first member, so this says that the received count never goes back.
  // Equal neighbours are allowed.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  for (const auto& [done, total] : progress) EXPECT_EQ(total, static_cast<std::int64_t>(big.size()));
}

TEST_F(HttpClientTest, AStreamedBodyGoesToTheChunkSinkAndAThrowingSinkEndsTheRequest) {
  std::string big(200 * 1024, 'z');
  server.on("GET", "/api/v1/big", LoopbackReply::text(200, big));
  std::string streamed;
  HttpRequest request = HttpRequest::get("/big");
  // The view is copied at once, since the sink is given only a view of the bytes and not a string
  // of its own.
  request.onBodyChunk = [&streamed](std::string_view chunk) { streamed.append(chunk); };
  auto r = httptest::answer(client, request);
  EXPECT_EQ(streamed, big);
  // With a sink set, the response does not also collect the bytes.
  EXPECT_TRUE(r.body.empty());

  // A type local to this test: catching it shows that the sink's own exception comes through the
  // client, not an HttpException in its place.
  struct TooLarge : std::runtime_error {
    TooLarge() : std::runtime_error("larger than announced") {}
  };
  HttpRequest limited = HttpRequest::get("/big");
  limited.onBodyChunk = [](std::string_view) { throw TooLarge(); };
  EXPECT_THROW(httptest::answer(client, limited), TooLarge);
}

TEST_F(HttpClientTest, UploadProgressIsReportedUpToTheWholeBody) {
  server.on("PUT", "/api/v1/uploads/u1", LoopbackReply::json(200, R"({"received":1})"));
  // The body is 512 * 1024 = 524288 bytes, and the last progress report must show that number both
  // as done and as total.
  std::string chunk(512 * 1024, '\x01');
  std::vector<std::pair<std::int64_t, std::int64_t>> progress;
  HttpRequest request = HttpRequest::make("PUT", "/uploads/u1", HttpBody::bytes(chunk));
  request.query = {{"offset", "0"}};
  request.onSendProgress = [&progress](std::int64_t done, std::int64_t total) { progress.emplace_back(done, total); };
  httptest::answer(client, request);

  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0].body.size(), chunk.size());
  // The body's own type takes the place of the application/json that the client has as a default.
  EXPECT_EQ(server.requests()[0].header("Content-Type"), "application/octet-stream");
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), (std::pair<std::int64_t, std::int64_t>(chunk.size(), chunk.size())));
}

TEST_F(HttpClientTest, AcceptedStatusesAreTheRequestsChoice) {
  server.on("GET", "/api/v1/range", LoopbackReply::text(416, ""));
  HttpRequest request = HttpRequest::get("/range");
  // With this rule a 416 is an ordinary response and nothing is thrown.
  request.acceptStatus = [](int s) { return s == 200 || s == 206 || s == 416; };
  EXPECT_EQ(httptest::answer(client, request).status, 416);
  // Clearing the rule brings back the default, under which the same 416 is a failure.
  request.acceptStatus = nullptr;
  EXPECT_EQ(httptest::failureOf(client, request).kind(), fw::HttpErrorKind::badResponse);
}

TEST_F(HttpClientTest, RedirectsAreFollowedUnlessTheRequestSaysNot) {
  // The Location has no host, so the client must resolve it against the address it asked for.
  server.on("GET", "/api/v1/old", LoopbackReply::text(302, "").withHeader("Location", "/api/v1/new"));
  server.on("GET", "/api/v1/new", LoopbackReply::text(200, "moved"));
  auto r = httptest::answer(client, HttpRequest::get("/old"));
  EXPECT_EQ(r.body, "moved");
  // The response names the address that finally answered, not the one requested.
  EXPECT_EQ(r.url, server.url("/api/v1/new"));
  HttpRequest noFollow = HttpRequest::get("/old");
  noFollow.followRedirects = false;
  // When not followed, the 302 is judged like any other status, and the default rule refuses it.
  EXPECT_EQ(httptest::failureOf(client, noFollow).statusCode(), 302);
}

// An empty body and one of white space both read as null. Other text must be valid JSON or the
// call throws, and members keep the order of the text.
TEST(HttpResponseJson, ParsesEmptyAndRefusesMalformedBodies) {
  fw::HttpResponse r;
  EXPECT_TRUE(r.json().is_null());
  r.body = " \n";
  EXPECT_TRUE(r.json().is_null());
  r.body = R"({"b":1,"a":2})";
  EXPECT_EQ(r.json().dump(), R"({"b":1,"a":2})");
  r.body = "<html>";
  EXPECT_THROW(r.json(), std::runtime_error);
}

}  // namespace

// The loopback server's own routing, which the demonstration backend relies on: a route
// that passes a request on leaves it to the routes added after it, in their order.
TEST_F(HttpClientTest, ALoopbackRouteThatPassesOnLeavesTheRequestToTheNextMatchingRoute) {
  // Matches every method but answers only paths ending in "/known". Anything else under trips goes
  // on to the two routes below.
  server.on("*", "/api/v1/trips/*", [](const RecordedRequest& request) {
    return request.path.ends_with("/known") ? LoopbackReply::text(200, "first") : LoopbackReply::notMine();
  });
  server.on("POST", "/api/v1/trips/*", LoopbackReply::text(200, "post"));
  // Also passes on, so a GET for "/trips/other" runs through this route and the first one without
  // an answer. The POST route does not match its method.
  server.on("GET", "/api/v1/trips/*", [](const RecordedRequest&) { return LoopbackReply::notMine(); });

  // The first row is answered at once. The second is passed on by the first route and then
  // answered by the POST route.
  const struct {
    HttpRequest request;
    int status;
    std::string body;
  } cases[] = {
      {HttpRequest::get("/trips/known"), 200, "first"},
      {HttpRequest::post("/trips/other", HttpBody::json(Json::object())), 200, "post"},
  };
  for (const auto& c : cases) {
    const auto r = httptest::answer(client, c.request);
    EXPECT_EQ(r.status, c.status) << c.request.path;
    EXPECT_EQ(r.body, c.body) << c.request.path;
  }
  // Every route passed it on: the server's own "no route".
  EXPECT_EQ(httptest::failureOf(client, HttpRequest::get("/trips/other")).statusCode(), 404);
  // Two cases and the unanswered GET make three. A request is recorded once, however many routes
  // pass it on.
  EXPECT_EQ(server.requests().size(), 3u);
}
