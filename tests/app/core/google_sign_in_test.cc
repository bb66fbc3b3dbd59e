/*
 * Drives the desktop Google sign-in from its parts to the whole: parsing the callback, checking
 * the token, settling an attempt, the loopback listener, and the complete flow. Browser stands in
 * for the user's browser: it receives the authorisation address through the messenger, then visits
 * the listener over real HTTP and posts an answer. The flow asks for a nonce, opens the listener,
 * launches the browser and waits for that post, a failure or the time limit. Tests change the
 * browser's answer or the options before they call signIn(), and check afterwards that the port is
 * free again.
 */
#include <async/run_sync.h>
#include <async/spawn.h>
#include <engine/messenger.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <http/http_client.h>
#include <sodium.h>
#include <support/recorded_request.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/support/auth_harness.h"
#include "base/api/api_failure.h"
#include "data/auth/google/google_callback_server.h"
#include "data/auth/google/google_desktop_auth_exception.h"
#include "data/auth/google/google_desktop_sign_in.h"
#include "data/auth/google/google_sign_in_attempt.h"
#include "data/auth/google/google_token_check.h"

using namespace std::chrono_literals;
using app::GoogleDesktopAuthException;
using app::GoogleDesktopSignIn;
using app::GoogleSignInOptions;

namespace {

// Goes into the options and into the "aud" of the good token; the two must match for a token to be
// accepted.
constexpr const char* kClientId = "desktop-client.apps.googleusercontent.com";
// The controller test's server reply spells this value out again, so a change here must be made
// there too.
constexpr const char* kNonce = "nonce-from-server";

// URL-safe alphabet without padding, the form the parts of a JWT use.
std::string base64Url(const std::string& bytes) {
  constexpr int kVariant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
  // The encoded length includes the closing NUL: three bytes need four characters and one NUL, so
  // five.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), kVariant), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    kVariant);
  // Cuts the string at the NUL that libsodium wrote, which would otherwise end up in the middle of
  // the token.
  out.resize(out.find('\0'));
  return out;
}

// A token as Google shapes it: header, payload and signature, each base64url.
std::string jwt(const nlohmann::json& payload) {
  // Header and third part are the same for each token built here; the tests vary the payload.
  return base64Url(R"({"alg":"RS256","kid":"k"})") + "." + base64Url(payload.dump()) + ".c2lnbmF0dXJl";
}

// Gives the same string on each call, because the JSON object writes its keys in sorted order.
// Tests rely on this when they compare a result with a fresh goodToken().
std::string goodToken() { return jwt({{"iss", "https://accounts.google.com"}, {"aud", kClientId}, {"nonce", kNonce}}); }

std::string form(const std::vector<std::pair<std::string, std::string>>& pairs) { return fw::encodeQuery(pairs); }

// Catches the sign-in's own exception only; another type escapes and fails the test. The text for
// "no failure" cannot be mistaken for a message of the flow.
std::string messageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const GoogleDesktopAuthException& e) {
    return e.message();
  }
  return "<no failure>";
}

// The caller owns the socket and must close and unref it.
GSocket* tcpSocket() {
  return g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr);
}

// The host must be a numeric address, as no name is looked up. The socket address keeps its own
// reference to inet, so the local one is dropped here; the caller owns the result.
GSocketAddress* addressOf(const char* host, std::uint16_t port) {
  GInetAddress* inet = g_inet_address_new_from_string(host);
  GSocketAddress* address = g_inet_socket_address_new(inet, port);
  g_object_unref(inet);
  return address;
}

// A listener of another program on the sign-in port, for as long as it lives.
class PortHolder {
 public:
  explicit PortHolder(std::uint16_t port) : socket_(tcpSocket()) {
    GSocketAddress* address = addressOf("127.0.0.1", port);
    // Address reuse is on so that connections still winding down from an earlier listener do not
    // block the bind, whereas a live listener still does. Both bind and listen must succeed for
    // ok().
    ok_ = g_socket_bind(socket_, address, TRUE, nullptr) && g_socket_listen(socket_, nullptr);
    g_object_unref(address);
  }
  // Closes explicitly, so the port is given back at this point even if something else still held a
  // reference to the socket.
  ~PortHolder() {
    g_socket_close(socket_, nullptr);
    g_object_unref(socket_);
  }
  bool ok() const { return ok_; }

 private:
  GSocket* socket_;
  bool ok_ = false;
};

// Takes the port and gives it back: the temporary is destroyed at the end of the expression, after
// ok() has been copied out. It answers for this moment only.
bool portFree(std::uint16_t port) { return PortHolder(port).ok(); }

