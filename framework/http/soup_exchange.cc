/*
 * Carries one HTTP exchange over a SoupSession and gives the whole answer or an HttpException.
 * exchangeOverSoup owns a SoupExchange, whose run() starts the send, suspends until onSent
 * resolves it, and then reads the body piece by piece. Meanwhile the message's signals move phase_
 * through connecting, sending and receiving, with a single Timer rearmed for the phase at hand.
 * Time-outs, the caller's cancellable, throwing progress callbacks and unanswered restarts go
 * through abortWith, which records the first reason and cancels operation_; failure() turns the
 * GError and that reason into an exception.
 */
#include "http/soup_exchange.h"

#include <memory>
#include <string_view>

#include "async/callback_awaiter.h"
#include "async/timer.h"
#include "http/gio_error.h"
#include "http/http_exception.h"

namespace fw {

namespace {

struct GBytesUnref {
  void operator()(GBytes* b) const { g_bytes_unref(b); }
};
using BytesHolder = std::unique_ptr<GBytes, GBytesUnref>;

// A null stream means that the send failed, and `error` then says why.
struct SendResult {
  GObjectRef<GInputStream> stream;
  ErrorHolder error;
};

// Null bytes mean that the read failed; bytes of size 0 mean the end of the body.
struct ReadResult {
  BytesHolder bytes;
  ErrorHolder error;
};

// Names the part of the exchange under way, and so the kind that a time-out reported by the system
// is given.
enum class Phase { connecting, sending, receiving };

// The most that one read asks for. A read may give less, so a piece is 1 to 65536 bytes long.
constexpr gsize kReadChunk = 64 * 1024;

std::string millisText(std::chrono::milliseconds ms) { return std::to_string(ms.count()) + " ms"; }

// A restart that follows an answer of the server (a redirect or an authentication
// challenge), as opposed to one after a connection that closed without answering.
bool isAnsweredRestart(guint status) {
  // A 302 or a 401 counts as answered; a message that got no answer has no such status.
  return SOUP_STATUS_IS_REDIRECTION(status) || status == SOUP_STATUS_UNAUTHORIZED ||
         status == SOUP_STATUS_PROXY_AUTHENTICATION_REQUIRED;
}

// Uses add and not set, so that repeated fields such as Set-Cookie keep each of their values.
HttpHeaders headersOf(SoupMessageHeaders* soupHeaders) {
  HttpHeaders out;
  SoupMessageHeadersIter iter;
  soup_message_headers_iter_init(&iter, soupHeaders);
  const char* name = nullptr;
  const char* value = nullptr;
  while (soup_message_headers_iter_next(&iter, &name, &value)) out.add(name, value);
  return out;
}

// Builds, sends and reads one message. Lives in the frame of exchangeOverSoup, so every
// C callback that points at it is disconnected or cancelled in its destructor.
class SoupExchange {
 public:
  SoupExchange(GObjectRef<SoupSession> session, HttpRequest request, const std::string& url, HttpHeaders headers,
               ExchangeTimeouts timeouts);
  ~SoupExchange();
  // Signal handlers and timers hold this object's address, so it must stay where it was built.
  SoupExchange(const SoupExchange&) = delete;
  SoupExchange& operator=(const SoupExchange&) = delete;

  Task<HttpResponse> run();

 private:
  void buildMessage(const std::string& url, HttpHeaders headers);
  std::string bodyBytes(HttpHeaders& headers) const;
  void connectSignals();
  void watchCancellable();
  void startSend(Resolver<SendResult> resolver);
  void startRead(GInputStream* stream, Resolver<ReadResult> resolver);
  Task<std::string> readBody(GObjectRef<GInputStream> stream, std::int64_t total);
  HttpResponse head() const;
  std::int64_t announcedLength() const;
  bool accepts(int status) const;
  HttpException failure(const GError* error) const;
  void rethrowCallbackError();

  void enterConnecting();
  void enterSending();
  void enterReceiving();
  void armReceive();
  void abortWith(HttpErrorKind reason);
  void guardCallback(const std::function<void()>& call);

