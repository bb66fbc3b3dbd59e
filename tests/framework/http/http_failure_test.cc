/*
 * Provokes the ways in which an exchange can fail and checks the HttpException that each one
 * gives. A table of cases builds for each its own peer, client options and request, and one
 * parameterized test runs them all and compares the kind. The tests after it look at what a table
 * row cannot show: the content of a refused response, which time-out runs in which phase,
 * cancelling from the client, and how often a dropped request is sent.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "http/http_client.h"
#include "http_test_helpers.h"
#include "support/loopback_server.h"
#include "support/stalling_listener.h"

namespace {

using namespace std::chrono_literals;
using fw::HttpBody;
using fw::HttpErrorKind;
using fw::HttpRequest;
using testsupport::LoopbackReply;
using testsupport::LoopbackServer;
using testsupport::StallingListener;

fw::BaseOptions optionsAt(std::string url, std::chrono::milliseconds connect = {},
                          std::chrono::milliseconds receive = {}) {
  fw::BaseOptions o;
  o.baseUrl = std::move(url);
  o.connectTimeout = connect;
  o.receiveTimeout = receive;
  return o;
}

// What one failing exchange needs: a peer, the client's options, the request.
struct Scene {
  // At most one of the two peers is set, and a case that needs no peer sets neither. Holding them
  // by pointer lets a scene be moved while the peer stays where it is, alive for as long as the
  // scene.
  std::unique_ptr<LoopbackServer> server;
  std::unique_ptr<StallingListener> listener;
  fw::BaseOptions options;
  HttpRequest request;
};

struct FailureCase {
  // Also becomes part of the test's name, where GoogleTest allows only letters, digits and
  // underscores.
  const char* name;
  // A function and not a finished scene, so that a peer starts only when its case runs and not
  // while the table is being built.
  std::function<Scene()> build;
  HttpErrorKind kind;
  // True only for the badResponse rows, since in the other cases no answer reaches the caller.
  bool hasResponse;
};

// The script runs last, after the address and the path are set, so it can add routes and override
// any default of the scene.
Scene onServer(LoopbackServer::Transport transport, const std::function<void(LoopbackServer&, Scene&)>& script) {
  Scene s;
  s.server = std::make_unique<LoopbackServer>(transport);
  s.options.baseUrl = s.server->baseUrl();
  s.request.path = "/x";
  script(*s.server, s);
  return s;
}

Scene onServer(const std::function<void(LoopbackServer&, Scene&)>& script) {
  return onServer(LoopbackServer::Transport::http, script);
}

// The counterpart of onServer for a peer that misbehaves below HTTP, so there are no routes to
// script.
Scene onListener(StallingListener::Mode mode, const std::function<void(Scene&)>& script) {
  Scene s;
  s.listener = std::make_unique<StallingListener>(mode);
  s.options.baseUrl = s.listener->baseUrl();
  s.request.path = "/x";
  script(s);
  return s;
}

const FailureCase kCases[] = {
    {"connectionRefused",
     [] {
       Scene s;
       // Nothing listens on this port, so the connection is refused at once, well before the 5 s
       // limit.
       s.options.baseUrl = "http://127.0.0.1:" + std::to_string(StallingListener::closedPort());
       s.options.connectTimeout = 5s;
       s.request.path = "/x";
       return s;
     },
     HttpErrorKind::connectionError, false},
    {"connectTimeout",
     [] {
       return onListener(StallingListener::Mode::neverConnects, [](Scene& s) { s.options.connectTimeout = 200ms; });
     },
     HttpErrorKind::connectionTimeout, false},
    {"receiveTimeoutOnAStallingRoute",
     [] {
       return onServer([](LoopbackServer& server, Scene& s) {
         server.on("GET", "/x", LoopbackReply::stalled());
         s.options.connectTimeout = 5s;
         s.options.receiveTimeout = 200ms;
       });
     },
     HttpErrorKind::receiveTimeout, false},
    {"receiveTimeoutOnASilentPeer",
     [] {
       return onListener(StallingListener::Mode::neverAnswers, [](Scene& s) {
         s.options.connectTimeout = 5s;
         s.options.receiveTimeout = 200ms;
       });
     },
     HttpErrorKind::receiveTimeout, false},
    {"receiveTimeoutSetOnTheRequest",
     [] {
       return onServer([](LoopbackServer& server, Scene& s) {
         server.on("GET", "/x", LoopbackReply::stalled());
         // The options set no receive time-out here, so the limit that fires can only be the
         // request's own.
         s.request.receiveTimeout = 200ms;
       });
     },
     HttpErrorKind::receiveTimeout, false},
    {"sendTimeoutWhenThePeerStopsReading",
     [] {
       return onListener(StallingListener::Mode::neverAnswers, [](Scene& s) {
         // Longer than the receive limit on purpose. If that one ran during the upload, it would
         // fire first, at 200 ms, and the kind would be receiveTimeout.
         s.options.sendTimeout = 300ms;
         s.options.receiveTimeout = 200ms;  // must not be the one that fires
         s.request.method = "PUT";
         // 64 MiB is far more than the socket buffers take in, so the upload is still unfinished
         // when the peer's silence stops it.
         s.request.body = HttpBody::bytes(std::string(64 * 1024 * 1024, 'b'));
       });
     },
     HttpErrorKind::sendTimeout, false},
    {"serverError",
     [] {
       return onServer([](LoopbackServer& server, Scene&) {
         server.on("GET", "/x", LoopbackReply::json(500, R"({"error":"boom"})").withHeader("X-Trace", "t1"));
       });
     },
     HttpErrorKind::badResponse, true},
    {"notFound", [] { return onServer([](LoopbackServer&, Scene&) {}); }, HttpErrorKind::badResponse, true},
    {"badCertificate",
     [] {
       // The options say nothing about trusting this server's certificate, so the exchange ends
       // before the scripted 200 can be read.
       return onServer(LoopbackServer::Transport::https, [](LoopbackServer& server, Scene& s) {
         server.on("GET", "/x", LoopbackReply::json(200, "{}"));
         s.options.connectTimeout = 5s;
       });
     },
     HttpErrorKind::badCertificate, false},
    {"cancelledWhileWaiting",
     [] {
       return onServer([](LoopbackServer& server, Scene& s) {
         auto cancellable = Gio::Cancellable::create();
         s.request.cancellable = cancellable;
         // Cancelling inside the route means that the request has already arrived. The handler
         // holds its own reference to the cancellable.
         server.on("GET", "/x", [cancellable](const testsupport::RecordedRequest&) {
           cancellable->cancel();
           return LoopbackReply::stalled();
         });
       });
     },
     HttpErrorKind::cancelled, false},
    {"cancelledBeforeSending",
     [] {
       return onServer([](LoopbackServer& server, Scene& s) {
         server.on("GET", "/x", LoopbackReply::json(200, "{}"));
         s.request.cancellable = Gio::Cancellable::create();
         s.request.cancellable->cancel();
       });
     },
     HttpErrorKind::cancelled, false},
    {"notAnHttpAddress",
     [] {
       Scene s;
       // A complete address, so no base is needed. Its scheme is refused without any peer.
       s.request.path = "ftp://127.0.0.1/x";
       return s;
     },
     HttpErrorKind::unknown, false},
};

class FailureKinds : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureKinds, EachFailureHasItsKind) {
  // Kept in a local declared before the client, so that the peer is still there when the client is
  // destroyed.
  Scene scene = GetParam().build();
  // Each case carries a secret, so the check below covers the message of every kind of failure.
  scene.request.headers.set("Authorization", "Bearer s3cr3t-token");
  fw::HttpClient client(scene.options);
  fw::HttpException e = httptest::failureOf(client, scene.request);

  EXPECT_EQ(e.kind(), GetParam().kind) << e.what();
  EXPECT_EQ(e.response() != nullptr, GetParam().hasResponse) << e.what();
  EXPECT_EQ(e.request().path, scene.request.path);
  EXPECT_EQ(std::string(e.what()).find("s3cr3t"), std::string::npos) << e.what();
  EXPECT_NE(std::string(e.what()).find(fw::httpErrorKindName(GetParam().kind)), std::string::npos) << e.what();
}

INSTANTIATE_TEST_SUITE_P(Cases, FailureKinds, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(BadResponse, CarriesStatusHeadersAndBody) {
  LoopbackServer server;
  server.on("GET", "/x", LoopbackReply::json(500, R"({"error":"boom"})").withHeader("X-Trace", "t1"));
  fw::HttpClient client(optionsAt(server.baseUrl()));
  fw::HttpException e = httptest::failureOf(client, HttpRequest::get("/x"));
  ASSERT_NE(e.response(), nullptr);
  EXPECT_EQ(e.statusCode(), 500);
  EXPECT_EQ(e.response()->body, R"({"error":"boom"})");
  // Asked for in lower case although it was sent as X-Trace: header lookup ignores case.
  EXPECT_EQ(e.response()->headers.get("x-trace"), "t1");
  EXPECT_EQ(e.response()->json()["error"].get<std::string>(), "boom");
}

TEST(TimeOuts, TheConnectTimeOutEndsOnceConnected) {
  // The answer takes longer than the connect time-out but comes within the receive one.
  LoopbackServer server;
  server.on("GET", "/slow", LoopbackReply::json(200, R"({"ok":true})").after(400ms));
  // If the connect limit went on running, it would end the request at 150 ms, 250 ms before the
  // answer is due.
  fw::HttpClient client(optionsAt(server.baseUrl(), 150ms, 5s));
  EXPECT_EQ(httptest::answer(client, HttpRequest::get("/slow")).status, 200);
}

TEST(TimeOuts, TheReceiveTimeOutDoesNotRunWhileConnecting) {
  StallingListener listener(StallingListener::Mode::neverConnects);
  // The receive limit is the shorter one, so it would fire first, at 100 ms, if it counted the
  // time spent connecting.
  fw::HttpClient client(optionsAt(listener.baseUrl(), 400ms, 100ms));
  EXPECT_EQ(httptest::failureOf(client, HttpRequest::get("/x")).kind(), HttpErrorKind::connectionTimeout);
}

TEST(Cancellation, CancelAllEndsEveryRequestInFlight) {
  LoopbackServer server;
  server.on("GET", "/x", LoopbackReply::stalled());
  fw::HttpClient client(optionsAt(server.baseUrl()));
  std::optional<HttpErrorKind> kind;
  // The lambda captures nothing and takes pointers as parameters. These are copied into the
  // coroutine, which therefore does not depend on the lambda object.
  auto run = [](fw::HttpClient* c, std::optional<HttpErrorKind>* out) -> fw::Task<void> {
    try {
      co_await c->fetch(HttpRequest::get("/x"));
    } catch (const fw::HttpException& e) {
      *out = e.kind();
    }
  };
  fw::spawn(run(&client, &kind), "test: ");
  // Waits until the server has the request, so that cancelAll meets one in flight and not one
  // still to be sent.
  ASSERT_TRUE(server.waitForRequests(1));
  client.cancelAll();
  // The failure reaches the coroutine through the loop, so the result is waited for and not read
  // straight after the cancel.
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return kind.has_value(); }));
  EXPECT_EQ(kind, HttpErrorKind::cancelled);
}

// Opens `count` kept-alive connections to the server: that many requests in flight at
// once each take a connection of their own, and all of them go back to the pool.
void fillThePool(fw::HttpClient& client, LoopbackServer& server, int count) {
  // The delay keeps the early requests open while the later ones start. An instant answer could
  // free a connection for reuse, and fewer than `count` would be opened.
  server.on("GET", "/held", LoopbackReply::json(200, "{}").after(50ms));
  int answered = 0;
  auto fetchHeld = [](fw::HttpClient* c, int* done) -> fw::Task<void> {
    auto fetching = c->fetch(HttpRequest::get("/held"));
    co_await fetching;
    ++*done;
  };
  for (int i = 0; i < count; ++i) fw::spawn(fetchHeld(&client, &answered), "test: hold a connection");
  // With a count of 0 this holds at once and the pool stays empty, which is the new connection row
  // below.
  ASSERT_TRUE(LoopbackServer::waitUntil([&] { return answered == count; }));
}

// A server that closes the connection without answering sees the request once, whether
// it came on a new connection or on a kept-alive one: libsoup would resend it on the next
// pooled connection, and again on each stale one, if the exchange let it.
TEST(DroppedConnection, TheRequestIsSentOnceAndFailsAsAConnectionError) {
  struct Row {
    const char* name;
    int keptAlive;
  };
  const Row rows[] = {{"new connection", 0}, {"one kept-alive connection", 1}, {"a full pool", 16}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row has its own server and client, so neither the request counts nor the pooled
    // connections carry over.
    LoopbackServer server;
    server.on("GET", "/x", LoopbackReply::dropped());
    fw::HttpClient client(optionsAt(server.baseUrl(), 5s, 5s));
    fillThePool(client, server, row.keptAlive);

    fw::HttpException e = httptest::failureOf(client, HttpRequest::get("/x"));
    EXPECT_EQ(e.kind(), HttpErrorKind::connectionError) << e.what();
    // Counts only "/x", so the "/held" requests that filled the pool do not matter.
    EXPECT_EQ(server.countOf("GET", "/x"), 1u);
  }
}

}  // namespace