// A port that nothing listens on right now, for a listener of a test: the product's fixed
// port would collide with any other program that runs beside this one.
std::uint16_t freePort() {
  // Binds to port 0, for which the kernel picks a free port, and reads the number back. Returns 0
  // when the bind fails.
  GSocket* socket = tcpSocket();
  GSocketAddress* any = addressOf("127.0.0.1", 0);
  std::uint16_t port = 0;
  if (g_socket_bind(socket, any, TRUE, nullptr)) {
    // Must be read while the socket is still open, since the bound address goes with it.
    GSocketAddress* bound = g_socket_get_local_address(socket, nullptr);
    port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
    g_object_unref(bound);
  }
  g_socket_close(socket, nullptr);
  g_object_unref(any);
  g_object_unref(socket);
  return port;
}

// A blocking connect. The kernel completes the handshake for a listening socket before the program
// accepts it, so this works even when called from inside the main loop that serves the listener.
bool connects(const char* host, std::uint16_t port) {
  GSocket* socket = tcpSocket();
  GSocketAddress* address = addressOf(host, port);
  const bool ok = g_socket_connect(socket, address, nullptr, nullptr);
  g_socket_close(socket, nullptr);
  g_object_unref(address);
  g_object_unref(socket);
  return ok;
}

// Options with a base address only, so that requests can name just their path.
fw::BaseOptions under(std::string baseUrl) {
  fw::BaseOptions options;
  options.baseUrl = std::move(baseUrl);
  return options;
}

// Accepts each status as an answer, so that a 403 or 404 comes back as a response to compare and
// not as an exception.
fw::HttpRequest anyStatus(fw::HttpRequest request) {
  request.acceptStatus = [](int) { return true; };
  return request;
}

// The user's browser: it is handed the authorisation address through the URL-launcher
// channel, plays Google's part by going to the redirect address with an answer in the
// fragment, and then does what the answer page does. Its visits may still be on their
// way when a sign-in has settled; it waits for them before it goes, so that none resumes
// into a later test.
class Browser {
 public:
  // What Google puts in the fragment for the state of the address; none: the user never
  // comes back.
  using Answer = std::function<std::optional<std::string>(const std::string& state)>;

  // The handler keeps a pointer to this object, which is why the class cannot be copied and why
  // the destructor takes the handler away.
  explicit Browser(engine::Messenger& messenger) : messenger_(&messenger) {
    messenger.setMethodHandler(engine::channels::kUrlLauncher,
                               [this](const std::string& method, const nlohmann::json& args,
                                      engine::MethodReply reply) { launched(method, args, reply); });
  }
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;
  ~Browser() {
    // First no new visit can start, then the running ones are cancelled, and only then does the
    // loop run until the count is zero. The visits write into this object, so leaving earlier
    // would let them write into freed memory.
    messenger_->setMethodHandler(engine::channels::kUrlLauncher, nullptr);
    for (auto& cancellable : visits_) cancellable->cancel();
    const bool drained = fw::runLoopUntil([&] { return visiting_ == 0; }, 10s);
    EXPECT_TRUE(drained) << visiting_ << " browser visits still running";
  }

  // The user who agrees: a good token, with the state echoed from the address. Tests replace it
  // for other outcomes.
  Answer answer = [](const std::string& state) -> std::optional<std::string> {
    return form({{"id_token", goodToken()}, {"state", state}});
  };
  // What the launcher channel replies. With a value other than true the browser counts as not
  // opened and no visit follows.
  nlohmann::json launchReply = true;
  // Runs once the launch is answered and before the visit starts, so at that moment the listener
  // is open and no answer has been sent.
  std::function<void()> onOpened;

  std::vector<std::string> opened;  // the addresses, in order
  std::map<std::string, testsupport::Fields> query;
  // What the last visit received from the listener; read these only after done is true.
  int iconStatus = 0, pageStatus = 0, postStatus = 0;
  std::string pageType, page, postBody;
  // Set at the very end of a visit that got its three answers. It is not reset here, so a test
  // with several sign-ins clears it before each one.
  bool done = false;

  // Needs at least one opened address.
  std::string state() const { return valueIn(opened.back(), "state"); }
  static std::string valueIn(const std::string& url, const std::string& name) {
    // Without a question mark find gives npos, and adding 1 wraps to 0, so the whole text is then
    // read as a form. The first pair with the name wins.
    for (const auto& [k, v] : testsupport::decodeForm(url.substr(url.find('?') + 1)))
      if (k == name) return v;
    // Tells a missing parameter from an empty one.
    return "<absent>";
  }

