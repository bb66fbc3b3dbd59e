/*
 * Takes a request through the interceptors and one exchange with the server. fetch gives run a
 * shared pointer to the Core, so the options and the session last as long as the request, even if
 * the HttpClient goes first. run applies the request interceptors, works out time-outs, address
 * and headers, awaits exchangeOverSoup and tells the reach observers. On an HttpException it then
 * walks the error interceptors until one gives an answer, or throws the last failure.
 */
#include "http/http_client.h"

#include <libsoup/soup.h>

#include <vector>

#include "http/gobject_ref.h"
#include "log/debug_log.h"
#include "http/soup_exchange.h"

namespace fw {

namespace {

bool isWholeAddress(const std::string& path) { return path.starts_with("http://") || path.starts_with("https://"); }

std::string joinUrl(const std::string& base, const std::string& path) {
  if (isWholeAddress(path) || base.empty()) return path;
  if (path.empty()) return base;
  bool baseSlash = base.back() == '/';
  bool pathSlash = path.front() == '/';
  if (baseSlash && pathSlash) return base + path.substr(1);
  if (baseSlash || pathSlash) return base + path;
  return base + "/" + path;
}

// The client's defaults first, in their order; a field the request names replaces the
// default of that name in place, the others follow in the request's order.
HttpHeaders mergedHeaders(const HttpHeaders& defaults, const HttpHeaders& own) {
  HttpHeaders merged = defaults;
  // Tells the first field of a name in the request from its repeats. With a default "Accept: a"
  // and own fields "Accept: b" and "Accept: c", b replaces a and c is added; without `seen`, c
  // would overwrite b.
  HttpHeaders seen;
  for (const auto& [name, value] : own) {
    if (!seen.contains(name) && merged.contains(name))
      merged.set(name, value);
    else
      merged.add(name, value);
    seen.add(name, {});
  }
  return merged;
}

std::string addressOf(const BaseOptions& base, const HttpRequest& request) {
  std::string url = joinUrl(base.baseUrl, request.path);
  if (request.query.empty()) return url;
  // A path may bring a query of its own: "/a?x=1" with y=2 becomes "/a?x=1&y=2".
  return url + (url.find('?') == std::string::npos ? "?" : "&") + encodeQuery(request.query);
}

std::chrono::milliseconds pick(const std::optional<std::chrono::milliseconds>& own, std::chrono::milliseconds base) {
  return own.value_or(base);
}

GObjectRef<SoupSession> newSession() {
  // libsoup's own I/O time-out stays off: the exchange runs one timer per phase, which
  // tells the connect, send and receive time-outs apart. The pool is wide so that a
  // request never waits behind others for a connection to the same host.
  return GObjectRef<SoupSession>::adopt(
      soup_session_new_with_options("timeout", 0u, "max-conns", 64, "max-conns-per-host", 16, nullptr));
}

}  // namespace

struct HttpClient::Core {
  BaseOptions options;
  GObjectRef<SoupSession> session;
  std::vector<RequestInterceptor> requestInterceptors;
  std::vector<ErrorInterceptor> errorInterceptors;
  std::vector<ReachObserver> reachObservers;
};

void HttpClient::tellReached(const Core& core, bool reached) {
  for (const auto& observer : core.reachObservers) observer(reached);
}

HttpClient::HttpClient(BaseOptions options) : core_(std::make_shared<Core>()) {
  core_->options = std::move(options);
  core_->session = newSession();
}

HttpClient::~HttpClient() = default;

const BaseOptions& HttpClient::options() const { return core_->options; }

void HttpClient::addRequestInterceptor(RequestInterceptor interceptor) {
  core_->requestInterceptors.push_back(std::move(interceptor));
}

void HttpClient::addReachObserver(ReachObserver observer) { core_->reachObservers.push_back(std::move(observer)); }

void HttpClient::addErrorInterceptor(ErrorInterceptor interceptor) {
  core_->errorInterceptors.push_back(std::move(interceptor));
}

Task<HttpResponse> HttpClient::fetch(HttpRequest request) { return run(core_, std::move(request)); }

std::string HttpClient::urlFor(const HttpRequest& request) const { return addressOf(core_->options, request); }

void HttpClient::cancelAll() { soup_session_abort(core_->session.get()); }

Task<HttpResponse> HttpClient::run(std::shared_ptr<Core> core, HttpRequest request) {
  // Copies: an interceptor added while this request runs applies to the next one.
  auto requestInterceptors = core->requestInterceptors;
  auto errorInterceptors = core->errorInterceptors;
  for (const auto& intercept : requestInterceptors) request = co_await intercept(std::move(request));

  // The reference stays valid across the co_await below because `core` is held by value in this
  // coroutine's frame.
  const BaseOptions& base = core->options;
  ExchangeTimeouts timeouts{pick(request.connectTimeout, base.connectTimeout),
                            pick(request.sendTimeout, base.sendTimeout),
                            pick(request.receiveTimeout, base.receiveTimeout)};
  std::string url = addressOf(base, request);

  std::optional<HttpException> failure;
  try {
    HttpResponse answer =
        co_await exchangeOverSoup(core->session, request, url, mergedHeaders(base.headers, request.headers), timeouts);
    tellReached(*core, true);
    co_return answer;
  } catch (const HttpException& e) {
    // The failure is copied out because co_await is not allowed inside a catch handler, and the
    // error interceptors have to be awaited.
    failure = e;
  }
  if (failure->kind() == HttpErrorKind::badResponse)
    tellReached(*core, true);
  else if (failure->kind() != HttpErrorKind::cancelled && failure->kind() != HttpErrorKind::badCertificate) {
    debugLog("http: server not reached: ", request.method + " " + request.path + ": " + failure->what());
    tellReached(*core, false);
  }
  for (const auto& intercept : errorInterceptors) {
    std::optional<HttpResponse> answer;
    try {
      answer = co_await intercept(*failure, request);
    } catch (const HttpException& e) {
      // The new failure takes the place of the old one, so the next interceptor is handed this
      // one, together with the same request.
      failure = e;
      continue;
    }
    if (answer) co_return std::move(*answer);
  }
  throw *failure;
}

}  // namespace fw