  static void onSent(GObject* source, GAsyncResult* result, gpointer data);
  static void onRead(GObject* source, GAsyncResult* result, gpointer data);
  static void onNetworkEvent(SoupMessage*, GSocketClientEvent event, GIOStream*, gpointer self);
  static void onWroteHeaders(SoupMessage*, gpointer self);
  static void onWroteBodyData(SoupMessage*, guint chunk, gpointer self);
  static void onWroteBody(SoupMessage*, gpointer self);
  static void onGotHeaders(SoupMessage*, gpointer self);
  static void onRestarted(SoupMessage*, gpointer self);

  GObjectRef<SoupSession> session_;
  HttpRequest request_;
  ExchangeTimeouts timeouts_;
  GObjectRef<SoupMessage> message_;
  // Ends the send and the reads of this exchange. It is separate from the caller's cancellable, so
  // a time-out here does not cancel other work that shares the caller's.
  Glib::RefPtr<Gio::Cancellable> operation_ = Gio::Cancellable::create();
  // Zero while no handler is connected.
  gulong userCancelHandler_ = 0;
  Phase phase_ = Phase::connecting;
  // Empty until the first abortWith, and not changed after that.
  std::optional<HttpErrorKind> abortReason_;
  // The first exception out of a progress callback, held until run() can throw it.
  std::exception_ptr callbackError_;
  Timer timer_;
  // Body bytes written in the current attempt.
  std::int64_t sent_ = 0;
  // Stays 0 for a request without a body, which also keeps the send time-out off.
  std::int64_t sendTotal_ = 0;
};

SoupExchange::SoupExchange(GObjectRef<SoupSession> session, HttpRequest request, const std::string& url,
                           HttpHeaders headers, ExchangeTimeouts timeouts)
    : session_(std::move(session)), request_(std::move(request)), timeouts_(timeouts) {
  // This may throw, and then the destructor does not run. The signals are connected afterwards, so
  // no handler is left with the address of an object that was never finished.
  buildMessage(url, std::move(headers));
  connectSignals();
}

SoupExchange::~SoupExchange() {
  timer_.cancel();
  // libsoup can hold a reference of its own, so the message may outlive this object and must not
  // call into it any more.
  if (message_) g_signal_handlers_disconnect_by_data(message_.get(), this);
  if (request_.cancellable && userCancelHandler_) request_.cancellable->disconnect(userCancelHandler_);
  // Whatever is still pending ends now; its callback finds nobody waiting.
  operation_->cancel();
}

void SoupExchange::buildMessage(const std::string& url, HttpHeaders headers) {
  GError* raw = nullptr;
  GUri* uri = g_uri_parse(url.c_str(), static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), &raw);
  ErrorHolder error(raw);
  if (!uri) throw HttpException(HttpErrorKind::unknown, "invalid URL: " + std::string(error->message), request_);
  std::unique_ptr<GUri, decltype(&g_uri_unref)> owned(uri, &g_uri_unref);
  std::string_view scheme = g_uri_get_scheme(uri) ? g_uri_get_scheme(uri) : "";
  const char* host = g_uri_get_host(uri);
  if ((scheme != "http" && scheme != "https") || !host || !*host)
    throw HttpException(HttpErrorKind::unknown, "not an http or https address: " + url, request_);
  message_ = GObjectRef<SoupMessage>::adopt(soup_message_new_from_uri(request_.method.c_str(), uri));
  if (!message_) throw HttpException(HttpErrorKind::unknown, "could not build the request", request_);
  if (!request_.followRedirects) soup_message_add_flags(message_.get(), SOUP_MESSAGE_NO_REDIRECT);