 private:
  void launched(const std::string& method, const nlohmann::json& args, const engine::MethodReply& reply) {
    if (method != "launch") return reply.notImplemented();
    // Recorded before the reply and before onOpened, as both state() and the tests' callbacks read
    // the latest entry.
    opened.push_back(args.at("url").get<std::string>());
    reply.success(launchReply);
    if (onOpened) onOpened();
    if (launchReply != true) return;
    auto fragment = answer(state());
    if (!fragment) return;
    // Kept so that the destructor can cancel a visit that is still running.
    visits_.push_back(Gio::Cancellable::create());
    // Counted before the spawn, so a visit that has not yet begun to run is waited for as well.
    // Visiting takes it off again.
    ++visiting_;
    fw::spawn(visit(this, valueIn(opened.back(), "redirect_uri"), *fragment, visits_.back()), "browser: ");
  }

  // Counts itself out however it ends, so that the destructor knows when it is over.
  struct Visiting {
    // The destructor also runs when a cancelled request throws out of the visit, so the count
    // cannot stay too high.
    int* count;
    ~Visiting() { --*count; }
  };

  static fw::HttpRequest within(fw::HttpRequest request, const Glib::RefPtr<Gio::Cancellable>& cancellable) {
    request.cancellable = cancellable;
    return anyStatus(std::move(request));
  }

  // Static, with its strings taken by value: they live in the coroutine's frame and outlast the
  // call in launched(). Only self is borrowed, and the destructor waits for the visit on that
  // account.
  static fw::Task<void> visit(Browser* self, std::string redirect, std::string fragment,
                              Glib::RefPtr<Gio::Cancellable> cancellable) {
    Visiting visiting{&self->visiting_};
    fw::HttpClient http(under(redirect.substr(0, redirect.find("/oauth2/"))));
    // The post must come last. It is the request that settles the attempt, after which the
    // listener closes, whereas the icon and the page must leave the attempt waiting.
    auto icon = co_await http.fetch(within(fw::HttpRequest::get("/favicon.ico"), cancellable));
    self->iconStatus = icon.status;
    auto page = co_await http.fetch(within(fw::HttpRequest::get(redirect), cancellable));
    self->pageStatus = page.status;
    self->page = page.body;
    self->pageType = page.headers.get("Content-Type").value_or("");
    auto post = co_await http.fetch(
        within(fw::HttpRequest::post("/oauth2/token", fw::HttpBody::bytes(fragment, "text/plain")), cancellable));
    self->postStatus = post.status;
    self->postBody = post.body;
    // Not reached when a request fails, so a test that waits for done reports a broken visit.
    self->done = true;
  }

  engine::Messenger* messenger_;
  std::vector<Glib::RefPtr<Gio::Cancellable>> visits_;
  int visiting_ = 0;
};

// Gives each test its own messenger, browser and free port. The five-second limit is there to end
// a hung sign-in; the test of the limit shortens it.
class GoogleSignInTest : public ::testing::Test {
 public:
  GoogleSignInTest() {
    options.clientId = kClientId;
    options.timeout = 5s;
    options.port = freePort();
  }

  // The token, or the failure's message.
  std::string signIn() {
    // Each call builds a new flow from the current options, so changes a test makes to them take
    // effect. The loop may run for longer than the flow's own limit, which lets the flow report
    // its time-out itself.
    GoogleDesktopSignIn flow(options, messenger);
    try {
      // The prefix keeps a token apart from a failure message, as both come back as a string.
      return "token " + fw::runSync(flow.googleDesktopIdToken(nonceSource()), 10s);
    } catch (const GoogleDesktopAuthException& e) {
      return e.message();
    }
  }

  GoogleDesktopSignIn::NonceSource nonceSource() {
    // A plain lambda that starts a static coroutine. The coroutine gets a pointer to the counter
    // and needs nothing from the lambda, which may be gone when it resumes.
    return [this]() -> fw::Task<std::string> { return giveNonce(&nonceRequests); };
  }
  // The flow is a local of the coroutine and so lives for the whole attempt. The outcome is
  // written through a pointer, so the caller must wait for it before its variable goes away.
  fw::Task<void> secondAttempt(std::optional<std::string>* outcome) {
    GoogleDesktopSignIn flow(options, messenger);
    try {
      co_await flow.googleDesktopIdToken(nonceSource());
      *outcome = "signed in";
    } catch (const GoogleDesktopAuthException& e) {
      *outcome = e.message();
    }
  }

  static fw::Task<std::string> giveNonce(int* requests) {
    ++*requests;
    co_return kNonce;
  }

