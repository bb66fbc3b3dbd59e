/*
 * Decides whether a posted answer belongs to the current attempt. parseCallbackParameters splits
 * and decodes the body into a map; parseToken then checks that map and calls tokenPayload to read
 * the token's claims. Failed checks throw GoogleDesktopAuthException with a text for the user,
 * whereas malformed encoding in the body throws std::invalid_argument, which the attempt turns
 * into its general failure.
 */
#include "data/auth/google/google_token_check.h"

#include <glib.h>
#include <json/json_members.h>
#include <sodium.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "data/auth/google/google_desktop_auth_exception.h"

namespace app {

namespace {

std::string decodeComponent(std::string_view encoded) {
  std::string spaced(encoded);
  // Plus signs are replaced before the escapes are decoded, so "a+b%2Bc" becomes "a b+c"; the
  // other order would lose the literal plus.
  for (char& c : spaced)
    if (c == '+') c = ' ';
  char* decoded = g_uri_unescape_segment(spaced.data(), spaced.data() + spaced.size(), nullptr);
  if (!decoded) throw std::invalid_argument("broken escape in the sign-in answer");
  std::string text(decoded);
  g_free(decoded);
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
    throw std::invalid_argument("the sign-in answer is not UTF-8");
  return text;
}

// Accepts both base64 alphabets, with or without padding, by bringing the text to the URL-safe
// unpadded form that the decoder is told to expect.
std::string base64UrlDecode(std::string_view text) {
  std::string unpadded(text);
  while (!unpadded.empty() && unpadded.back() == '=') unpadded.pop_back();
  for (char& c : unpadded) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  // Three bytes per four characters, with 3 spare for the rounding: 6 characters decode to 4 bytes
  // and get a buffer of 7.
  std::vector<unsigned char> bytes(unpadded.size() * 3 / 4 + 3);
  std::size_t length = 0;
  // With no ignored characters and no end pointer, the decoder must consume the whole text, so a
  // stray character makes it fail.
  if (sodium_base642bin(bytes.data(), bytes.size(), unpadded.data(), unpadded.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0)
    throw GoogleDesktopAuthException(GoogleDesktopAuthException::kUnreadableToken);
  return std::string(reinterpret_cast<const char*>(bytes.data()), length);
}

// Compared in constant time, so that the answer's timing tells nothing of the state.
bool sameSecret(std::string_view a, std::string_view b) {
  // sodium_memcmp takes a single length for both sides, so the sizes must be equal before it runs.
  return a.size() == b.size() && (a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0);
}

// The pointer refers into the map and is valid only as long as the map is unchanged; null means
// the key is absent.
const std::string* parameter(const CallbackParameters& parameters, std::string_view key) {
  auto it = parameters.find(key);
  return it == parameters.end() ? nullptr : &it->second;
}

}  // namespace

CallbackParameters parseCallbackParameters(std::string_view body) {
  CallbackParameters parameters;
  // Splitting comes before decoding, so an escaped "&" or "=" stays part of its value.
  // "a=1&&b=2=3&c" gives a = "1", b = "2=3" and an empty c: only the first "=" separates.
  while (!body.empty()) {
    auto amp = body.find('&');
    std::string_view pair = body.substr(0, amp);
    body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
    if (pair.empty()) continue;
    auto eq = pair.find('=');
    if (eq == 0) continue;
    if (eq == std::string_view::npos)
      parameters[decodeComponent(pair)] = "";
    else
      parameters[decodeComponent(pair.substr(0, eq))] = decodeComponent(pair.substr(eq + 1));
  }
  return parameters;
}

fw::Json tokenPayload(std::string_view token) {
  auto first = token.find('.');
  if (first == std::string_view::npos)
    throw GoogleDesktopAuthException(GoogleDesktopAuthException::kUnreadableToken);
  auto rest = token.substr(first + 1);
  // Takes the part between the first and second dot, so "h.p.s" yields "p"; without a second dot
  // it runs to the end.
  std::string bytes = base64UrlDecode(rest.substr(0, rest.find('.')));
  if (!g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr))
    throw GoogleDesktopAuthException(GoogleDesktopAuthException::kUnreadableToken);
  // Parsing with exceptions off yields a discarded value for bad JSON, which is not an object and
  // so fails the next check.
  fw::Json payload = fw::Json::parse(bytes, nullptr, false);
  if (!payload.is_object()) throw GoogleDesktopAuthException(GoogleDesktopAuthException::kUnreadableToken);
  return payload;
}

std::string parseToken(const CallbackParameters& parameters, std::string_view nonce, std::string_view state,
                       std::string_view clientId) {
  // The state comes first, so that an answer from another attempt cannot cancel this one or put
  // its error text before the user; it ends as interrupted.
  const std::string* sentState = parameter(parameters, "state");
  if (!sentState || !sameSecret(*sentState, state)) throw GoogleDesktopAuthException(GoogleDesktopAuthException::kInterrupted);
  // An empty error parameter counts as none, and the check moves on to the token.
  if (const std::string* error = parameter(parameters, "error"); error && !error->empty()) {
    if (*error == "access_denied") throw GoogleDesktopAuthException(GoogleDesktopAuthException::kCancelled);
    throw GoogleDesktopAuthException::googleError(*error);
  }
  const std::string* token = parameter(parameters, "id_token");
  if (!token || token->empty()) throw GoogleDesktopAuthException(GoogleDesktopAuthException::kNoIdToken);
  const fw::Json payload = tokenPayload(*token);
  if (fw::json::optionalString(payload, "nonce") != nonce)
    throw GoogleDesktopAuthException(GoogleDesktopAuthException::kStaleToken);
  if (fw::json::optionalString(payload, "aud") != clientId)
    throw GoogleDesktopAuthException(GoogleDesktopAuthException::kOtherApp);
  // The payload served only the checks; the caller gets the encoded token unchanged.
  return *token;
}

}  // namespace app