  // Has to come before the headers are copied to the message, since it settles the Content-Type in
  // `headers`.
  std::string body = bodyBytes(headers);
  SoupMessageHeaders* out = soup_message_get_request_headers(message_.get());
  for (const auto& [name, value] : headers) soup_message_headers_append(out, name.c_str(), value.c_str());
  // Only a body of kind none stops here; a bytes body of length 0 is still set on the message.
  if (request_.body.empty()) return;
  sendTotal_ = static_cast<std::int64_t>(body.size());
  // g_bytes_new copies the data and the message takes its own reference, so both `body` and this
  // reference can go at the end.
  GBytes* bytes = g_bytes_new(body.data(), body.size());
  // No content type here: the field is already in `headers`, in its place.
  soup_message_set_request_body_from_bytes(message_.get(), nullptr, bytes);
  g_bytes_unref(bytes);
}

std::string SoupExchange::bodyBytes(HttpHeaders& headers) const {
  const HttpBody& body = request_.body;
  switch (body.kind()) {
    case HttpBody::Kind::none:
      return {};
    case HttpBody::Kind::json:
      if (!headers.contains("Content-Type")) headers.add("Content-Type", body.contentType());
      return body.data();
    case HttpBody::Kind::bytes:
      headers.set("Content-Type", body.contentType());
      return body.data();
    case HttpBody::Kind::multipart:
      break;
  }
  SoupMultipart* multipart = soup_multipart_new(SOUP_FORM_MIME_TYPE_MULTIPART);
  for (const auto& f : body.fields()) soup_multipart_append_form_string(multipart, f.name.c_str(), f.value.c_str());
  for (const auto& f : body.files()) {
    // The copy made here is released right after the call, because the multipart holds its own
    // reference to the content.
    GBytes* content = g_bytes_new(f.bytes.data(), f.bytes.size());
    soup_multipart_append_form_file(multipart, f.field.c_str(), f.filename.c_str(),
                                    f.contentType.empty() ? nullptr : f.contentType.c_str(), content);
    g_bytes_unref(content);
  }
  // libsoup writes the multipart's Content-Type into a header block, so a temporary one serves to
  // pick it up.
  SoupMessageHeaders* partHeaders = soup_message_headers_new(SOUP_MESSAGE_HEADERS_REQUEST);
  GBytes* encoded = nullptr;
  soup_multipart_to_message(multipart, partHeaders, &encoded);
  soup_multipart_free(multipart);
  const char* type = soup_message_headers_get_one(partHeaders, "Content-Type");
  // Replaces any type the request had: the boundary in this one is the one used in the encoded
  // bytes, and without it a server could not split the parts.
  headers.set("Content-Type", type ? type : "multipart/form-data");
  soup_message_headers_unref(partHeaders);
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(encoded, &size));
  // g_bytes_get_data may give null for zero bytes, and a std::string must not be built from a null
  // pointer.
  std::string out(data ? data : "", size);
  g_bytes_unref(encoded);
  return out;
}

void SoupExchange::connectSignals() {
  // Each handler gets `this` as its data, which is what lets the destructor disconnect them all
  // with one call.
  SoupMessage* m = message_.get();
  g_signal_connect(m, "network-event", G_CALLBACK(&SoupExchange::onNetworkEvent), this);
  g_signal_connect(m, "wrote-headers", G_CALLBACK(&SoupExchange::onWroteHeaders), this);
  g_signal_connect(m, "wrote-body-data", G_CALLBACK(&SoupExchange::onWroteBodyData), this);
  g_signal_connect(m, "wrote-body", G_CALLBACK(&SoupExchange::onWroteBody), this);
  g_signal_connect(m, "got-headers", G_CALLBACK(&SoupExchange::onGotHeaders), this);
  g_signal_connect(m, "restarted", G_CALLBACK(&SoupExchange::onRestarted), this);
}

void SoupExchange::watchCancellable() {
  if (!request_.cancellable) return;
  userCancelHandler_ = request_.cancellable->connect([this] { abortWith(HttpErrorKind::cancelled); });
}

Task<HttpResponse> SoupExchange::run() {
  // Tested before watching, because connecting to a cancellable that is already cancelled calls
  // the handler at once. Such a request never touches the session.
  if (request_.cancellable && request_.cancellable->is_cancelled())
    throw HttpException(HttpErrorKind::cancelled, "cancelled before sending", request_);
  watchCancellable();
  enterConnecting();
  auto sending = awaitCallback<SendResult>([this](Resolver<SendResult> r) { startSend(std::move(r)); });
  SendResult sent = co_await sending;
  // Must come before the stream is looked at: a throwing progress callback cancelled the send, and
  // failure() would report that as a cancelled request instead of the callback's own exception.
  rethrowCallbackError();
  if (!sent.stream) throw failure(sent.error.get());
  enterReceiving();  // the head is in; from here the receive time-out runs between pieces
  HttpResponse response = head();
  response.body = co_await readBody(std::move(sent.stream), announcedLength());
  timer_.cancel();
  // Judged only once the body is in, so that badResponse carries the whole answer. With
  // onBodyChunk set, the pieces have already gone there, whatever the status.
  if (!accepts(response.status)) {
    std::string detail = "status " + std::to_string(response.status);
    if (!response.reasonPhrase.empty()) detail += " " + response.reasonPhrase;
    throw HttpException(HttpErrorKind::badResponse, detail, request_, std::move(response));
  }
  co_return response;
}