  engine::Messenger messenger;
  // Declared after messenger and therefore destroyed before it, which the destructor needs in
  // order to take its handler off.
  Browser browser{messenger};
  GoogleSignInOptions options;
  int nonceRequests = 0;
};

}  // namespace

TEST(GoogleTokenCheck, ParametersAreAQueryString) {
  struct Row {
    const char* body;
    std::map<std::string, std::string> expected;
  };
  // Shows the rules for odd input. In "a=1&a=2&&flag&=skipped" the later "a" wins, the empty piece
  // is passed over, "flag" gets an empty value and the pair without a name is dropped. A plus sign
  // reads as a space, while %2B gives a plus.
  const std::vector<Row> rows = {
      {"id_token=a.b.c&state=s1", {{"id_token", "a.b.c"}, {"state", "s1"}}},
      {"state=a%2Bb+c&scope=openid%20email", {{"state", "a+b c"}, {"scope", "openid email"}}},
      {"a=1&a=2&&flag&=skipped", {{"a", "2"}, {"flag", ""}}},
      {"error=access_denied", {{"error", "access_denied"}}},
      {"", {}},
      {"name=%C3%A9t%C3%A9", {{"name", "été"}}},
  };
  for (const auto& row : rows) {
    auto parsed = app::parseCallbackParameters(row.body);
    EXPECT_EQ((std::map<std::string, std::string>(parsed.begin(), parsed.end())), row.expected) << row.body;
  }
  // Two ways for an escape to fail: "zz" is not hexadecimal, and the lone byte FF is not valid
  // UTF-8.
  EXPECT_THROW(app::parseCallbackParameters("state=%zz"), std::invalid_argument);
  EXPECT_THROW(app::parseCallbackParameters("state=%FF"), std::invalid_argument);
}

// The rows pin the order of the checks by breaking two at once. A refusal with a wrong state reads
// as interrupted, so the state comes before the error. A refusal that also carries a good token
// reads as cancelled, so the error comes before the token. The padded payload has the wrong
// audience and no nonce and reads as stale, so the nonce comes before the audience.
TEST(GoogleTokenCheck, EachCheckInItsOrder) {
  const std::string token = goodToken();
  struct Row {
    std::string name;
    app::CallbackParameters parameters;
    std::string expected;
  };
  const std::vector<Row> rows = {
      {"accepted", {{"id_token", token}, {"state", "s"}}, "token " + token},
      {"wrong state", {{"id_token", token}, {"state", "t"}}, "Google sign-in was interrupted. Try again."},
      {"no state", {{"id_token", token}}, "Google sign-in was interrupted. Try again."},
      {"refused, wrong state",
       {{"error", "access_denied"}, {"state", "x"}},
       "Google sign-in was interrupted. Try again."},
      {"refused", {{"error", "access_denied"}, {"state", "s"}, {"id_token", token}}, "Google sign-in cancelled."},
      {"Google error", {{"error", "server_error"}, {"state", "s"}}, "Google sign-in failed (server_error)."},
      {"empty error", {{"error", ""}, {"state", "s"}, {"id_token", token}}, "token " + token},
      {"no token", {{"state", "s"}}, "Google sent no identity token. Try again."},
      {"empty token", {{"state", "s"}, {"id_token", ""}}, "Google sent no identity token. Try again."},
      {"one part", {{"state", "s"}, {"id_token", "abc"}}, "Google sent an unreadable token. Try again."},
      {"not base64", {{"state", "s"}, {"id_token", "a.@@@.c"}}, "Google sent an unreadable token. Try again."},
      {"not JSON",
       {{"state", "s"}, {"id_token", "a." + base64Url("nope") + ".c"}},
       "Google sent an unreadable token. Try again."},
      {"not UTF-8",
       {{"state", "s"}, {"id_token", "a." + base64Url("{\"n\":\"\xff\"}") + ".c"}},
       "Google sent an unreadable token. Try again."},
      {"not an object",
       {{"state", "s"}, {"id_token", "a." + base64Url("[1]") + ".c"}},
       "Google sent an unreadable token. Try again."},
      {"padded payload",
       {{"state", "s"}, {"id_token", "a." + base64Url(R"({"aud":"x"})") + "=="}},
       "Google sent a stale token. Try again."},
      {"no nonce", {{"state", "s"}, {"id_token", jwt({{"aud", kClientId}})}}, "Google sent a stale token. Try again."},
      {"other nonce",
       {{"state", "s"}, {"id_token", jwt({{"aud", kClientId}, {"nonce", "old"}})}},
       "Google sent a stale token. Try again."},
      {"other app",
       {{"state", "s"}, {"id_token", jwt({{"aud", "other-client"}, {"nonce", kNonce}})}},
       "Google signed in a different app. Try again."},
      {"audience as a list",
       {{"state", "s"}, {"id_token", jwt({{"aud", {kClientId}}, {"nonce", kNonce}})}},
       "Google signed in a different app. Try again."},
  };
  for (const auto& row : rows) {
    std::string result;
    try {
      result = "token " + app::parseToken(row.parameters, kNonce, "s", kClientId);
    } catch (const GoogleDesktopAuthException& e) {
      result = e.message();
    }
    EXPECT_EQ(result, row.expected) << row.name;
  }
}