// Reads until an empty piece marks the end. onBodyChunk and onReceiveProgress are called from this
// coroutine and not from a libsoup signal, so what they throw travels up through run() without
// guardCallback.
Task<std::string> SoupExchange::readBody(GObjectRef<GInputStream> stream, std::int64_t total) {
  std::string body;
  std::int64_t received = 0;
  for (;;) {
    auto reading =
        awaitCallback<ReadResult>([this, s = stream.get()](Resolver<ReadResult> r) { startRead(s, std::move(r)); });
    ReadResult piece = co_await reading;
    if (!piece.bytes) throw failure(piece.error.get());
    gsize size = 0;
    const char* data = static_cast<const char*>(g_bytes_get_data(piece.bytes.get(), &size));
    if (size == 0) break;
    // Each piece starts the time-out afresh, so it limits the gap between pieces and not the whole
    // download: with 10 s, a body that brings a piece every 9 s does not time out.
    armReceive();
    // Pieces of 65536 and 1000 bytes are reported as 65536 and then 66536.
    received += static_cast<std::int64_t>(size);
    std::string_view chunk(data, size);
    if (request_.onBodyChunk)
      request_.onBodyChunk(chunk);
    else
      body.append(chunk);
    if (request_.onReceiveProgress) request_.onReceiveProgress(received, total);
  }
  g_input_stream_close(stream.get(), nullptr, nullptr);
  co_return body;
}

void SoupExchange::startSend(Resolver<SendResult> resolver) {
  // The C callback carries a single pointer, so the Resolver moves to the heap. onSent takes it
  // back and frees it, which relies on GIO calling back exactly once, after a cancel too.
  soup_session_send_async(session_.get(), message_.get(), G_PRIORITY_DEFAULT, operation_->gobj(), &SoupExchange::onSent,
                          new Resolver<SendResult>(std::move(resolver)));
}

void SoupExchange::startRead(GInputStream* stream, Resolver<ReadResult> resolver) {
  // Hands the Resolver over as startSend does. Using operation_ here as well lets one cancel end
  // whichever step is pending.
  g_input_stream_read_bytes_async(stream, kReadChunk, G_PRIORITY_DEFAULT, operation_->gobj(), &SoupExchange::onRead,
                                  new Resolver<ReadResult>(std::move(resolver)));
}

// Works on the resolver alone and not on the exchange, which may be gone by the time a cancelled
// send reports back.
void SoupExchange::onSent(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Resolver<SendResult>> resolver(static_cast<Resolver<SendResult>*>(data));
  GError* error = nullptr;
  GInputStream* stream = soup_session_send_finish(SOUP_SESSION(source), result, &error);
  resolver->resolve(SendResult{GObjectRef<GInputStream>::adopt(stream), ErrorHolder(error)});
}

void SoupExchange::onRead(GObject* source, GAsyncResult* result, gpointer data) {
  // Like onSent, frees the resolver on return and does not need the exchange to be alive.
  std::unique_ptr<Resolver<ReadResult>> resolver(static_cast<Resolver<ReadResult>*>(data));
  GError* error = nullptr;
  GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
  resolver->resolve(ReadResult{BytesHolder(bytes), ErrorHolder(error)});
}

HttpResponse SoupExchange::head() const {
  HttpResponse r;
  r.status = static_cast<int>(soup_message_get_status(message_.get()));
  const char* reason = soup_message_get_reason_phrase(message_.get());
  r.reasonPhrase = reason ? reason : "";
  r.headers = headersOf(soup_message_get_response_headers(message_.get()));
  // The string is newly allocated and has to be freed here; g_free accepts null.
  char* uri = g_uri_to_string(soup_message_get_uri(message_.get()));
  r.url = uri ? uri : "";
  g_free(uri);
  return r;
}

std::int64_t SoupExchange::announcedLength() const {
  SoupMessageHeaders* h = soup_message_get_response_headers(message_.get());
  // A compressed body is decoded on the way in, so its announced length says nothing
  // about the bytes that are counted.
  if (soup_message_headers_get_encoding(h) != SOUP_ENCODING_CONTENT_LENGTH) return -1;
  if (soup_message_headers_get_one(h, "Content-Encoding")) return -1;
  return static_cast<std::int64_t>(soup_message_headers_get_content_length(h));
}

bool SoupExchange::accepts(int status) const {
  if (request_.acceptStatus) return request_.acceptStatus(status);
  return status >= 200 && status <= 299;
}

// Expects the error of a failed send or read and reads its fields without a test, so it must not
// be null. The order of the tests matters: cancellation, time-out, TLS, connection, and unknown
// for the rest.
HttpException SoupExchange::failure(const GError* error) const {
  auto fail = [this](HttpErrorKind kind, const std::string& detail) { return HttpException(kind, detail, request_); };
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
    // The exchange's own time-outs cancel operation_, so they arrive as G_IO_ERROR_CANCELLED too
    // and abortReason_ tells them apart. Without a recorded reason, as after
    // HttpClient::cancelAll, the request counts as cancelled.
    switch (abortReason_.value_or(HttpErrorKind::cancelled)) {
      case HttpErrorKind::connectionTimeout:
        return fail(HttpErrorKind::connectionTimeout, "no connection within " + millisText(timeouts_.connect));
      case HttpErrorKind::sendTimeout:
        return fail(HttpErrorKind::sendTimeout, "request not sent within " + millisText(timeouts_.send));
      case HttpErrorKind::receiveTimeout:
        return fail(HttpErrorKind::receiveTimeout, "no answer within " + millisText(timeouts_.receive));
      case HttpErrorKind::connectionError:
        return fail(HttpErrorKind::connectionError, "the connection closed before the answer");
      default:
        return fail(HttpErrorKind::cancelled, "request cancelled");
    }
  }
  std::string detail = error->message ? error->message : "";
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
    // A time-out of the system's own, such as ETIMEDOUT from the socket, comes without an
    // abortReason_; the phase it struck in gives the kind.
    if (phase_ == Phase::connecting) return fail(HttpErrorKind::connectionTimeout, detail);
    if (phase_ == Phase::sending) return fail(HttpErrorKind::sendTimeout, detail);
    return fail(HttpErrorKind::receiveTimeout, detail);
  }
  // Only a refused certificate has its own kind. Other TLS failures, such as a broken handshake,
  // count as connection errors, which HttpClient reports to its observers as not reached.
  if (error->domain == G_TLS_ERROR)
    return fail(
        error->code == G_TLS_ERROR_BAD_CERTIFICATE ? HttpErrorKind::badCertificate : HttpErrorKind::connectionError,
        detail);
  if (isConnectionFailure(error)) return fail(HttpErrorKind::connectionError, detail);
  return fail(HttpErrorKind::unknown, detail);
}

void SoupExchange::rethrowCallbackError() {
  if (callbackError_) std::rethrow_exception(std::exchange(callbackError_, nullptr));
}

void SoupExchange::enterConnecting() {
  phase_ = Phase::connecting;
  // An answered restart comes through here as well and begins a new attempt, so progress counts
  // from 0 again and the connect time-out runs anew.
  sent_ = 0;
  timer_.cancel();
  if (timeouts_.connect.count() > 0)
    timer_ = Timer::oneShot(timeouts_.connect, [this] { abortWith(HttpErrorKind::connectionTimeout); });
}

void SoupExchange::enterSending() {
  phase_ = Phase::sending;
  timer_.cancel();
  // Without a body there is nothing to time in this phase, and no timer runs until the receiving
  // phase begins.
  if (sendTotal_ > 0 && timeouts_.send.count() > 0)
    timer_ = Timer::oneShot(timeouts_.send, [this] { abortWith(HttpErrorKind::sendTimeout); });
}