// Each way of settling returns true if it was the one that settled the attempt. Here the token
// comes first, so the refusal, the time-out and the failure that follow return false and leave the
// result as it is.
TEST(GoogleSignInAttempt, OnlyTheFirstSettlementCounts) {
  app::GoogleSignInAttempt attempt(kNonce, "s", kClientId);
  EXPECT_TRUE(attempt.takeBody(form({{"id_token", goodToken()}, {"state", "s"}})));
  EXPECT_FALSE(attempt.takeBody(form({{"error", "access_denied"}, {"state", "s"}})));
  EXPECT_FALSE(attempt.timeOut());
  EXPECT_FALSE(attempt.takeFailure(std::make_exception_ptr(std::runtime_error("late"))));
  EXPECT_EQ(fw::runSync(attempt.result()), goodToken());

  // An unexpected failure reaches the user as the general message, without its own text "socket
  // reset".
  app::GoogleSignInAttempt broken(kNonce, "s", kClientId);
  EXPECT_TRUE(broken.takeFailure(std::make_exception_ptr(std::runtime_error("socket reset"))));
  EXPECT_EQ(messageOf([&] { fw::runSync(broken.result()); }), "Google sign-in failed. Try again.");

  // The other way round: after the time-out, even a good token is refused.
  app::GoogleSignInAttempt late(kNonce, "s", kClientId);
  EXPECT_TRUE(late.timeOut());
  EXPECT_FALSE(late.takeBody(form({{"id_token", goodToken()}, {"state", "s"}})));
  EXPECT_EQ(messageOf([&] { fw::runSync(late.result()); }), "Google sign-in timed out. Try again.");
}

TEST(GoogleDesktopSignInAddress, AuthorisationAddressAndState) {
  // The product listens on its fixed port; only tests choose another.
  EXPECT_EQ(GoogleSignInOptions{}.port, 42813);
  EXPECT_EQ(GoogleSignInOptions::ofThisBuild().port, 42813);
  // The space in the client id and the plus in the nonce show the encoding: "id 1" becomes id+1
  // and "n+1" becomes n%2B1.
  GoogleSignInOptions options;
  options.clientId = "id 1";
  EXPECT_EQ(GoogleDesktopSignIn::authorizationUrl(options, "http://127.0.0.1:42813/oauth2/callback", "n+1", "st"),
            "https://accounts.google.com/o/oauth2/v2/auth?client_id=id+1"
            "&redirect_uri=http%3A%2F%2F127.0.0.1%3A42813%2Foauth2%2Fcallback&response_type=id_token"
            "&scope=openid+email+profile&nonce=n%2B1&state=st&prompt=select_account");
  // A state is 32 characters from the URL-safe alphabet, so it needs no escaping in the address,
  // and two in a row differ.
  const std::string a = GoogleDesktopSignIn::newState();
  const std::string b = GoogleDesktopSignIn::newState();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"), std::string::npos);
}