void SoupExchange::enterReceiving() {
  phase_ = Phase::receiving;
  armReceive();
}

void SoupExchange::armReceive() {
  timer_.cancel();
  if (timeouts_.receive.count() > 0)
    timer_ = Timer::oneShot(timeouts_.receive, [this] { abortWith(HttpErrorKind::receiveTimeout); });
}

void SoupExchange::abortWith(HttpErrorKind reason) {
  if (abortReason_) return;
  // The first reason wins: a connect time-out followed by the caller's cancel is still reported as
  // connectionTimeout. It is recorded before the cancel so that it is in place when failure()
  // runs. A cancelled operation_ is not reset, so the exchange cannot go on after this.
  abortReason_ = reason;
  timer_.cancel();
  operation_->cancel();
}

// Progress callbacks run inside libsoup's signal emission, where no exception may pass:
// the first one is kept, the exchange stops, and run() rethrows it.
void SoupExchange::guardCallback(const std::function<void()>& call) {
  if (callbackError_) return;
  try {
    call();
  } catch (...) {
    callbackError_ = std::current_exception();
    // The kind given here does not reach the caller from the send, since run() rethrows the kept
    // exception before it calls failure().
    abortWith(HttpErrorKind::unknown);
  }
}

void SoupExchange::onNetworkEvent(SoupMessage*, GSocketClientEvent event, GIOStream*, gpointer self) {
  auto* ex = static_cast<SoupExchange*>(self);
  // Whichever comes first, this event or onWroteHeaders, leaves the connecting phase; the phase
  // test keeps the other from starting the send time-out again.
  if (event == G_SOCKET_CLIENT_COMPLETE && ex->phase_ == Phase::connecting) ex->enterSending();
}

void SoupExchange::onWroteHeaders(SoupMessage*, gpointer self) {
  // A connection taken from the pool reports no network events.
  auto* ex = static_cast<SoupExchange*>(self);
  if (ex->phase_ == Phase::connecting) ex->enterSending();
}

void SoupExchange::onWroteBodyData(SoupMessage*, guint chunk, gpointer self) {
  auto* ex = static_cast<SoupExchange*>(self);
  // The signal gives the size of one piece, while progress wants the sum: 1000 bytes written as
  // 600 and 400 are reported as 600 of 1000, then 1000 of 1000.
  ex->sent_ += chunk;
  if (ex->request_.onSendProgress) ex->guardCallback([ex] { ex->request_.onSendProgress(ex->sent_, ex->sendTotal_); });
}

void SoupExchange::onWroteBody(SoupMessage*, gpointer self) { static_cast<SoupExchange*>(self)->enterReceiving(); }

void SoupExchange::onGotHeaders(SoupMessage*, gpointer self) {
  auto* ex = static_cast<SoupExchange*>(self);
  // A head that arrives while the body is still going out leaves the send time-out running.
  if (ex->phase_ == Phase::receiving) ex->armReceive();
}

// libsoup restarts a message for a redirect, for an authentication challenge, and on its
// own when a kept-alive connection turns out to be closed before the answer. That last
// restart takes the next pooled connection, and when the server has gone every one of
// them is stale: one request went out once per pooled connection. Only the first two
// kinds restart here; the other fails the exchange once and leaves any further attempt
// to the caller's back-off.
void SoupExchange::onRestarted(SoupMessage* message, gpointer self) {
  auto* ex = static_cast<SoupExchange*>(self);
  if (isAnsweredRestart(soup_message_get_status(message)))
    ex->enterConnecting();
  else
    ex->abortWith(HttpErrorKind::connectionError);
}

}  // namespace

Task<HttpResponse> exchangeOverSoup(GObjectRef<SoupSession> session, HttpRequest request, std::string url,
                                    HttpHeaders headers, ExchangeTimeouts timeouts) {
  // The parameters are taken by value because a coroutine keeps only its own copies across a
  // suspension. Destroying this frame early destroys the exchange, which cancels what is pending.
  SoupExchange exchange(std::move(session), std::move(request), url, std::move(headers), timeouts);
  co_return co_await exchange.run();
}

}  // namespace fw