// The listener alone, on a port the kernel picks.
TEST(GoogleCallbackServer, RoutesOfTheListener) {
  // Declared before the server, whose callback refers to them, so they outlive it.
  std::vector<std::string> bodies;
  bool settle = true;
  app::GoogleCallbackServer server(
      0,
      [&](const std::string& body) {
        bodies.push_back(body);
        // True for the first body and false from then on, as an attempt answers that settles once.
        return std::exchange(settle, false);
      },
      [](std::exception_ptr) { return false; });
  // Port 0 was asked for, so the real number has to be read back; the addresses below are built
  // from it.
  ASSERT_NE(server.port(), 0);
  EXPECT_EQ(server.redirectUri(), "http://127.0.0.1:" + std::to_string(server.port()) + "/oauth2/callback");
  fw::HttpClient http(under("http://127.0.0.1:" + std::to_string(server.port())));
  auto fetch = [&](fw::HttpRequest r) { return fw::runSync(http.fetch(anyStatus(std::move(r)))); };

  // Fetching the page hands over no body; only the post does, as the list compared below shows.
  auto page = fetch(fw::HttpRequest::get("/oauth2/callback"));
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.headers.get("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(page.body, app::GoogleCallbackServer::answerPage());
  for (const char* part : {"<title>TOLBRENN</title>", "#0B1730", "#e2e8f0", "sans-serif", "font-size: 16px",
                           "Finishing sign-in…", "window.location.hash", "'/oauth2/token'", "'text/plain'",
                           "Sign-in received. You can close this window and return to TOLBRENN.",
                           "Could not hand the sign-in back to TOLBRENN. Close this window and try again."})
    EXPECT_NE(page.body.find(part), std::string::npos) << part;

  auto first = fetch(fw::HttpRequest::post("/oauth2/token", fw::HttpBody::bytes("id_token=x&state=y", "text/plain")));
  auto second = fetch(fw::HttpRequest::post("/oauth2/token", fw::HttpBody::bytes("error=late", "text/plain")));
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(first.body, "");
  EXPECT_EQ(second.status, 200);  // answered after the attempt was settled too
  EXPECT_EQ(bodies, (std::vector<std::string>{"id_token=x&state=y", "error=late"}));

  // The right path with the wrong method, an unknown path and a longer path all get an empty 404.
  // The count of bodies stays at two, so none of them reached the callback.
  for (auto request : {fw::HttpRequest::get("/favicon.ico"), fw::HttpRequest::get("/oauth2/token"),
                       fw::HttpRequest::post("/oauth2/callback"), fw::HttpRequest::make("PUT", "/oauth2/token"),
                       fw::HttpRequest::get("/oauth2/callback/more")}) {
    auto answer = fetch(request);
    EXPECT_EQ(answer.status, 404) << request.method << " " << request.path;
    EXPECT_EQ(answer.body, "");
  }
  EXPECT_EQ(bodies.size(), 2u);

  // Another page of the browser may post to a loopback port; its answer is refused unseen.
  auto foreign = fw::HttpRequest::post("/oauth2/token", fw::HttpBody::bytes("state=y", "text/plain"));
  // The post with a foreign origin gets 403 and its body is not handed over; the same post with
  // the listener's own origin is taken. That makes three bodies in all, not four.
  foreign.headers.set("Origin", "https://elsewhere.example");
  EXPECT_EQ(fetch(foreign).status, 403);
  auto own = fw::HttpRequest::post("/oauth2/token", fw::HttpBody::bytes("state=z", "text/plain"));
  own.headers.set("Origin", "http://127.0.0.1:" + std::to_string(server.port()));
  EXPECT_EQ(fetch(own).status, 200);
  EXPECT_EQ(bodies.size(), 3u);

  // Kept for the probe after the server has closed.
  const auto port = server.port();
  server.close();
  EXPECT_FALSE(server.listening());
  EXPECT_TRUE(portFree(port));
}

// Each answer that the browser can bring back, through the real listener on its fixed
// port; whatever the outcome, the port is free again.
TEST_F(GoogleSignInTest, EachAnswerOfTheBrowser) {
  using Fragment = std::function<std::string(const std::string& state)>;
  struct Row {
    std::string name;
    Fragment fragment;
    std::string expected;
  };
  // The fragment is a function because the state is known only once the address has been opened.
  // Rows that echo it get past the state check and reach the one they test. The broken answer is
  // put together by hand, since form() would encode its percent sign and so repair it.
  const std::vector<Row> rows = {
      {"signed in",
       [](const std::string& s) {
         return form({{"id_token", goodToken()}, {"state", s}});
       },
       "token " + goodToken()},
      {"another attempt's state",
       [](const std::string&) {
         return form({{"id_token", goodToken()}, {"state", "old"}});
       },
       "Google sign-in was interrupted. Try again."},
      {"refused by the user",
       [](const std::string& s) {
         return form({{"error", "access_denied"}, {"state", s}});
       },
       "Google sign-in cancelled."},
      {"refused, wrong state",
       [](const std::string&) {
         return form({{"error", "access_denied"}, {"state", "x"}});
       },
       "Google sign-in was interrupted. Try again."},
      {"Google error",
       [](const std::string& s) {
         return form({{"error", "temporarily_unavailable"}, {"state", s}});
       },
       "Google sign-in failed (temporarily_unavailable)."},
      {"no token",
       [](const std::string& s) {
         return form({{"state", s}});
       },
       "Google sent no identity token. Try again."},
      {"unreadable token",
       [](const std::string& s) {
         return form({{"id_token", "not-a-jwt"}, {"state", s}});
       },
       "Google sent an unreadable token. Try again."},
      {"stale nonce",
       [](const std::string& s) {
         return form({{"id_token", jwt({{"aud", kClientId}, {"nonce", "x"}})}, {"state", s}});
       },
       "Google sent a stale token. Try again."},
      {"other app",
       [](const std::string& s) {
         return form({{"id_token", jwt({{"aud", "x"}, {"nonce", kNonce}})}, {"state", s}});
       },
       "Google signed in a different app. Try again."},
      {"broken answer", [](const std::string& s) { return "state=" + s + "&id_token=%zz"; },
       "Google sign-in failed. Try again."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Cleared first, or the wait below would end at once on the previous row's visit and compare
    // its answers.
    browser.done = false;
    browser.answer = [&row](const std::string& state) -> std::optional<std::string> { return row.fragment(state); };
    EXPECT_EQ(signIn(), row.expected);
    // Checked as soon as the sign-in returns, while the browser may still be reading its last
    // answer.
    EXPECT_TRUE(portFree(options.port));
    // The sign-in can settle before the browser has its reply to the post, so the fields below are
    // read only after this wait.
    ASSERT_TRUE(fw::runLoopUntil([&] { return browser.done; }, 5s));
    EXPECT_EQ(browser.iconStatus, 404);
    EXPECT_EQ(browser.pageStatus, 200);
    EXPECT_EQ(browser.pageType, "text/html; charset=utf-8");
    EXPECT_EQ(browser.page, app::GoogleCallbackServer::answerPage());
    EXPECT_EQ(browser.postStatus, 200);  // the page says the sign-in was received
    EXPECT_EQ(browser.postBody, "");
  }
  // One nonce for each attempt, none reused.
  EXPECT_EQ(nonceRequests, static_cast<int>(rows.size()));
}

TEST_F(GoogleSignInTest, TheAddressCarriesThisAttempt) {
  bool onlyLoopback = false;
  browser.onOpened = [&] {
    onlyLoopback = connects("127.0.0.1", options.port) && !connects("127.0.0.2", options.port);
  };
  EXPECT_EQ(signIn(), "token " + goodToken());
  ASSERT_EQ(browser.opened.size(), 1u);
  const std::string url = browser.opened.back();
  EXPECT_EQ(url.rfind("https://accounts.google.com/o/oauth2/v2/auth?", 0), 0u) << url;
  EXPECT_EQ(Browser::valueIn(url, "client_id"), kClientId);
  EXPECT_EQ(Browser::valueIn(url, "redirect_uri"),
            "http://127.0.0.1:" + std::to_string(options.port) + "/oauth2/callback");
  EXPECT_EQ(Browser::valueIn(url, "response_type"), "id_token");
  EXPECT_EQ(Browser::valueIn(url, "scope"), "openid email profile");
  EXPECT_EQ(Browser::valueIn(url, "nonce"), kNonce);
  EXPECT_EQ(Browser::valueIn(url, "prompt"), "select_account");
  EXPECT_EQ(Browser::valueIn(url, "state").size(), 32u);
  EXPECT_TRUE(onlyLoopback) << "the listener must take connections on 127.0.0.1 only";

  // A second sign-in with the same options must carry a new state.
  EXPECT_EQ(signIn(), "token " + goodToken());
  EXPECT_NE(Browser::valueIn(browser.opened.at(0), "state"), Browser::valueIn(browser.opened.at(1), "state"));
}

TEST_F(GoogleSignInTest, NoAnswerWithinTheLimit) {
  options.timeout = 300ms;
  // The browser opens but never comes back, so only the limit can end the attempt.
  browser.answer = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
  EXPECT_EQ(signIn(), "Google sign-in timed out. Try again.");
  EXPECT_TRUE(portFree(options.port));
}

// Two ways to fail: the launcher answers false, or the messenger has no launcher handler at all.
// Both give the same message and free the port, which was already open by then.
TEST_F(GoogleSignInTest, ABrowserThatCannotBeOpened) {
  browser.launchReply = false;
  EXPECT_EQ(signIn(), "Could not open the browser for Google sign-in.");
  EXPECT_TRUE(portFree(options.port));

  engine::Messenger noLauncher;
  GoogleDesktopSignIn flow(options, noLauncher);
  EXPECT_EQ(messageOf([&] { fw::runSync(flow.googleDesktopIdToken(nonceSource())); }),
            "Could not open the browser for Google sign-in.");
  EXPECT_TRUE(portFree(options.port));
}

TEST_F(GoogleSignInTest, APortThatIsTaken) {
  {
    // The inner scope ends the holder's life, so the port is free again for the second half of the
    // test.
    PortHolder other(options.port);
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(signIn(), "Could not start the local sign-in listener. Close any other sign-in window and try again.");
    EXPECT_TRUE(browser.opened.empty());
    // The nonce was fetched and no browser was opened, which places the listener between the two:
    // a taken port is noticed before the user sees a page.
    EXPECT_EQ(nonceRequests, 1);
  }
  EXPECT_TRUE(portFree(options.port));

  // A second attempt while the first still waits.
  std::optional<std::string> second;
  browser.onOpened = [&] {
    // Started while the first attempt holds the port and has no answer yet. The condition keeps a
    // second launch, should there be one, from starting further attempts.
    if (browser.opened.size() == 1) fw::spawn(secondAttempt(&second), "second attempt: ");
  };
  EXPECT_EQ(signIn(), "token " + goodToken());
  // The spawned attempt writes into a local variable, so the test waits for it before it reads the
  // value or returns.
  ASSERT_TRUE(fw::runLoopUntil([&] { return second.has_value(); }, 5s));
  EXPECT_EQ(*second, "Could not start the local sign-in listener. Close any other sign-in window and try again.");
  // Only the first attempt opened a page, and it still signed in, so the failed one did not
  // disturb its listener.
  EXPECT_EQ(browser.opened.size(), 1u);
  EXPECT_TRUE(portFree(options.port));
}

TEST_F(GoogleSignInTest, TheNonceSourceFailsOrThereIsNoClientId) {
  GoogleDesktopSignIn flow(options, messenger);
  // Without a co_await or co_return this lambda is no coroutine, so it throws at the call itself
  // and not when the task is awaited.
  GoogleDesktopSignIn::NonceSource failing = []() -> fw::Task<std::string> {
    throw app::StateError("bad nonce response");
  };
  try {
    // The source's own exception comes through with its type and text, not wrapped in a sign-in
    // failure.
    fw::runSync(flow.googleDesktopIdToken(failing));
    ADD_FAILURE() << "no failure";
  } catch (const app::StateError& e) {
    EXPECT_STREQ(e.what(), "bad nonce response");
  }
  EXPECT_TRUE(browser.opened.empty());

  options.clientId.clear();
  GoogleDesktopSignIn unconfigured(options, messenger);
  EXPECT_THROW(fw::runSync(unconfigured.googleDesktopIdToken(nonceSource())), app::StateError);
  // The failing source does not count itself, so zero shows that a missing client id stops the
  // attempt before it asks for a nonce.
  EXPECT_EQ(nonceRequests, 0);
  EXPECT_TRUE(portFree(options.port));
}

// The whole road: the controller asks the server for the nonce, the browser brings the
// token back to the listener, and the server takes it.
TEST(GoogleSignInThroughTheController, SignsInWithTheTokenFromTheBrowser) {
  // Declared before the browser, whose destructor still uses the harness's messenger.
  apptest::AuthHarness h;
  Browser browser(h.messenger);
  GoogleSignInOptions options;
  options.clientId = kClientId;
  options.timeout = 5s;
  options.port = freePort();
  GoogleDesktopSignIn flow(options, h.messenger);
  // The lambda holds its own copy of the flow, so the harness can call it without referring to the
  // local variable.
  h.google = [flow](GoogleDesktopSignIn::NonceSource nonce) { return flow.googleDesktopIdToken(std::move(nonce)); };
  // The nonce in this reply has to equal kNonce, which the browser's token carries; otherwise the
  // token would be refused as stale.
  h.server.on("GET", "/api/v1/auth/google/nonce",
              testsupport::LoopbackReply::json(200, R"({"nonce":"nonce-from-server"})"));
  h.server.on("POST", "/api/v1/auth/google",
              testsupport::LoopbackReply::json(200, R"({"accessToken":"a","refreshToken":"r"})"));
  h.server.on("GET", "/api/v1/me",
              testsupport::LoopbackReply::json(200, R"({"user":{"id":"u1","email":"g@tolbrenn.dz"}})"));

  auto outcome = h.run(h.controller()->googleSignIn());

  EXPECT_TRUE(outcome.isSuccess());
  EXPECT_EQ(h.server.countOf("POST", "/api/v1/auth/google"), 1u);
  // Index 1 is the second request: the nonce is fetched at index 0, and the token is posted after
  // the browser has come back.
  EXPECT_EQ(h.server.requests().at(1).body, nlohmann::json({{"googleIdToken", goodToken()}}).dump());
  // The state comes from the /me reply and not from the token, whose payload has neither an email
  // nor an id.
  EXPECT_EQ(h.state(), app::AuthState::signedIn("g@tolbrenn.dz", std::nullopt, "u1"));
  EXPECT_TRUE(portFree(options.port));
}
